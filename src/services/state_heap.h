// The two allocators whose contents a save state can rely on.
//
// The state heap: an 8 MiB arena for game state of variable size that must be saved
// with the game (converted samples, uploaded sound data, captured asset data). A save
// copies the bytes below `g_heap_top`; a load puts them back, so blocks keep their
// addresses across a save and a load.
//
// The fixed blocks: a 4 MiB arena for data that start-up computes from the cartridge
// and never frees. States are not saved with them but may point into them; the slot
// files carry their hash, so a file only loads where they came out the same.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr size_t k_state_heap_size = size_t(8) << 20;
inline constexpr size_t k_state_heap_header = 16;
inline constexpr size_t k_fixed_size = size_t(4) << 20;

extern uint8_t g_heap[k_state_heap_size];
extern size_t g_heap_top;   // end of the last block; only the bytes below it are saved
extern uint8_t g_fixed[k_fixed_size];
extern size_t g_fixed_used;

// A 16-byte aligned block of at least `size` bytes. Fatal when the heap cannot hold it.
void* state_heap_alloc(size_t size);
// Gives a block back (nullptr: nothing). Fatal for a block the heap did not give or
// that is already free.
void state_heap_free(void* block);
// Forgets every block (a run of the bench or of the tests starts afresh).
void state_heap_reset();

// A 16-byte aligned block that never moves and is never freed. When the fixed blocks
// are full, the block comes from the ordinary heap instead, and from then on the slots
// are kept in memory only: their files could point at blocks the next run puts
// elsewhere.
void* port_fixed_alloc(size_t size);
bool port_fixed_overflowed();
// SHA-1 of the used size (8 bytes, little-endian) followed by the used bytes.
void port_fixed_hash(uint8_t digest[20]);
// Empties the fixed blocks (tests only: real start-up fills them once).
void port_fixed_reset_for_tests();

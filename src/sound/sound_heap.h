// The sound set's own memory: the copies of the songs and instruments blocks and the
// converted samples live in one fixed arena inside the saved state, so a save state
// carries them and their pointers stay valid when it is loaded again. A new set starts
// the arena afresh; one set never needs more than the console's 64 KiB of sound memory
// can hold, converted.
#pragma once
#include <cstddef>

inline constexpr size_t k_sound_heap_size = 768 * 1024;

// A 16-byte aligned block, or nullptr when the arena is full.
void* sound_heap_alloc(size_t bytes);
// Gives a block back; only the last block handed out returns its room at once, the
// others wait for the next set.
void sound_heap_free(void* block);
// Forgets every block (a new sound set begins).
void sound_heap_reset();

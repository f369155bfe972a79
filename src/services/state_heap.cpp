#include "services/state_heap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cartridge/sha1.h"
#include "host/fatal.h"

// Both arenas sit at fixed addresses of the program (it is never relocated), so a
// pointer into them means the same in every run of the same build.
alignas(64) uint8_t g_heap[k_state_heap_size];
size_t g_heap_top;
alignas(64) uint8_t g_fixed[k_fixed_size];
size_t g_fixed_used;

static bool s_fixed_overflowed;

// Every block lies behind a 16-byte header: its size without the header, whether it is
// in use, and eight bytes of zero, so that blocks stay 16-byte aligned.
namespace {
struct BlockHeader {
  uint32_t size;
  uint32_t in_use;
  uint64_t zero;
};
static_assert(sizeof(BlockHeader) == k_state_heap_header);
}  // namespace

static BlockHeader read_header(size_t at) {
  BlockHeader h;
  std::memcpy(&h, g_heap + at, sizeof h);
  return h;
}

static void write_header(size_t at, uint32_t size, bool in_use) {
  BlockHeader h{size, in_use ? 1u : 0u, 0};
  std::memcpy(g_heap + at, &h, sizeof h);
}

static size_t block_end(size_t at, const BlockHeader& h) { return at + k_state_heap_header + h.size; }

// A block at the top of the heap of exactly `size` bytes.
static void* take_at_top(size_t at, size_t size) {
  if (size > k_state_heap_size - k_state_heap_header || at > k_state_heap_size - k_state_heap_header - size)
    port_fatal("the state heap is full");
  write_header(at, uint32_t(size), true);
  g_heap_top = at + k_state_heap_header + size;
  return g_heap + at + k_state_heap_header;
}

void* state_heap_alloc(size_t size) {
  if (size > k_state_heap_size) port_fatal("the state heap: a block larger than the heap");
  size_t want = size == 0 ? 16 : (size + 15) & ~size_t(15);
  size_t at = 0;
  while (at < g_heap_top) {
    BlockHeader h = read_header(at);
    if (!h.in_use) {
      // Free neighbours merge first, so a run of small freed blocks can serve a
      // larger request.
      size_t next = block_end(at, h);
      while (next < g_heap_top) {
        BlockHeader n = read_header(next);
        if (n.in_use) break;
        h.size += uint32_t(k_state_heap_header + n.size);
        next = block_end(at, h);
      }
      write_header(at, h.size, false);
      // The last block can take any size: nothing lies behind it.
      if (next >= g_heap_top) return take_at_top(at, want);
      if (h.size >= want) {
        if (h.size - want > 31) {
          write_header(at + k_state_heap_header + want, uint32_t(h.size - want - k_state_heap_header), false);
          h.size = uint32_t(want);
        }
        write_header(at, h.size, true);
        return g_heap + at + k_state_heap_header;
      }
    }
    at = block_end(at, h);
  }
  return take_at_top(g_heap_top, want);
}

void state_heap_free(void* block) {
  if (block == nullptr) return;
  auto* p = static_cast<uint8_t*>(block);
  if (p < g_heap + k_state_heap_header || p >= g_heap + g_heap_top)
    port_fatal("the state heap: a block freed that it did not give");
  size_t want = size_t(p - g_heap) - k_state_heap_header;
  size_t at = 0;
  while (at < want) at = block_end(at, read_header(at));
  if (at != want) port_fatal("the state heap: a block freed that it did not give");
  BlockHeader h = read_header(at);
  if (!h.in_use) port_fatal("the state heap: a block freed twice");
  write_header(at, h.size, false);
  if (block_end(at, h) == g_heap_top) g_heap_top = at;
}

void state_heap_reset() { g_heap_top = 0; }

void* port_fixed_alloc(size_t size) {
  size_t want = size == 0 ? 16 : (size + 15) & ~size_t(15);
  if (!s_fixed_overflowed && size <= k_fixed_size && want <= k_fixed_size - g_fixed_used) {
    void* block = g_fixed + g_fixed_used;
    g_fixed_used += want;
    return block;
  }
  if (!s_fixed_overflowed) {
    s_fixed_overflowed = true;
    std::fprintf(stderr,
                 "save states: the fixed blocks are full (%zu bytes); the rest from the general heap, so the "
                 "slots cannot be kept on disk\n",
                 k_fixed_size);
  }
  void* block = size <= SIZE_MAX - 16 ? std::aligned_alloc(16, want) : nullptr;
  if (!block) port_fatal("out of memory for the program's start-up blocks");
  return block;
}

bool port_fixed_overflowed() { return s_fixed_overflowed; }

void port_fixed_hash(uint8_t digest[20]) {
  uint8_t used[8];
  for (int i = 0; i < 8; i++) used[i] = uint8_t(uint64_t(g_fixed_used) >> (8 * i));
  Sha1Context c;
  sha1_init(&c);
  sha1_update(&c, used, sizeof used);
  sha1_update(&c, g_fixed, g_fixed_used);
  sha1_final(&c, digest);
}

void port_fixed_reset_for_tests() {
  g_fixed_used = 0;
  s_fixed_overflowed = false;
}

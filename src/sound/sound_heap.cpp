/*
 * Hands out memory by moving one mark up a fixed array; freeing the last block moves it back.
 */
#include "sound/sound_heap.h"

#include <cstdint>

#include "host/state_section.h"

ZV_SAVED_GUARDED_STATIC(uint8_t, s_heap, k_sound_heap_size);
ZV_SAVED_BSS static size_t s_heap_top;
ZV_SAVED_BSS static size_t s_heap_last;   // start of the last block handed out

void* sound_heap_alloc(size_t bytes) {
  size_t rounded = (bytes + 15) & ~size_t(15);
  // A huge size wraps to a small one when rounded, and the first test refuses it.
  if (rounded < bytes || rounded > k_sound_heap_size - s_heap_top) return nullptr;
  s_heap_last = s_heap_top;
  s_heap_top += rounded;
  return s_heap + s_heap_last;
}

void sound_heap_free(void* block) {
  if (block && static_cast<uint8_t*>(block) == s_heap + s_heap_last && s_heap_last < s_heap_top) {
    s_heap_top = s_heap_last;
  }
}

void sound_heap_reset() {
  s_heap_top = 0;
  s_heap_last = 0;
}


#include "host/state_section.h"

#include <cstdint>

#if defined(ZORVEK_SANITIZE)
#include <sanitizer/asan_interface.h>
#endif

bool state_section_contains(const void* p, unsigned long size) {
  auto in = [&](const char* lo, const char* hi) {
    uintptr_t a = uintptr_t(p);
    return a >= uintptr_t(lo) && a + size <= uintptr_t(hi);
  };
  return in(__zorvek_state_data_start, __zorvek_state_data_end) ||
         in(__zorvek_state_bss_start, __zorvek_state_bss_end);
}

bool state_guard_poison(void* before, void* after) {
#if defined(ZORVEK_SANITIZE)
  ASAN_POISON_MEMORY_REGION(before, k_state_guard_bytes);
  ASAN_POISON_MEMORY_REGION(after, k_state_guard_bytes);
#else
  (void)before;
  (void)after;
#endif
  return true;
}

bool state_guard_poisoned(const void* p) {
#if defined(ZORVEK_SANITIZE)
  return __asan_address_is_poisoned(p) != 0;
#else
  (void)p;
  return false;
#endif
}

// Both regions exist in every build, whatever the modules put in them.
ZV_SAVED_DATA char g_state_section_tag[8] = "zvstate";
ZV_SAVED_BSS char g_state_section_bss_tag[8];

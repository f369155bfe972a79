#include "host/state_section.h"

#include <cstdint>

bool state_section_contains(const void* p, unsigned long size) {
  auto in = [&](const char* lo, const char* hi) {
    uintptr_t a = uintptr_t(p);
    return a >= uintptr_t(lo) && a + size <= uintptr_t(hi);
  };
  return in(__zorvek_state_data_start, __zorvek_state_data_end) ||
         in(__zorvek_state_bss_start, __zorvek_state_bss_end);
}

// Both regions exist in every build, whatever the modules put in them.
ZV_SAVED_DATA char g_state_section_tag[8] = "zvstate";
ZV_SAVED_BSS char g_state_section_bss_tag[8];

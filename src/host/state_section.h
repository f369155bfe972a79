// The saved state: everything a save state must capture lives in two contiguous
// regions of the program's static data, "zvdata" (initialised) and "zvbss" (zeros).
// GNU ld defines __start_/__stop_ symbols for sections whose names are C identifiers;
// the four bounds below are those symbols under the names the rest of the program uses.
#pragma once

#define ZV_SAVED_DATA __attribute__((section("zvdata"), used))
#define ZV_SAVED_BSS __attribute__((section("zvbss"), used))

extern "C" {
extern char __zorvek_state_data_start[] __asm__("__start_zvdata");
extern char __zorvek_state_data_end[] __asm__("__stop_zvdata");
extern char __zorvek_state_bss_start[] __asm__("__start_zvbss");
extern char __zorvek_state_bss_end[] __asm__("__stop_zvbss");
}

// True when [p, p + size) lies wholly inside one of the two regions.
bool state_section_contains(const void* p, unsigned long size);

// The saved state: everything a save state must capture lives in two contiguous
// regions of the program's static data, "zvdata" (initialised) and "zvbss" (zeros).
// GNU ld defines __start_/__stop_ symbols for sections whose names are C identifiers;
// the four bounds below are those symbols under the names the rest of the program uses.
#pragma once
#include <cstddef>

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

// Guarded saved arrays. The address sanitizer puts no red zones around globals placed
// in a section of their own, so a read just past a buffer in the saved sections would
// go unseen. In the sanitizer build (ZORVEK_SANITIZE) such an array gets guard bytes on
// both sides, which start-up poisons; elsewhere it is a plain saved array.
//   ZV_SAVED_GUARDED(uint8_t, g_ram, k_ram_size);            a global
//   ZV_SAVED_GUARDED_STATIC(uint8_t, s_heap, k_heap_size);   a file static
// The array is 16-byte aligned either way. Save states copy the guards with the rest of
// the section (their copies do not check the sanitizer's marks).
inline constexpr size_t k_state_guard_bytes = 64;

// Poisons a guarded array's guards; returns true (for a static initialiser).
bool state_guard_poison(void* before, void* after);
// True when the byte at `p` is poisoned (always false outside the sanitizer build).
bool state_guard_poisoned(const void* p);

#if defined(ZORVEK_SANITIZE)
template <class T, size_t N>
struct StateGuarded {
  alignas(64) unsigned char before[k_state_guard_bytes];
  T items[N];
  alignas(8) unsigned char after[k_state_guard_bytes];
};
// The array's own name is a symbol at the items of the guarded record, so every other
// file sees the plain array it declares.
#define ZV_STATE_GUARDED_RECORD(type, name, count, binding)                                      \
  extern type name[count];                                                                       \
  using name##_guarded_record = StateGuarded<type, count>;                                       \
  ZV_SAVED_BSS name##_guarded_record name##_guarded __asm__(#name "_guarded");                   \
  static_assert(offsetof(name##_guarded_record, items) == k_state_guard_bytes);                  \
  __asm__(binding ".set " #name ", " #name "_guarded + 64\n");                                    \
  [[maybe_unused]] static const bool name##_guards_poisoned =                                    \
      state_guard_poison(name##_guarded.before, name##_guarded.after)
#define ZV_SAVED_GUARDED(type, name, count) ZV_STATE_GUARDED_RECORD(type, name, count, ".globl " #name "\n")
#define ZV_SAVED_GUARDED_STATIC(type, name, count) ZV_STATE_GUARDED_RECORD(type, name, count, "")
#else
#define ZV_SAVED_GUARDED(type, name, count) alignas(16) ZV_SAVED_BSS type name[count]
#define ZV_SAVED_GUARDED_STATIC(type, name, count) alignas(16) ZV_SAVED_BSS static type name[count]
#endif

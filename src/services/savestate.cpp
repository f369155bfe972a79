#include "services/savestate.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/coroutine.h"
#include "host/frame.h"
#include "host/game_memory.h"
#include "host/state_section.h"
#include "services/savestate_file.h"
#include "services/savestate_modes.h"
#include "services/state_heap.h"

#if defined(__SANITIZE_ADDRESS__) || defined(ZORVEK_SANITIZE)
#include <sanitizer/asan_interface.h>
#define STATE_ASAN 1
#else
#define STATE_ASAN 0
#endif

static bool s_available;
static uint8_t* s_stack;
static size_t s_stack_size;
static CoroContext* s_ctx;

static StateSlot s_slots[k_savestate_slots];
static StateSlot s_boot;
static bool s_boot_tried;
static int s_current_slot;
static int s_loaded_slot = -1;
static int s_request_kind, s_request_slot;
static char s_last_note[160];
static SavestateHooks s_hooks;

static std::string s_title;
static bool s_title_kept;
static int s_title_left;
static SDL_Window* s_title_window;

static bool valid_slot(int slot) { return slot >= 0 && slot < k_savestate_slots; }

static void set_note(const char* format, ...) __attribute__((format(printf, 1, 2)));
static void set_note(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(s_last_note, sizeof s_last_note, format, args);
  va_end(args);
}

StateLayout savestate_layout() {
  StateLayout l;
  l.data = uintptr_t(__zorvek_state_data_start);
  l.data_size = size_t(__zorvek_state_data_end - __zorvek_state_data_start);
  l.bss = uintptr_t(__zorvek_state_bss_start);
  l.bss_size = size_t(__zorvek_state_bss_end - __zorvek_state_bss_start);
  // Start-up lists the slot files before the first run has named its stack.
  l.stack = uintptr_t(s_stack ? s_stack : coro_game_stack());
  l.stack_size = s_stack ? s_stack_size : k_game_stack_size;
  l.ctx = uintptr_t(s_ctx ? s_ctx : &g_game_ctx);
  return l;
}

void savestate_set_hooks(const SavestateHooks& hooks) { s_hooks = hooks; }

// ---- copying the state --------------------------------------------------------------

// A state is raw bytes: the sections hold the sanitizer's red zones between globals and
// the suspended tasks' stacks carry its marks for their frames, so sanitized builds copy
// without its checks.
__attribute__((no_sanitize_address)) static void state_copy(void* to, const void* from, size_t size) {
#if STATE_ASAN
  auto* d = static_cast<volatile uint8_t*>(to);
  auto* s = static_cast<const volatile uint8_t*>(from);
  for (size_t i = 0; i < size; i++) d[i] = s[i];
#else
  std::memcpy(to, from, size);
#endif
}

// The stacks about to be overwritten carry the sanitizer's marks of the frames they hold
// now; the restored frames bring their own.
static void forget_stack_marks() {
#if STATE_ASAN
  ASAN_UNPOISON_MEMORY_REGION(s_stack, s_stack_size);
  ASAN_UNPOISON_MEMORY_REGION(g_task2_stack, k_task2_stack_size);
#endif
}

// The game task's saved stack pointer, when it lies in its stack.
static bool live_stack(uintptr_t* first, size_t* bytes) {
  if (!s_available || !s_ctx) return false;
  uintptr_t sp = uintptr_t(s_ctx->words[5]);
  uintptr_t lo = uintptr_t(s_stack), hi = lo + s_stack_size;
  if (sp < lo || sp >= hi) return false;
  *first = sp & ~uintptr_t(15);
  if (*first < lo) return false;
  *bytes = hi - *first;
  return true;
}

// 0, -1 unavailable, -2 out of memory.
static int capture(StateSlot* s, const char* label, uint32_t refresh) {
  uintptr_t first;
  size_t stack_bytes;
  if (!live_stack(&first, &stack_bytes)) return -1;
  StateLayout l = savestate_layout();
  if (!savestate_slot_reserve(s, l.data_size, l.bss_size, g_heap_top, stack_bytes)) return -2;
  state_copy(s->data, reinterpret_cast<const void*>(l.data), l.data_size);
  state_copy(s->bss, reinterpret_cast<const void*>(l.bss), l.bss_size);
  state_copy(s->heap, g_heap, g_heap_top);
  state_copy(s->stack, reinterpret_cast<const void*>(first), stack_bytes);
  // Below the saved stack pointer nothing is live; whatever earlier calls left there
  // would only make two runs' states differ.
  std::memset(s->stack, 0, size_t(uintptr_t(s_ctx->words[5]) - first));
  s->has = true;
  std::snprintf(s->label, sizeof s->label, "%s", label ? label : "");
  s->refresh = refresh;
  s->stack_first = first;
  s->stack_bytes = stack_bytes;
  s->data_size = l.data_size;
  s->bss_size = l.bss_size;
  s->heap_bytes = g_heap_top;
  return 0;
}

static void restore(const StateSlot& s) {
  StateLayout l = savestate_layout();
  forget_stack_marks();
  state_copy(reinterpret_cast<void*>(s.stack_first), s.stack, s.stack_bytes);
  state_copy(reinterpret_cast<void*>(l.data), s.data, s.data_size);
  state_copy(reinterpret_cast<void*>(l.bss), s.bss, s.bss_size);
  state_copy(g_heap, s.heap, s.heap_bytes);
  g_heap_top = s.heap_bytes;
}

// ---- set-up ---------------------------------------------------------------------------

void savestate_init(uint8_t* game_stack, size_t size, CoroContext* game_ctx, const uint8_t* ram) {
  s_stack = game_stack;
  s_stack_size = size;
  s_ctx = game_ctx;
  s_boot_tried = false;
  s_boot.has = false;
  s_available = state_section_contains(ram, k_ram_size) && state_section_contains(game_ctx, sizeof *game_ctx);
  if (!s_available) {
    std::printf("save states: the game memory is not in the saved sections; save states are off\n");
    std::fflush(stdout);
    savestate_modes_unavailable();
  }
}

void savestate_use_dir(const char* dir) { savestate_files_use_dir(dir); }

bool savestate_available() { return s_available; }
int savestate_slot_count() { return k_savestate_slots; }
const char* savestate_last_note() { return s_last_note; }

// ---- requests -------------------------------------------------------------------------

void savestate_request(int kind, int slot) {
  s_request_kind = kind;
  s_request_slot = valid_slot(slot) ? slot : s_current_slot;
}
void savestate_ask_save(int slot) { savestate_request(1, slot); }
void savestate_ask_load(int slot) { savestate_request(2, slot); }
void savestate_ask_reset() { savestate_request(3, -1); }
bool savestate_pending() { return s_request_kind != 0; }

int savestate_take_request(uint32_t refresh, int* slot) {
  int kind = savestate_modes_request(refresh, slot);
  if (kind) return kind;
  kind = s_request_kind;
  *slot = s_request_slot;
  s_request_kind = 0;
  return kind;
}

// ---- saving and loading -------------------------------------------------------------

int savestate_save(int slot, const char* label, uint32_t refresh) {
  if (!s_available || !valid_slot(slot)) return -1;
  StateSlot& s = s_slots[slot];
  int result = capture(&s, label, refresh);
  if (result != 0) return result;
  std::printf("save state: %zu bytes of globals, %zu of the state heap, %zu of the stack\n", s.data_size + s.bss_size,
              s.heap_bytes, s.stack_bytes);
  std::fflush(stdout);
  if (g_savestate_dir.empty() || savestate_modes_memory_only()) return 0;
  std::string path = savestate_file_path(slot, "zvstate");
  if (g_savestate_identity.note[0]) {
    set_note("%s", g_savestate_identity.note);
    unlink(path.c_str());
    return 1;
  }
  if (port_fixed_overflowed()) {
    set_note("the program's start-up blocks did not fit");
    unlink(path.c_str());
    savestate_file_list(slot);
    return 1;
  }
  const char* note = nullptr;
  if (!savestate_file_write(slot, s, &note)) {
    set_note("%s", note);
    return 1;
  }
  return 0;
}

bool savestate_have(int slot) {
  if (!valid_slot(slot)) return false;
  return s_slots[slot].has || g_files[slot].usable;
}

bool savestate_load_ready(int slot) {
  if (!s_available) {
    set_note("Save states are off in this build");
    return false;
  }
  if (!valid_slot(slot)) {
    set_note("Nothing in slot %d", slot + 1);
    return false;
  }
  if (s_slots[slot].has) return true;
  const StateFileEntry& e = g_files[slot];
  if (!e.exists) {
    set_note("Nothing in slot %d", slot + 1);
    return false;
  }
  if (!e.usable) {
    set_note("Slot %d %s", slot + 1, e.reason);
    return false;
  }
  char reason[96];
  if (!savestate_file_read(slot, &s_slots[slot], reason, sizeof reason)) {
    set_note("Slot %d %s", slot + 1, reason);
    return false;
  }
  return true;
}

void savestate_load(int slot) {
  if (!valid_slot(slot) || !s_slots[slot].has) return;
  restore(s_slots[slot]);
  s_loaded_slot = slot;
}

void savestate_drop_memory(int slot) {
  if (valid_slot(slot)) s_slots[slot].has = false;
}

const StateSlot* savestate_slot(int slot) { return valid_slot(slot) ? &s_slots[slot] : nullptr; }

void savestate_boot(uint32_t refresh) {
  if (s_boot_tried) return;
  s_boot_tried = true;
  if (capture(&s_boot, "Start", refresh) != 0) s_boot.has = false;
}

bool savestate_can_reset() { return s_boot.has; }

void savestate_reset() {
  if (!s_boot.has) return;
  restore(s_boot);
  s_loaded_slot = -1;
}

// ---- slots and descriptions ---------------------------------------------------------

int savestate_current_slot() { return s_current_slot; }
void savestate_set_current_slot(int n) { s_current_slot = ((n % k_savestate_slots) + k_savestate_slots) % k_savestate_slots; }
int savestate_loaded_slot() { return s_loaded_slot; }

bool savestate_slot_info(int slot, char* label, size_t size, uint32_t* refresh) {
  if (!valid_slot(slot)) return false;
  const char* text;
  uint32_t at;
  if (s_slots[slot].has) {
    text = s_slots[slot].label;
    at = s_slots[slot].refresh;
  } else if (g_files[slot].usable) {
    text = g_files[slot].label;
    at = g_files[slot].refresh;
  } else {
    return false;
  }
  if (label && size) std::snprintf(label, size, "%s", text);
  if (refresh) *refresh = at;
  return true;
}

void savestate_describe(int slot, char* text, size_t size) {
  char label[k_state_label_max + 1];
  uint32_t refresh = 0;
  if (savestate_slot_info(slot, label, sizeof label, &refresh)) {
    unsigned long seconds = (unsigned long)(double(refresh) / 60.0988);
    std::snprintf(text, size, "%s, %lu:%02lu:%02lu", label, seconds / 3600, seconds / 60 % 60, seconds % 60);
  } else if (valid_slot(slot) && g_files[slot].exists) {
    std::snprintf(text, size, "file %s", g_files[slot].reason);
  } else {
    std::snprintf(text, size, "empty");
  }
}

// ---- messages -----------------------------------------------------------------------

void savestate_notify(SDL_Window* window, uint32_t refresh, const char* text) {
  std::printf("%s at frame %lu\n", text, (unsigned long)refresh);
  std::fflush(stdout);
  if (s_hooks.report_note) s_hooks.report_note(refresh, text);
  if (savestate_test_mode()) return;
  if (s_hooks.toast) s_hooks.toast(text);
  if (!window) return;
  if (!s_title_kept) {
    const char* title = SDL_GetWindowTitle(window);
    s_title = title && title[0] ? title : "Zorvek";
    s_title_kept = true;
  }
  std::string shown = s_title + " - " + text;
  SDL_SetWindowTitle(window, shown.c_str());
  s_title_window = window;
  s_title_left = 120;
}

static void title_tick(SDL_Window* window) {
  if (s_title_left <= 0 || --s_title_left > 0) return;
  SDL_Window* w = s_title_window ? s_title_window : window;
  if (w) SDL_SetWindowTitle(w, s_title.c_str());
}

// ---- the state point ----------------------------------------------------------------

const char* savestate_label_for_screen(const char* screen) {
  static const struct {
    const char* screen;
    const char* label;
  } k_names[] = {
      {"race", "Race"},       {"race_start", "Pre-race"}, {"shop", "Shop"},       {"champ", "Championship"},
      {"ticker", "Ticker"},   {"results", "Results"},     {"title", "Title"},     {"intro", "Intro"},
      {"credits", "Credits"}, {"ending", "Ending"},       {"vs", "VS race"},      {"none", "Black screen"},
  };
  if (!screen) screen = "none";
  for (const auto& n : k_names)
    if (std::strcmp(n.screen, screen) == 0) return n.label;
  return "Menu";
}

static void after_load(uint32_t refresh, SDL_Window* window, const char* why) {
  if (s_hooks.after_load) s_hooks.after_load(refresh, window, why);
}

void state_point() {
  SDL_Window* window = port_window();
  uint32_t refresh = port_frame_number();
  savestate_boot(refresh);
  int slot = 0;
  int kind = savestate_take_request(refresh, &slot);
  if (kind == 0) return;
  char text[256];
  if (kind == 3) {
    if (!savestate_can_reset()) {
      std::snprintf(text, sizeof text, "Cannot reset: save states are off in this build");
    } else {
      coro_split_cleanup();
      savestate_reset();
      after_load(refresh, window, "the game reset");
      std::snprintf(text, sizeof text, "Game reset");
    }
  } else if (kind == 1) {
    const char* screen = s_hooks.screen_shown ? s_hooks.screen_shown() : "none";
    int result = savestate_save(slot, savestate_label_for_screen(screen), refresh);
    savestate_modes_saved(result);
    if (result == 0)
      std::snprintf(text, sizeof text, "Saved to slot %d", slot + 1);
    else if (result == 1)
      std::snprintf(text, sizeof text, "Saved to slot %d, for this session only (%s)", slot + 1, s_last_note);
    else
      std::snprintf(text, sizeof text, "Cannot save on this screen (%s)",
                    result == -2 ? "out of memory" : "save states are off in this build");
  } else if (kind == 2) {
    if (!savestate_load_ready(slot)) {
      std::snprintf(text, sizeof text, "%s", s_last_note);
    } else {
      if (g_split_active) {
        savestate_notify(window, refresh, "loading on a two-task screen: its second task ended");
        coro_split_cleanup();
      }
      savestate_load(slot);
      std::snprintf(text, sizeof text, "Loaded slot %d", slot + 1);
      after_load(refresh, window, "a state loaded");
    }
  } else {
    return;
  }
  savestate_notify(window, refresh, text);
}

void savestate_frame_end(SDL_Window* window, uint32_t refresh, const uint32_t* picture, size_t pixels,
                         const uint8_t* ram, size_t ram_size, const uint8_t* sound_message, uint64_t mixer_hash) {
  title_tick(window);
  savestate_modes_frame_end(refresh, picture, pixels, ram, ram_size, sound_message, mixer_hash);
}

void savestate_reset_for_tests() {
  for (auto& s : s_slots) savestate_slot_release(&s);
  savestate_slot_release(&s_boot);
  s_boot_tried = false;
  s_current_slot = 0;
  s_loaded_slot = -1;
  s_request_kind = 0;
  s_last_note[0] = 0;
  s_title_left = 0;
  s_title_kept = false;
  s_title_window = nullptr;
  savestate_modes_reset();
}

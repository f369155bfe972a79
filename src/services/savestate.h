// Save states: ten slots, the boot snapshot, slot files and the self-tests.
//
// A state is a byte copy of the two saved sections, the used part of the state heap
// and the live part of the game task's stack. Requests (keys, menu) are only recorded
// here; the refresh loop carries them out at its state point, where the game task is
// always suspended in a wait.
#pragma once
#include <cstddef>
#include <cstdint>

struct CoroContext;
struct SDL_Window;

inline constexpr int k_savestate_slots = 10;

// Run preparation: the game stack and the game task's context. Save states are
// available only when game memory lies inside the saved sections.
void savestate_init(uint8_t* game_stack, size_t size, CoroContext* game_ctx, const uint8_t* ram);
// The folder of the slot files ("" or nullptr: slots in memory only).
void savestate_use_dir(const char* dir);

// Pending request: kind 1 save, 2 load, 3 reset; slot 0-9, any other value for the
// current slot. A newer request replaces an older one.
void savestate_request(int kind, int slot);
void savestate_ask_save(int slot);
void savestate_ask_load(int slot);
void savestate_ask_reset();
bool savestate_pending();
// Returns and clears the pending request (0 for none); the test modes add their own.
int savestate_take_request(uint32_t refresh, int* slot);

// 0 saved (and written, when a folder is set), 1 saved in memory only (see the last
// note), -1 save states unavailable, -2 out of memory.
int savestate_save(int slot, const char* label, uint32_t refresh);
bool savestate_have(int slot);
bool savestate_load_ready(int slot);
void savestate_load(int slot);

void savestate_boot(uint32_t refresh);
bool savestate_can_reset();
void savestate_reset();

int savestate_current_slot();
void savestate_set_current_slot(int n);
int savestate_loaded_slot();
bool savestate_slot_info(int slot, char* label, size_t size, uint32_t* refresh);
void savestate_describe(int slot, char* text, size_t size);

// A message: standard output, the debug report, and (outside the test modes) the
// menu's notice and the window title for 120 refreshes.
void savestate_notify(SDL_Window* window, uint32_t refresh, const char* text);
const char* savestate_last_note();
bool savestate_available();
int savestate_slot_count();

// What the save states tell other modules, and ask them. Any hook may be left empty.
struct SavestateHooks {
  const char* (*screen_shown)();   // name of the screen that drew the last picture ("none")
  void (*report_note)(uint32_t refresh, const char* text);   // the debug report
  void (*toast)(const char* text);                            // the menu's short notice
  // After a load or a reset ("a state loaded", "the game reset"): the track records and
  // the password typer must forget what they were doing.
  void (*after_load)(uint32_t refresh, SDL_Window* window, const char* why);
};
void savestate_set_hooks(const SavestateHooks& hooks);

// The refresh loop's state point: the boot snapshot, then the pending request.
void state_point();
// The saved label of the screen that drew the last picture.
const char* savestate_label_for_screen(const char* screen);
// Once per refresh, after the picture and the sound: puts the window title back and
// runs the test modes. `picture` may be nullptr (no picture this build).
void savestate_frame_end(SDL_Window* window, uint32_t refresh, const uint32_t* picture, size_t pixels,
                         const uint8_t* ram, size_t ram_size, const uint8_t* sound_message, uint64_t mixer_hash);

// Test modes, from the command line.
void savestate_set_test(uint32_t save_refresh, uint32_t load_refresh);
void savestate_set_reset_test(uint32_t refresh);
void savestate_set_file_test(const char* mode, uint32_t first, uint32_t second);
bool savestate_test_mode();

// Forgets a slot's memory copy (its file, if any, stays listed).
void savestate_drop_memory(int slot);
// Empties every slot, the boot snapshot, the request and the test modes (tests and
// the bench run several runs in one process).
void savestate_reset_for_tests();

// The player's settings: the record the running program uses, built-in defaults
// overridden by "zorvek.ini" (ordinary runs only) and then by the command line.
#pragma once
#include <cstdint>

// The console pad's twelve buttons in the order every per-button list of the settings
// uses: up, down, left, right, a, b, x, y, l, r, start, select.
struct SettingsButton {
  const char* name;   // the key in the file
  uint16_t bit;       // the button's bit in the pad word
};
inline constexpr int k_settings_button_count = 12;
extern const SettingsButton settings_buttons[k_settings_button_count];

// A controller binding: 0 to 25 a gamepad button, 256 to 265 an axis input, anything
// else (the file writes -1) none.
inline constexpr int32_t k_binding_none = -1;
inline constexpr int32_t k_binding_axis_first = 256;
inline constexpr int k_axis_input_count = 10;
inline constexpr int k_gamepad_button_count = 26;

struct AxisInput {
  const char* name;
  int axis;            // SDL's axis number: 0 left x, 1 left y, 2 right x, 3 right y, 4/5 triggers
  int direction;       // -1 or +1
  int32_t threshold;   // pressed above this
};
extern const AxisInput k_axis_inputs[k_axis_input_count];

struct Settings {
  bool split_smooth;
  int32_t race_refreshes;   // 2 or 3
  bool race_60;
  int32_t window_scale;     // 1 to 8
  bool fullscreen;
  bool show_menu;
  bool bonus_helper;
  bool bonus_b_mod;
  char rom[512];
  int32_t internal_scale;   // 1 to 8
  int32_t picture_filter;   // index in present_filter_names
  bool crt_curvature;
  int32_t renderer;         // index in gpu_present_renderer_names
  int32_t speed_units;      // index in speed_units_names
  int32_t music;            // 0 to 100
  int32_t effects;          // 0 to 100
  bool mute_unfocused;
  bool shop_unlock;
  int32_t keys[k_settings_button_count];          // player 1's SDL scancodes, 0 none
  int32_t pad[4][k_settings_button_count];        // main controller bindings per player
  int32_t pad_alt[4][k_settings_button_count];    // alternate bindings per player
  char players[4][96];      // "auto", "none" or a controller's GUID text and name
};

void settings_defaults(Settings* s);
Settings* settings_current();
Settings* settings_file();
// Reading and writing "zorvek.ini" next to the program.
void settings_load_file(Settings* s);
bool settings_save_file(const Settings* s);
// The file's path; nullptr goes back to "zorvek.ini" next to the program.
void settings_use_path(const char* path);

// A binding's name in the file, and back (false when the name means nothing).
const char* settings_pad_input_name(int32_t binding);
bool settings_pad_input_parse(const char* text, int32_t* binding);

extern const char* const gpu_present_renderer_names[3];
extern const char* const present_filter_names[4];
extern const char* const speed_units_names[3];

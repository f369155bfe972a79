// The player's settings: the record the running program uses, built-in defaults
// overridden by "zorvek.ini" (ordinary runs only) and then by the command line.
#pragma once
#include <cstdint>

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
};

void settings_defaults(Settings* s);
Settings* settings_current();
Settings* settings_file();
// Reading and writing "zorvek.ini" next to the program.
void settings_load_file(Settings* s);
bool settings_save_file(const Settings* s);

extern const char* const gpu_present_renderer_names[3];
extern const char* const present_filter_names[4];
extern const char* const speed_units_names[3];

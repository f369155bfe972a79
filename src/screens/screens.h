// The screen renderers as the presentation asks them. Each renderer is one record in its
// own file: the presentation walks its table of records in order and the first whose test
// claims the game state draws the 256x224 picture; the race, title, intro and ticker also
// draw a high-resolution picture at k times the size, reading the plain picture of the
// same refresh.
#pragma once
#include <cstdint>

struct ScreenRenderer {
  const char* name;    // the screen's name in output; null: the menu's name for the number
  const char* label;   // what the release guard's note calls it; null: the name
  // The number the drawing takes (0, or the menu number 0-6) when the game state is this
  // screen's, else -1. `pre_race` is the refresh loop's pre-race flag.
  int (*active)(int pre_race);
  void (*draw)(int n, uint32_t* picture);
  // Non-zero when it drew the picture at k times the size into `hd`; null: no HD picture.
  int (*draw_hd)(const uint32_t* picture, uint32_t* hd, int k) = nullptr;
  uint32_t hd_check_frames = 0;   // the refreshes the HD self-check runs for
};

// The pre-race screen has two places in the order: drawn before the refresh interrupt
// when the refresh loop raises the pre-race flag, and again right after the interrupt.
extern const ScreenRenderer k_race_start_screen;
extern const ScreenRenderer k_race_start_screen_after_nmi;
extern const ScreenRenderer k_ending_screen;
extern const ScreenRenderer k_credits_screen;
extern const ScreenRenderer k_intro_screen;
extern const ScreenRenderer k_title_screen;
extern const ScreenRenderer k_results_screen;
extern const ScreenRenderer k_champ_screen;
extern const ScreenRenderer k_shop_screen;
extern const ScreenRenderer k_ticker_screen;
extern const ScreenRenderer k_race_screen;
extern const ScreenRenderer k_menu_screen;

// Non-zero while the pre-race screen shows: the refresh loop then draws its picture
// before the refresh interrupt.
int race_start_screen_active();
// One flag a picture pixel: non-zero where the race renderer drew it (null: all).
const uint8_t* race_screen_drawn_mask();
// Why the GPU road declined the last race picture.
const char* race_screen_gpu_declined();
// The menu screen's name for its number 0-6 ("none" for another number).
const char* menu_screen_name(int n);

// The intro: its renderer's parts, for the presentation and for tests.
#pragma once
#include <cstdint>

inline constexpr int k_intro_window_lines = 184;

// Non-zero while the intro runs ($013E at most 32) with its four blocks loaded.
int intro_screen_active();
void intro_screen_draw(uint32_t* picture);
// The zooming picture again at k times the size; 0 outside the zooming phases, when the
// last plain drawing left nothing, or for k below 2.
int intro_screen_draw_hd(const uint32_t* picture, uint32_t* hd, int k);
// A window list of [count][left][right] entries ended by a count of 0, as edges for
// lines 0-183; the last entry's edges go on to line 183, an empty list gives the empty
// window (255, 0).
void decode_hdma_window(uint32_t address, uint8_t left[k_intro_window_lines], uint8_t right[k_intro_window_lines]);
// The intro's title in the console's mode 1 (phases 7 on), lines 0-183.
void draw_intro_title_mode1(uint32_t* picture, const uint32_t palette[256], int phase);
// The text band, lines 184-223, the entries of one priority (0 or 1).
void draw_intro_bg2_text(uint32_t* picture, const uint32_t palette[256], int priority);
// The intro's 256 colours of this refresh, as ARGB.
void intro_screen_palette(uint32_t palette[256]);

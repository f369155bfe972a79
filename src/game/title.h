// The title card, the intro and the turning title after each race, the fades they
// share, and the plane's helpers: zoom line tables, window curves and the mode-7 view.
#pragma once
#include <cstdint>

// ---- fades of the screen's brightness ($0196-$019A) ----
void fade_in_start();
// Starts a fade-out to 0 with a negative step.
void fade_out_start(uint16_t step);
// Waits refreshes until the brightness is 0.
void fade_out_wait();
// True once a fade has ended at black: brightness 0 and no step running.
bool fade_black();
// A face button (B, Y, A or X) newly pressed on pad 1 or 2; taking it clears the
// buttons on all four pads.
bool confirm_pressed();
void confirm_take();

// ---- the title card ----
void title_card_show();

// ---- the intro ----
uint16_t intro_screen();
void intro_screen_load();
uint16_t intro_screen_show();
// One refresh of the intro's picture phases and its text.
void intro_phase_step();
void mode7_zoom_step();
void mode7_zoom_view();
void title_zoom_pan();
void title_zoom_cycle();
void title_zoom_drop();
void title_zoom_count();
void title_zoom_settle();
void title_stars_spread();
void title_mode7_setup();
void title_frame_step();
void title_fade_step();
// The palette step of fade sub-phase s: s / 2 + 64 below 32, 32 up to 62, s / 2 + 1 on.
uint16_t title_fade_level(uint16_t s);
void palette_fade_60();
// The intro's window tables, rebuilt after each intro upload step, and the mode-1
// title's curved windows.
void zoom_line_tables_build();
void window_curve_build();

// ---- the turning title ----
void title_screen_run(unsigned track);
void title_screen_load();
void title_screen_scene();
void title_screen_show();
void scene_step();
void rotation_from_angle();
// The plane's view of a record (the direct page): the scroll tables at $0D00/$0D20.
void mode7_view(uint16_t record);
// The title's own refresh work, run by the handler at $80:FBD1: the game leaves it all
// to the handler's common steps.
void title_nmi_none();

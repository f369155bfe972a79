// Routines of the game that are not converted yet. Reaching one ends the run with a
// message naming it; each leaves this file when its conversion lands.
#include "game/entry_points.h"
#include "host/fatal.h"

void game_main() { platform_unported("game_main"); }
void game_boot() { platform_unported("game_boot"); }
void title_card_show() { platform_unported("title_card_show"); }
void intro_screen() { platform_unported("intro_screen"); }
void results_init() { platform_unported("results_init"); }
void title_screen_run(unsigned) { platform_unported("title_screen_run"); }
void password_show() { platform_unported("password_show"); }
void options_entry(unsigned) { platform_unported("options_entry"); }
void vs_screen() { platform_unported("vs_screen"); }
void options_screens(unsigned) { platform_unported("options_screens"); }
void results_screen_run() { platform_unported("results_screen_run"); }
void ticker_screen() { platform_unported("ticker_screen"); }
void race_wrapper() { platform_unported("race_wrapper"); }
void ending_run(unsigned) { platform_unported("ending_run"); }
void race_frame_wait() { platform_unported("race_frame_wait"); }

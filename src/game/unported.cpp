// Routines of the game that are not converted yet. Reaching one ends the run with a
// message naming it; each leaves this file when its conversion lands.
#include "game/boot.h"
#include "game/entry_points.h"
#include "host/fatal.h"

// The string is what the closing message shows, so it has to stay the same as the function's name
// when a stub is added or renamed.
void title_card_show() { platform_unported("title_card_show"); }
void intro_screen() { platform_unported("intro_screen"); }
// The parameter is unnamed because the value is dropped: the run ends with the same message
// whatever the caller passes.
void title_screen_run(unsigned) { platform_unported("title_screen_run"); }
void password_show() { platform_unported("password_show"); }
void vs_screen() { platform_unported("vs_screen"); }
void results_screen_run() { platform_unported("results_screen_run"); }
void ticker_screen() { platform_unported("ticker_screen"); }
void race_wrapper() { platform_unported("race_wrapper"); }
void ending_run(unsigned) { platform_unported("ending_run"); }
void race_frame_wait() { platform_unported("race_frame_wait"); }
void options_screen() { platform_unported("options_screen"); }
void qualify_failed_screen() { platform_unported("qualify_failed_screen"); }
void champ_screen(unsigned) { platform_unported("champ_screen"); }
void shop_screen() { platform_unported("shop_screen"); }
void result_tally() { platform_unported("result_tally"); }
void result_slot_step() { platform_unported("result_slot_step"); }
// Carries its own name in the message, so a stop here can be told from one in result_tally.
void result_tally_at(unsigned) { platform_unported("result_tally_at"); }
void result_slot_step_at(unsigned) { platform_unported("result_slot_step_at"); }
// No return statement is needed because platform_unported does not come back; the pointer is never
// written through.
unsigned track_snap(unsigned*) { platform_unported("track_snap"); }
unsigned track_next() { platform_unported("track_next"); }
void slot_order_fill() { platform_unported("slot_order_fill"); }
void results_screen() { platform_unported("results_screen"); }

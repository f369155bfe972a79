#include "game/shop.h"

#include "game/platform.h"

// Not converted yet: reaching one of these ends the run with a message naming it.

void shop_screen() { platform_unported("shop_screen"); }
void shop_panel_frame(uint16_t) { platform_unported("shop_panel_frame"); }
void result_tally() { platform_unported("result_tally"); }
void result_slot_step() { platform_unported("result_slot_step"); }
void result_tally_at(unsigned) { platform_unported("result_tally_at"); }
void result_slot_step_at(unsigned) { platform_unported("result_slot_step_at"); }

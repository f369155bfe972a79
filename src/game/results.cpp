#include "game/results.h"

#include "game/platform.h"

// Not converted yet: reaching one of these ends the run with a message naming it.

void results_screen_run() { platform_unported("results_screen_run"); }
void results_screen() { platform_unported("results_screen"); }
void results_nmi_none() { platform_unported("results_nmi_none"); }
void ticker_screen() { platform_unported("ticker_screen"); }
void slot_order_fill() { platform_unported("slot_order_fill"); }

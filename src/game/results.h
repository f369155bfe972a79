// The results screen, the standings' car order and the ticker.
#pragma once
#include <cstdint>

void results_screen_run();
void results_screen();
// The results screen's own refresh work, run by the handler at $80:FC14.
void results_nmi_none();
void ticker_screen();
void slot_order_fill();
// A confirmation on pad 1 or 2 starts the fade-out; the _once form takes at most one
// ($018C).
void fade_out_on_confirm();
void fade_out_on_confirm_once();

#include "game/results.h"

#include "game/platform.h"
#include "game/title.h"
#include "game/title_measured.h"
#include "game/title_ram.h"

// Not converted yet: reaching one of these ends the run with a message naming it.

void results_screen_run() { platform_unported("results_screen_run"); }
void results_screen() { platform_unported("results_screen"); }
void results_nmi_none() { platform_unported("results_nmi_none"); }
void ticker_screen() { platform_unported("ticker_screen"); }
void slot_order_fill() { platform_unported("slot_order_fill"); }

void fade_out_on_confirm() {
  if (!confirm_pressed()) return;
  confirm_take();
  fade_out_start(title_measured::k_fade_out_step);
}

void fade_out_on_confirm_once() {
  if (title_ram::confirm_taken != 0 || !confirm_pressed()) return;
  title_ram::confirm_taken = 1;
  fade_out_on_confirm();
}

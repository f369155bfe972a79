// The standings of a system, the results screen and the ticker.
#pragma once
#include <cstdint>

// ---- the standings: all 20 cars into $0D00, most points first, equal points by car ----
void slot_order_fill();
uint16_t slot_kind_max();
// The next car in order from the value at $0168 down; false once the value 0 is done.
bool slot_take_best(uint16_t* out);

// ---- the results text at $7F:7D00 ----
void results_text();
// A cartridge text up to its end byte; a number in decimal with no leading zeros.
void byte_buffer_string(uint32_t text, uint8_t end);
void byte_buffer_decimal(uint16_t value);
void text_line_centered(uint32_t car);
void text_lines_copy();
void text_line_put(uint8_t b);
void text_line_push();
void text_screen_init();
void text_buffer_screen();

// ---- the results screen ----
void results_screen_run();
void results_screen();
void results_screen_load();
void results_screen_load_rest();
void results_screen_show();
// The results screen's own refresh work, run by the handler at $80:FC14.
void results_nmi_none();
// A confirmation on pad 1 or 2 starts the fade-out; the _once form takes at most one
// ($018C).
void fade_out_on_confirm();
void fade_out_on_confirm_once();

// ---- the ticker: player 1's half on the game task, player 2's as the second task ----
void ticker_screen();
void ticker_task2(uint32_t ctx);
void ticker_screen_load();
void ticker_screen_show(uint32_t ctx, unsigned player);
void ticker_scene_step(uint32_t ctx);
void ticker_track(uint32_t ctx);
void ticker_end(uint32_t ctx);
void ticker_draw(uint32_t ctx);
void ticker_sprite_draw(uint32_t ctx);

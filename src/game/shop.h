// The shop between races: unlock events, the money arithmetic and buying, and the screen
// with its panels.
#pragma once
#include <cstdint>

void shop_screen();
// A panel's refresh step on the two-task screen (base $0100 or $0200).
void shop_panel_frame(uint16_t base);

// ---- unlock events: the current track's (or a given track number's) ----
void result_tally();
void result_slot_step();
void result_tally_at(unsigned track);
void result_slot_step_at(unsigned track);
// The description box's greeting: the unlock entry's text, or the one for no event.
uint32_t shop_greeting();

// ---- eight BCD digits as one 32-bit value, digit by digit with borrows and carries ----
uint32_t bcd_sub32(uint32_t a, uint32_t b);
uint32_t bcd_add32(uint32_t a, uint32_t b);

// ---- a panel's money (ctx: $0100 or $0200) ----
uint32_t shop_item_price(uint32_t ctx);
bool shop_item_affordable(uint32_t ctx);
void shop_money_take(uint32_t ctx);
void shop_money_after_price(uint32_t ctx);
void shop_money_after_refund(uint32_t ctx, uint32_t level);
// One step of the shown money towards the new; true once they match.
bool shop_money_roll(uint32_t ctx);
void shop_money_store(uint32_t ctx);
void shop_money_settle(uint32_t ctx);

// ---- buying the level looked at ----
void shop_buy_dispatch(uint32_t ctx);
uint16_t shop_buy_handler(uint32_t ctx);
void shop_buy_part(uint32_t ctx, uint32_t list);
void shop_buy_upgrade(uint32_t ctx, uint32_t index);
void shop_buy_colour(uint32_t ctx);
// The level a player holds of a list kind.
uint8_t shop_list_level(uint32_t kind, uint32_t player);
void shop_purchases_final(uint32_t player);

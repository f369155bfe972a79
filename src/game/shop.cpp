// The shop between championship races: the unlock events that open its lists and
// levels as the championship goes on, the money arithmetic on eight BCD digits, and
// buying a level by the kind of its record. The screen itself and its panels are not
// converted yet.
#include "game/shop.h"

#include "cartridge/rom.h"
#include "game/platform.h"
#include "game/shop_measured.h"
#include "game/shop_ram.h"
#include "game/text.h"

using namespace shop_ram;
using namespace shop_measured;

namespace {

constexpr uint32_t k_digits = 8;
constexpr uint32_t k_roll_steps_max = 16;   // a nibble reaches any other in at most 15 steps

// The unlock entry of track t at the championship's level, or 0 when that track has
// none: no flag, a track past the 47 or a level past the three with tables, or an
// entry past the table (a cursor restored from a bad game memory).
uint32_t unlock_entry(unsigned track) {
  unsigned level = (game_mode & k_mode_level) >> 8;
  if (level > 2 || track >= k_tracks) return 0;
  if (rom_byte(zorvek_rom(k_unlock_flags[level]) + track) == 0) return 0;
  uint32_t offset = k_unlock_level_start[level] + shop_cursor;
  if (k_unlock_entries + offset + k_unlock_entry_bytes > k_greeting_default) return 0;
  return zorvek_rom(k_unlock_entries) + offset;
}

unsigned digit(uint32_t v, uint32_t i) { return (v >> (4 * i)) & 0xF; }

uint32_t record_address(const ShopPanel& p, uint32_t level) {
  uint32_t table = zorvek_rom(k_item_table);
  uint16_t r0 = rom_word(table + 2 * (p.list() & (k_lists - 1)));
  return (table & 0xFF0000) | uint16_t(uint16_t(table) + r0 + k_record_bytes * (level & 0x7F));
}

uint32_t level_price(const ShopPanel& p, uint32_t level) {
  uint16_t offset = rom_word(record_address(p, level) + k_record_price);
  uint32_t at = zorvek_rom(k_prices);
  at = (at & 0xFF0000) | uint16_t(uint16_t(at) + offset);
  return uint32_t(rom_word(at)) << 16 | rom_word((at & 0xFF0000) | uint16_t(uint16_t(at) + 2));
}

void fitted_text(const ShopPanel& p) {
  uint32_t at = zorvek_rom(k_fitted_text);
  type_text_switch_at(p.base, uint8_t(at >> 16), uint16_t(at));
}

// Buying: `value` into the byte at `byte_at` for the price of the level looked at,
// after refunding `refund_level` when the byte marks a purchase of this visit.
void buy(const ShopPanel& p, uint32_t byte_at, uint8_t value, bool refund, uint32_t refund_level) {
  shop_money_take(p.base);
  if (refund) shop_money_after_refund(p.base, refund_level);
  if (!shop_item_affordable(p.base)) {
    p.sound() = k_sound_error;
    p.price_flash() = k_price_flash;
    // The refund goes again: the money shown is what it was.
    p.money_target() = uint32_t(p.money_shown());
    return;
  }
  p.sound() = k_sound_confirm;
  fitted_text(p);
  g_ram[byte_at] = uint8_t(value | k_bought_now);
  shop_money_after_price(p.base);
  p.flags() = uint8_t(p.flags() | k_roll_pending);
}

}  // namespace

// ---- BCD money -------------------------------------------------------------------

uint32_t bcd_sub32(uint32_t a, uint32_t b) {
  uint32_t r = 0;
  int borrow = 0;
  for (uint32_t i = 0; i < k_digits; i++) {
    int d = int(digit(a, i)) - int(digit(b, i)) - borrow;
    borrow = d < 0;
    if (borrow) d += 10;
    r |= uint32_t(d & 0xF) << (4 * i);
  }
  return r;
}

uint32_t bcd_add32(uint32_t a, uint32_t b) {
  uint32_t r = 0;
  unsigned carry = 0;
  for (uint32_t i = 0; i < k_digits; i++) {
    unsigned d = digit(a, i) + digit(b, i) + carry;
    carry = d > 9;
    if (carry) d -= 10;
    r |= (d & 0xF) << (4 * i);
  }
  return r;
}

// ---- unlock events -----------------------------------------------------------------

// The console added 1 to the word at $036E + n, so a counter at 255 carried into the
// next list's and the sixteenth into the name after it; a counter here stops at 255.
void result_tally_at(unsigned track) {
  uint32_t entry = unlock_entry(track);
  if (entry == 0) return;
  uint16_t n = rom_word(entry + 2);
  if (n >= k_lists) return;
  if (unlock_counter(n) != 0xFF) unlock_counter(n) = uint8_t(unlock_counter(n) + 1);
}

void result_slot_step_at(unsigned track) {
  if (unlock_entry(track) != 0) shop_cursor = uint16_t(shop_cursor + k_unlock_entry_bytes);
}

void result_tally() { result_tally_at(current_track); }
void result_slot_step() { result_slot_step_at(current_track); }

uint32_t shop_greeting() {
  uint32_t entry = unlock_entry(current_track);
  if (entry == 0) return zorvek_rom(k_greeting_default);
  return (entry & 0xFF0000) | rom_word(entry);
}

// ---- money -------------------------------------------------------------------------

uint32_t shop_item_price(uint32_t ctx) {
  ShopPanel p{ctx};
  return level_price(p, p.level());
}

bool shop_item_affordable(uint32_t ctx) { return ShopPanel{ctx}.money_target() >= shop_item_price(ctx); }

void shop_money_take(uint32_t ctx) {
  ShopPanel p{ctx};
  uint32_t money = uint32_t(p.player().money_hi()) << 16 | p.player().money_lo();
  p.money_shown() = money;
  p.money_target() = money;
}

void shop_money_after_price(uint32_t ctx) {
  ShopPanel p{ctx};
  p.money_target() = bcd_sub32(p.money_target(), shop_item_price(ctx));
}

void shop_money_after_refund(uint32_t ctx, uint32_t level) {
  ShopPanel p{ctx};
  p.money_target() = bcd_add32(p.money_target(), level_price(p, level));
}

// One refresh of the roll: from the highest digit down, each digit that differs from
// the target's turns one step towards it.
bool shop_money_roll(uint32_t ctx) {
  ShopPanel p{ctx};
  uint32_t shown = p.money_shown(), target = p.money_target();
  for (uint32_t i = 0; i < k_digits; i++) {
    unsigned s = digit(shown, i), t = digit(target, i);
    if (s == t) continue;
    s = s < t ? s + 1 : s - 1;
    shown = (shown & ~(0xFu << (4 * i))) | s << (4 * i);
  }
  p.money_shown() = shown;
  return shown == target;
}

void shop_money_store(uint32_t ctx) {
  ShopPanel p{ctx};
  uint32_t money = p.money_target();
  p.player().money_lo() = uint16_t(money);
  p.player().money_hi() = uint16_t(money >> 16);
  p.flags() = uint8_t(p.flags() & ~k_roll_pending);
}

// Rolls the shown money to the new value (one step a refresh, waiting between), then
// keeps it in the player's record.
void shop_money_settle(uint32_t ctx) {
  ShopPanel p{ctx};
  if (!(p.flags() & k_roll_pending)) return;
  for (uint32_t step = 0; step < k_roll_steps_max && !shop_money_roll(ctx); step++) platform_wait_vblank();
  shop_money_store(ctx);
}

// ---- buying ------------------------------------------------------------------------

void shop_buy_part(uint32_t ctx, uint32_t list) {
  ShopPanel p{ctx};
  RamByte b = p.part(list);
  uint8_t k = uint8_t(p.level() & 0x7F);
  if ((b & 0x7F) == k) {
    p.sound() = k_sound_click;
    fitted_text(p);
    return;
  }
  buy(p, b.index, k, (b & k_bought_now) != 0, b & 0x7F);
}

void shop_buy_upgrade(uint32_t ctx, uint32_t index) {
  ShopPanel p{ctx};
  RamByte u = p.part(index);
  uint8_t k = uint8_t(p.level() & 0x7F);
  if ((u & 0x7F) == k + 1) {
    p.sound() = k_sound_click;
    fitted_text(p);
    return;
  }
  uint8_t before = uint8_t(u - 1);
  buy(p, u.index, uint8_t(k + 1), u != 0 && (before & k_bought_now), before & 0x7F);
}

void shop_buy_colour(uint32_t ctx) {
  ShopPanel p{ctx};
  p.choice() = uint8_t(p.level());
  p.sound() = k_sound_confirm;
}

uint16_t shop_buy_handler(uint32_t ctx) {
  ShopPanel p{ctx};
  return rom_word(record_address(p, p.level()) + k_record_kind);
}

void shop_buy_dispatch(uint32_t ctx) {
  uint16_t kind = shop_buy_handler(ctx);
  uint32_t handler = zorvek_rom_us(k_kind_bank | kind);
  for (uint32_t i = 0; i < 5; i++) {
    if (handler == k_kind_parts[i]) return shop_buy_part(ctx, i);
    if (handler == k_kind_upgrades[i]) return shop_buy_upgrade(ctx, k_upgrade_first_list + i);
  }
  if (handler == k_kind_choice) return shop_buy_colour(ctx);
  port_fatalf("$80:%04X: a shop item kind past its table", kind);
}

// Kinds 0-5 count from the choice byte, one more than the byte; kinds 6-8 are the first
// three upgrade bytes as they are, kind 9 the last one and any other the fourth.
uint8_t shop_list_level(uint32_t kind, uint32_t player) {
  ChampPlayer p{player ? champ2.base : champ1.base};
  auto byte = [&](uint32_t k) { return uint8_t(RamByte{p.base + k_choice_offset + k}); };
  if (kind <= 5) return uint8_t(byte(kind) + 1);
  switch (kind) {
    case 6: return byte(6);
    case 7: return byte(7);
    case 8: return byte(8);
    case 9: return byte(10);
    default: return byte(9);
  }
}

// Leaving the shop makes this visit's purchases final.
void shop_purchases_final(uint32_t player) {
  ChampPlayer p{player ? champ2.base : champ1.base};
  for (uint32_t k = 1; k <= k_part_bytes; k++) {
    RamByte b{p.base + k_choice_offset + k};
    b = uint8_t(b & ~k_bought_now);
  }
}

// Not converted yet: reaching one of these ends the run with a message naming it.

void shop_screen() { platform_unported("shop_screen"); }
void shop_panel_frame(uint16_t) { platform_unported("shop_panel_frame"); }

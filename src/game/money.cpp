#include "game/money.h"

#include <initializer_list>

#include "cartridge/rom.h"
#include "game/boot_ram.h"
#include "game/password_measured.h"
#include "game/platform.h"
#include "host/game_memory.h"

using namespace boot_ram;

namespace {

constexpr uint32_t k_prizes = 0x84A2B3;        // per finishing place 0..9
constexpr uint32_t k_bonus_awards = 0x84A2DB;  // per bonus bit, bit 0 first
constexpr uint16_t k_skip_bonus_lo = 0x5000;   // 75,000 a skipped track
constexpr uint16_t k_skip_bonus_hi = 0x0007;

// Adds eight BCD digits (two words, low first) to the money at `money`. The money line
// shows eight digits: an amount past 99,999,999 stays at 99,999,999 rather than
// wrapping round to almost nothing, so no carry ever leaves the top digit.
unsigned add_money(uint32_t money, uint16_t lo, uint16_t hi, unsigned carry) {
  unsigned c = 0;
  uint16_t new_lo = adc_decimal16(ram_rd16(money), lo, carry, &c);
  uint16_t new_hi = adc_decimal16(ram_rd16(money + 2), hi, c, &c);
  if (c) {
    new_lo = 0x9999;
    new_hi = 0x9999;
  }
  ram_wr16(money, new_lo);
  ram_wr16(money + 2, new_hi);
  return 0;
}

unsigned add_award(uint32_t money, uint32_t table_entry, unsigned carry) {
  return add_money(money, rom_word(table_entry), rom_word(table_entry + 2), carry);
}

}  // namespace

uint16_t adc_decimal16(uint16_t a, uint16_t b, unsigned carry_in, unsigned* carry_out) {
  uint32_t sum = carry_in & 1;
  uint32_t result = 0;
  for (unsigned shift = 0; shift < 16; shift += 4) {
    uint32_t digit = ((a >> shift) & 0xF) + ((b >> shift) & 0xF) + sum;
    sum = 0;
    if (digit > 9) {
      digit += 6;
      sum = 1;
    }
    result |= (digit & 0xF) << shift;
  }
  if (carry_out) *carry_out = sum;
  return uint16_t(result);
}

void prize_one(uint32_t place, uint32_t money, uint32_t bonus, unsigned carry, unsigned* out) {
  uint16_t where = ram_rd16(place);
  if (where & k_place_out) {
    if (out) *out = carry;
    return;
  }
  carry = add_award(money, k_prizes + 4u * where, carry);
  // The bonus bits are consumed lowest first, one place a step, so the word ends at 0.
  for (uint32_t bit = 0; ram_rd16(bonus) != 0; bit++) {
    uint16_t bits = ram_rd16(bonus);
    if (bits & 1) carry = add_award(money, k_bonus_awards + 4u * bit, carry);
    ram_wr16(bonus, uint16_t(bits >> 1));
  }
  if (out) *out = carry;
}

void prize_money_award(unsigned carry, unsigned* out) {
  prize_one(champ1.place().index, champ1.money_lo().index, champ1.bonus().index, carry, &carry);
  prize_one(champ2.place().index, champ2.money_lo().index, champ2.bonus().index, carry, &carry);
  if (out) *out = carry;
}

void money_skip_bonus(unsigned* out) {
  if (!(game_mode & k_mode_later_system)) return;
  unsigned carry = add_money(champ1.money_lo().index, k_skip_bonus_lo, k_skip_bonus_hi, 0);
  champ2.money_lo() = champ1.money_lo();
  champ2.money_hi() = champ1.money_hi();
  if (out) *out = carry;
}

// ---- money as whole thousands, for passwords ----------------------------------------

namespace {

constexpr unsigned k_bcd5_digits = 5;

uint16_t power_of_ten(unsigned k) { return rom_word(zorvek_rom(password_measured::k_powers) + 2 * k); }

}  // namespace

uint32_t money_shift_down12(uint32_t bcd) { return bcd >> 12; }
uint32_t money_shift_up12(uint32_t bcd5) { return (bcd5 & 0xFFFFF) << 12; }

unsigned bcd_digit_take(uint32_t* bcd) {
  unsigned digit = *bcd & 15;
  *bcd >>= 4;
  return digit;
}

// Money past 65,535 thousands would wrap to a small sum: it is held at the most a
// password carries, so showing one never takes money away beyond the last three digits.
uint16_t bcd_to_binary(uint32_t bcd5) {
  uint32_t sum = 0;
  for (unsigned k = 0; k < k_bcd5_digits; k++) sum += bcd_digit_take(&bcd5) * uint32_t(power_of_ten(k));
  return uint16_t(sum > 0xFFFF ? 0xFFFF : sum);
}

uint32_t binary_to_bcd5(uint16_t value) {
  uint32_t bcd = 0;
  for (unsigned k = k_bcd5_digits; k-- > 0;) {
    uint16_t power = power_of_ten(k);
    unsigned digit = 0;
    while (value >= power) {
      // A power of 0 (or 1 where 10,000 should be) would count for ever.
      if (++digit > 15 || power == 0) port_fatal("$8A:CABA: the powers of ten are not 1, 10, 100, 1000, 10000");
      value = uint16_t(value - power);
    }
    bcd = bcd << 4 | digit;
  }
  return bcd;
}

void money_from_bcd() {
  for (const ChampPlayer& p : {champ1, champ2}) {
    uint32_t bcd = uint32_t(p.money_hi()) << 16 | p.money_lo();
    p.money_lo() = bcd_to_binary(money_shift_down12(bcd));
    p.money_hi() = 0;
  }
}

void money_to_bcd() {
  for (const ChampPlayer& p : {champ1, champ2}) {
    uint32_t bcd = money_shift_up12(binary_to_bcd5(p.money_lo()));
    p.money_lo() = uint16_t(bcd);
    p.money_hi() = uint16_t(bcd >> 16);
  }
}

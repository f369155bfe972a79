// The track objects: what a car's row holds when the car passes it. Solids cost speed
// and damage, bumps shake the car, prizes change money, nitro and fuel, and zone marks
// tell the race where the pits, the repair strip and the boost pads lie.
#include "game/objects.h"

#include <initializer_list>

#include "cartridge/rom.h"
#include "game/money.h"
#include "game/objects_measured.h"
#include "game/objects_ram.h"
#include "game/player.h"
#include "game/rng.h"
#include "game/sound.h"
#include "game/track_tables.h"

using namespace objects_measured;
using namespace objects_ram;

namespace {

inline int16_t s16(int32_t v) { return int16_t(uint16_t(v)); }

PlayerRecord record_of(uint32_t car) { return PlayerRecord{car}; }

uint32_t row_at() { return track_ram::k_rows + object_row; }
// The row's first byte is signed and counts steps of 16: $F8 is -8, so x is -128.
int16_t row_x() { return int16_t(int8_t(ram_rd8(row_at())) * 16); }
uint8_t row_flags() { return ram_rd8(row_at() + 2); }

// The sign of d picks the limit, and only the lower one is inclusive: with -16 and 16, -16 is
// inside and 16 is outside.
bool within(int16_t d, int16_t below, int16_t above) { return d < 0 ? d >= below : d < above; }

// The lateral and the height test of a kind's reach, with x in $0128 and the object's
// height in $012A.
bool touches(uint32_t car, uint8_t kind, int16_t x) {
  TrackBounds reach = track_entry_bounds(kind, 0);
  TrackBounds span = track_entry_span(kind);
  int16_t d = s16(x - int16_t(record_of(car).lateral_word()));
  int16_t v = s16(int16_t(object_height) - int16_t(car_height));
  return within(d, reach.left, reach.right) && within(v, span.left, span.right);
}

void object_sound(uint32_t car, uint16_t sound) { sound_request_cooldown(car, sound, sound_volume, k_object_sound_wait); }

// A prize within reach is taken: the row is emptied so nobody takes it twice.
bool prize_taken(uint32_t car, uint8_t kind) {
  if (!track_object_in_reach(car, kind)) return false;
  // Done only after the reach test, which reads x from this row. The write clears x and the byte
  // after it, not the flags at +2.
  ram_wr16(row_at(), 0);
  object_sound(car, k_sound_prize);
  record_of(car).car_colours() = k_prize_colours;
  return true;
}

void nitro_up(PlayerRecord r) {
  // At ten the count stays, though the prize is still used up and its message requested.
  if (r.nitro_count() < k_nitro_most) r.nitro_count() = uint8_t(r.nitro_count() + 1);
}

uint32_t money_of() { return k_money + money_offset; }

}  // namespace

TrackBounds track_entry_span(uint8_t kind) {
  // Four bytes per kind: kind 3 has its lower limit at +12 and its upper one at +14.
  return TrackBounds{int16_t(rom_word(k_object_heights + 4u * kind)), int16_t(rom_word(k_object_heights + 4u * kind + 2))};
}

// Adds four digits at a time, the low word's carry going into the high word: 9000 + 4000 leaves
// 3000 with a carry, so the pair reads 0001 3000.
void bcd_add4(uint32_t money, uint32_t amount) {
  unsigned c = 0;
  uint16_t lo = adc_decimal16(ram_rd16(money), uint16_t(amount), 0, &c);
  uint16_t hi = adc_decimal16(ram_rd16(money + 2), uint16_t(amount >> 16), c, &c);
  // Eight digits on the money line: past 99,999,999 it stays there.
  if (c) lo = hi = 0x9999;
  ram_wr16(money, lo);
  ram_wr16(money + 2, hi);
}

void car_message_request(uint32_t record, uint16_t message) { message_request(record_of(record).message().index, message); }

void track_object_run(uint32_t car, uint8_t kind) {
  // Kind 0 is an empty row: there is no handler below the table.
  if (kind == 0) return;
  // The table starts at kind 1, so kind 1 reads offset 0 and kind 3 offset 4. A word that matches
  // no case below does nothing.
  uint16_t h = track_tables::handler_usa(k_bank_83, rom_word(k_object_handlers + 2u * kind - 2));
  switch (h) {
    case k_object_solid:
      // touches reads object_height, so it is set before the hit test; a solid stands at height 0.
      object_height = 0;
      object_x = uint16_t(row_x());
      if (!(row_flags() & k_row_side_mode)) track_object_hit(car, kind, row_x());
      break;
    case k_object_bump: track_object_bump(car, kind); break;
    case k_object_money: track_object_money(car, kind); break;
    case k_object_nitro: track_object_count(car, kind); break;
    case k_object_random: track_object_random(car, kind); break;
    case k_object_sides: track_object_test_sides(car, kind); break;
    case k_object_zone1: car_set_53(car, 1); break;
    case k_object_zone2: car_set_53(car, 2); break;
    case k_object_zone3: car_set_53(car, 3); break;
    case k_object_zone_clear: car_clear_53(car); break;
    case k_object_mark: car_object_mark(car); break;
    case k_object_stop: car_object_stop(car); break;
    default: break;
  }
}

unsigned track_object_hit(uint32_t car, uint8_t kind, int16_t x) {
  if (int16_t(no_hits) < 0) return 0;
  if (!touches(car, kind, x)) return 0;
  PlayerRecord r = record_of(car);
  r.bonus_bits() = uint8_t(r.bonus_bits() & ~k_bonus_clean);
  object_sound(car, k_sound_hit);
  if (int16_t(race_switches) >= 0) {
    // Half the speed times the factor, over 32768: speed 4096 and factor 256 give 2048 * 256 >> 15
    // = 16. The sum stops at $FFFF instead of wrapping.
    uint32_t harm = (uint32_t(r.speed_at_0f() >> 1) * damage_factor) >> 15;
    uint32_t damage = r.damage() + harm;
    r.damage() = uint16_t(damage > 0xFFFF ? 0xFFFF : damage);
  }
  if (int16_t(r.speed_word()) >= 96 && r.hit_state() == 0) r.hit_state() = x < 0 ? 2 : 3;
  r.slide() = x < 0 ? k_slide_right : k_slide_left;
  // Halved last, so the damage and the threshold above use the speed at the touch.
  r.speed32() = uint32_t(r.speed32()) >> 1;
  return 1;
}

unsigned track_object_test(uint32_t car, uint8_t kind, int16_t x) {
  object_x = uint16_t(x);
  return track_object_hit(car, kind, x);
}

void track_object_test_sides(uint32_t car, uint8_t kind) {
  int16_t x = row_x();
  object_height = 0;
  // Bits 4 and 5 of the flags choose the places tested. With x = 32, mode 0 tries 32, -32, -160
  // and 160.
  switch ((row_flags() >> 4) & 3) {
    case 0:
      // The first of the four places that touches is the one hit.
      for (int16_t at : {x, s16(-x), s16(-x - 128), s16(x + 128)})
        if (track_object_test(car, kind, at)) break;
      break;
    case 1:
      // Both sides are tested whatever the first gives, so a car touching both is hit twice.
      track_object_test(car, kind, x);
      track_object_test(car, kind, s16(-x));
      break;
    case 2: object_x = uint16_t(x + 128); break;
    default: break;
  }
}

bool track_object_in_reach(uint32_t car, uint8_t kind) {
  object_x = uint16_t(row_x());
  // The flags' high four bits give the height in steps of 8: $50 gives 40.
  object_height = uint16_t((row_flags() >> 4) * 8);
  return touches(car, kind, row_x());
}

void track_object_bump(uint32_t car, uint8_t kind) {
  PlayerRecord r = record_of(car);
  // A car already in a hit state is left alone, so a shake is not restarted.
  if (!track_object_in_reach(car, kind) || r.hit_state() != 0) return;
  r.bump_time() = 8;
  r.hit_state() = 6;
  object_sound(car, k_sound_bump);
}

void track_object_money(uint32_t car, uint8_t kind) {
  if (!prize_taken(car, kind)) return;
  bcd_add4(money_of(), k_bcd_4000);
  car_message_request(car, k_message_money_4000);
}

void track_object_count(uint32_t car, uint8_t kind) {
  if (!prize_taken(car, kind)) return;
  nitro_up(record_of(car));
  car_message_request(car, k_message_nitro);
}

void track_object_random(uint32_t car, uint8_t kind) {
  if (!prize_taken(car, kind)) return;
  PlayerRecord r = record_of(car);
  uint16_t value = uint16_t(rng_next_long());
  // The mask leaves an even offset from 0 to 30, one of sixteen words: $1237 gives $16, the
  // twelfth.
  uint16_t h = track_tables::handler_usa(k_bank_83, rom_word(k_random_prizes + (value & k_random_mask)));
  uint16_t message = k_message_other;
  switch (h) {
    case k_prize_nitro: nitro_up(r); message = k_message_nitro; break;
    case k_prize_money_4000: bcd_add4(money_of(), k_bcd_4000); message = k_message_money_4000; break;
    case k_prize_money_10000: bcd_add4(money_of(), k_bcd_10000); message = k_message_money_10000; break;
    case k_prize_money_1000: bcd_add4(money_of(), k_bcd_1000); message = k_message_money_1000; break;
    case k_prize_fuel: r.fuel() = k_fuel_full; message = k_message_fuel; break;
    case k_prize_repair: r.damage() = 0; message = k_message_repair; break;
    default: r.prize_0248() = k_prize_0248; break;
  }
  car_message_request(car, message);
}

void car_set_53(uint32_t car, uint8_t zone) {
  PlayerRecord r = record_of(car);
  r.zone() = zone;
  car_object_mark(car);
}

void car_clear_53(uint32_t car) { record_of(car).zone() = 0; }

void car_object_mark(uint32_t car) {
  PlayerRecord r = record_of(car);
  // Stores the raw x byte, not the value times 16, and the whole flags byte as the width. The zone
  // itself is left as it was.
  r.zone_at() = ram_rd8(row_at());
  r.zone_width() = row_flags();
}

void car_object_stop(uint32_t car) {
  PlayerRecord r = record_of(car);
  // A car already spinning keeps its target row and zone.
  if (r.flags() & k_record_spinning) return;
  r.zone() = 4;
  r.zone_at() = ram_rd8(row_at());
  r.zone_width() = 0;
  // The two bytes at +2 are read here as one word, where other kinds take the first as flags.
  r.spin_row() = ram_rd16(row_at() + 2);
}

// The road's sideways shift under the car, every frame: the shift interpolated at the
// car, the edge handler and the shift handler the current segment names, and the curve
// scroll shared out over the frame's refreshes. The handlers work on records of a
// player's game-memory words, so the split race's second view runs the same code.
#include "cartridge/rom.h"
#include "game/coproc.h"
#include "game/track.h"
#include "game/track_tables.h"

using namespace track_tables;

namespace {

// A row flagged $8001 (and not $8002) is a taken fork's jump row.
constexpr uint16_t k_fork_flags = 0x8002;
constexpr uint16_t k_fork_jump_row = 0x8000;

inline int16_t s16(int32_t v) { return int16_t(uint16_t(v)); }
inline int16_t word_at(uint32_t at) { return int16_t(ram_rd16(at)); }
inline uint16_t high_of(uint32_t v) { return uint16_t(v >> 16); }

// The chip's signed 16 x 16 product.
int32_t mul(int32_t a, int32_t b) { return coproc_multiply(uint16_t(a), uint16_t(b)); }

uint16_t ring_i() { return shift_index; }
uint16_t fraction_f() { return shift_fraction; }
// What is left of the car's row: ((-f - $8000) mod 2^16) / 2.
uint16_t rest_r() { return uint16_t(uint16_t(-int32_t(fraction_f()) - 0x8000) >> 1); }

// A ring array interpolated at the car.
int16_t at_car(uint32_t array) {
  int16_t a0 = word_at(array + ring_i()), a1 = word_at(array + ring_i() + 2u);
  return s16(a0 + (mul((a1 - a0) * 2, fraction_f()) >> 16));
}

// A record's fields as game-memory words.
struct ShiftFields {
  RamWord curve_fix;
  RamDword fork_field;
  RamWord fork_high;
  RamDword shift, shift_last;
  RamWord fork_word, curve_scroll;
  RamDword lateral, lateral_copy;
  RamWord lateral_word;
};
ShiftFields fields(const ShiftRecord& r) {
  return ShiftFields{RamWord{r.curve_fix},     RamDword{r.fork_field},  RamWord{r.fork_field + 2},
                     RamDword{r.shift},        RamDword{r.shift_last},  RamWord{r.fork_word},
                     RamWord{r.curve_scroll},  RamDword{r.lateral},     RamDword{r.lateral_copy},
                     RamWord{r.lateral_word}};
}

// The shift's change since last frame, as the amount the lateral value follows.
uint32_t shift_change(const ShiftFields& f) { return uint32_t(f.shift) - uint32_t(f.shift_last); }

void shift_handler_run(uint16_t handler) {
  switch (handler) {
    case k_shift_commit: race_scroll_commit(); return;
    case k_shift_edge: road_edge_shift_for(road_edge_rec1); return;
    case k_shift_by_place: road_shift_by_place(); return;
    case k_shift_settle:
      if ((player1.row() & ring_index_mask) < 24)
        road_shift_settle_for(shift1);
      else
        road_shift_apply_for(shift1);
      return;
    case k_shift_apply: road_shift_apply_for(shift1); return;
    default: return;
  }
}

}  // namespace

void road_shift_offset() {
  PlayerRecord p = player1;
  uint16_t i = ring_entry(p.row());
  uint16_t f = uint16_t((p.row_fraction() << 7) & 0x7F80);
  shift_index = i;
  shift_fraction = f;
  int16_t s0 = word_at(ring_shift + i), s1 = word_at(ring_shift + i + 2u);
  int32_t product = mul((s1 - s0) * 2, f);
  int16_t whole = s16((product >> 16) + s0);
  if (whole > 0) whole = s16(whole - 1);
  shift_under_car32 = uint32_t(uint16_t(whole)) << 16 | uint16_t(product);
}

void road_shift_frame() {
  road_shift_offset();
  switch (handler_usa(k_bank_82, rom_word(k_edge_handlers + edge_selector))) {
    case k_edge_clear: race_clear_0242_0208(); break;
    case k_edge_sides: road_edges_side_for(road_edge_rec1); break;
    default: break;
  }
  uint32_t before = shift_under_car32;
  shift_handler_run(handler_usa(k_bank_82, rom_word(k_shift_handlers + shift_selector)));
  shift_last = before;

  // The curve swept this frame is shared out over the refreshes it took.
  player1.curve_scroll_kept() = curve_scroll;
  int16_t c = int16_t(curve_scroll);
  uint8_t n = refreshes_last_frame.lo();
  if (n == 0)
    curve_scroll = c >= 0 ? 1 : 0xFFFF;
  else
    curve_scroll = uint16_t(-int32_t(c) / n);
}

void road_shift_front(const ShiftRecord& rec) {
  ShiftFields f = fields(rec);
  fix_before = f.curve_fix;
  uint16_t i = ring_i();
  int16_t s0 = word_at(rec.ring_shift + i), s1 = word_at(rec.ring_shift + i + 2u), s2 = word_at(rec.ring_shift + i + 4u);
  // On a taken fork's jump row the shift's next change is the road's own sideways step
  // less the curve's.
  int32_t g = (ram_rd16(rec.ring_flags + i) & k_fork_flags) == k_fork_jump_row
                  ? (s1 - s0) - int8_t(ram_rd8(rec.curve_next_hi + i))
                  : s2 - s1;
  uint32_t front = uint32_t(mul((s1 - s0) * 4, rest_r())) + uint32_t(mul(g * 2, fraction_f()));
  front_value = front;
  f.fork_field = uint32_t(0) - front;
  shift_behind = uint16_t(-int32_t(high_of(f.shift)));
}

void road_shift_move(const ShiftRecord& rec) {
  ShiftFields f = fields(rec);
  f.curve_scroll = uint16_t(f.curve_scroll + fix_before - f.curve_fix);
  f.lateral = uint32_t(f.lateral) - uint32_t(shift_amount);
  f.lateral_copy = f.lateral;
  f.shift = uint32_t(f.shift) + uint32_t(f.lateral);
}

void road_shift_apply_for(const ShiftRecord& rec) {
  ShiftFields f = fields(rec);
  road_shift_front(rec);
  if (int16_t(f.fork_word) < 0) {
    shift_amount = shift_change(f);
  } else {
    shift_amount = 0;
    f.fork_high = 0;
  }
  road_shift_move(rec);
}

void road_shift_apply() { road_shift_apply_for(shift1); }

// While the lateral value still lies short of the shift it follows only a part of the
// shift's change, the more the nearer it is; once it has come up to the shift the fork
// word's bit 15 marks it and it follows the whole change.
void road_shift_settle_for(const ShiftRecord& rec) {
  ShiftFields f = fields(rec);
  road_shift_front(rec);
  int16_t d = int16_t(f.lateral_word);
  int16_t b = int16_t(shift_behind);
  bool follow_none = false, follow_all = false;
  uint16_t v = 0;
  if ((d < 0) != (b < 0)) {
    follow_none = true;
  } else if ((s16(d - b) < 0) != (d < 0)) {
    if (d < 0) d = s16(-d);
    if (b < 0) b = s16(-b);
    shift_behind = uint16_t(b);
    uint16_t half = uint16_t(uint16_t(b) >> 1);
    if (uint16_t(b) < 256)
      v = b == 0 ? 0xFFFF : uint16_t((int32_t(d) * 256) / b);
    else if (s16(d - half - 128) < 0)
      v = uint16_t(d - half + 128);
    else
      follow_all = true;
    if (!follow_all && int16_t(v) < 0) follow_none = true;
    if (!follow_all && !follow_none) {
      settle_factor = v;
      f.fork_high = uint16_t(mul(v, f.fork_high) >> 8);
      shift_amount = uint32_t(mul(v, uint16_t(high_of(f.shift) - high_of(f.shift_last)))) << 8;
    }
  } else {
    follow_all = true;
  }
  if (follow_none) {
    f.fork_high = 0;
    shift_amount = 0;
    f.fork_word = uint16_t(f.fork_word & 0x7FFF);
  }
  if (follow_all) {
    f.fork_word = uint16_t(f.fork_word | 0x8000);
    shift_amount = shift_change(f);
  }
  road_shift_move(rec);
}

void road_shift_settle() { road_shift_settle_for(shift1); }

// Every 32 rows the lateral value follows the shift (or not) as the fork word's bit 0
// says; on the other rows it settles, and bit 0 keeps what the settling decided.
void road_shift_by_place() {
  ShiftFields f = fields(shift1);
  if (player1.row().lo() & 0x20) {
    road_shift_front(shift1);
    if (f.fork_word & 1) {
      shift_amount = shift_change(f);
    } else {
      shift_amount = 0;
      f.fork_high = 0;
    }
    road_shift_move(shift1);
    return;
  }
  uint16_t kept = uint16_t(f.fork_word & 0x8000);
  road_shift_settle_for(shift1);
  uint16_t w = f.fork_word;
  f.fork_word = uint16_t((w & 0x7FFE) | (w >> 15) | kept);
}

void road_edges_side_for(const EdgeRecord& rec) {
  int16_t c = word_at(rec.shift_word);
  int16_t t = word_at(rec.lateral_high);
  int16_t left = at_car(rec.ring_left), right = at_car(rec.ring_right);
  edge_left_gap = uint16_t(c - left);
  edge_right_gap = uint16_t(c - right);
  RamWord main{rec.edge_main}, slope{rec.edge_slope};
  if (s16(c - left + t - 1) < 0 || s16(right - t - c) < 0) {
    main = 0;
    slope = 0;
    edge_inside = 0;
    return;
  }
  main = uint16_t(-at_car(rec.ring_second));
  int16_t v0 = word_at(rec.ring_second + ring_i()), v1 = word_at(rec.ring_second + ring_i() + 2u);
  uint32_t sum = uint32_t(mul(word_at(rec.slope_a) * 4, rest_r())) + uint32_t(mul((v1 - v0) * 2, fraction_f()));
  slope = uint16_t(-int32_t(uint16_t(sum >> 8)));
  edge_inside = 1;
}

void road_edge_shift_for(const EdgeRecord& rec) {
  RamDword field{rec.fork_field};
  if (edge_inside == 1) {
    int16_t s0 = word_at(rec.ring_shift + ring_i()), s1 = word_at(rec.ring_shift + ring_i() + 2u);
    uint32_t sum = uint32_t(mul(word_at(rec.slope_b) * 4, rest_r())) + uint32_t(mul((s1 - s0) * 2, fraction_f()));
    field = uint32_t(uint16_t(-int32_t(high_of(sum)))) << 16;
    ram_wr16(rec.cleared_a, 0);
    ram_wr16(rec.cleared_b, 0);
  } else if (edge_inside == 0) {
    RamDword lateral{rec.lateral}, copy{rec.lateral_copy}, shift{rec.shift};
    field = 0;
    copy = lateral;
    shift = uint32_t(shift) + uint32_t(lateral);
  }
}

void race_scroll_commit() {
  PlayerRecord p = player1;
  scroll_rest = 0;
  p.fork_field() = 0;
  p.lateral_copy() = p.lateral();
  shift_under_car32 = uint32_t(shift_under_car32) + uint32_t(p.lateral());
}

void race_clear_0242_0208() {
  player1.road_offset() = 0;
  player1.edge_slope() = 0;
}

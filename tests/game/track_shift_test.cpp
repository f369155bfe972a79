// The road shift under the car, worked by hand: the shift at the car, the front step,
// follow and settle, the place step, the edges, the handlers the segment names and the
// curve scroll shared out over the frame's refreshes.
#include <gtest/gtest.h>

#include "game/track.h"
#include "game/track_ram.h"
#include "support/cartridge_fixture.h"

namespace {

using namespace track_ram;

class RoadShift : public CartridgeTest {
 protected:
  // The car a half row into row 0: i = 0, f = $4000, r = $2000.
  void half_row() {
    player1.row() = 0;
    player1.row_fraction() = 0x80;
    shift_index = 0;
    shift_fraction = 0x4000;
  }
  static void shifts(int16_t s0, int16_t s1, int16_t s2) {
    ram_wr16(ring_shift, uint16_t(s0));
    ram_wr16(ring_shift + 2, uint16_t(s1));
    ram_wr16(ring_shift + 4, uint16_t(s2));
  }
  static void both(uint32_t array, int16_t a, int16_t b) {
    ram_wr16(array, uint16_t(a));
    ram_wr16(array + 2, uint16_t(b));
  }
  static uint32_t d32(uint32_t at) { return RamDword{at}; }
};

// (200 - 100) x 2 x $4000 = $320000: 50 + 100 = 150, less 1 when positive.
TEST_F(RoadShift, ShiftAtTheCar) {
  struct Case { uint8_t fraction; int16_t s0, s1; uint32_t at_car; };
  const Case k_cases[] = {{0x80, 100, 200, 0x00950000}, {0x80, -100, -300, 0xFF380000},
                          {0x00, 0, 0, 0},              {0x00, 5, 9, 0x00040000},
                          {0x40, 0, 3, 0x0000C000}};
  for (const Case& c : k_cases) {
    player1.row() = 0;
    player1.row_fraction() = c.fraction;
    shifts(c.s0, c.s1, 0);
    road_shift_offset();
    EXPECT_EQ(d32(shift_under_car32.index), c.at_car) << c.s0 << " " << c.s1;
    EXPECT_EQ(shift_fraction, (c.fraction << 7) & 0x7F80);
  }
}

// s 100, 200, 260 and the shift under the car at 100: (100 x 4) x $2000 + (60 x 2) x $4000
// = $500000; on a fork's jump row g is 100 less the next curve word's high byte (5).
TEST_F(RoadShift, FrontStepByHand) {
  struct Case { uint16_t flags; uint32_t front; };
  for (const Case& c : {Case{0, 0x500000}, Case{0x8001, 0x618000}, Case{0x8002, 0x500000}}) {
    half_row();
    shifts(100, 200, 260);
    ram_wr16(ring_flags, c.flags);
    ram_wr16(ring_curve + 2, 0x0500);
    shift_under_car32 = 0x00640000;
    road_shift_front(shift1);
    EXPECT_EQ(uint32_t(front_value), c.front) << c.flags;
    EXPECT_EQ(uint32_t(player1.fork_field()), 0u - c.front) << c.flags;
    EXPECT_EQ(int16_t(shift_behind), -100);
  }
}

// Following the shift: the lateral value loses this frame's change of the shift
// ($64 - $5A rows) and the curve scroll corrects by the fork field's middle word.
TEST_F(RoadShift, ApplyFollowsWhileTheForkWordIsNegative) {
  for (bool taking : {true, false}) {
    half_row();
    shifts(100, 200, 260);
    shift_under_car32 = 0x00640000;
    shift_last = 0x005A0000;
    player1.lateral() = 0x00200000;
    player1.fork_field() = 0;
    fork_word = taking ? 0x8000 : 0;
    curve_scroll = 0;
    road_shift_apply_for(shift1);
    uint32_t lateral = taking ? 0x00160000 : 0x00200000;
    EXPECT_EQ(uint32_t(shift_amount), taking ? 0x000A0000u : 0u);
    EXPECT_EQ(uint32_t(player1.lateral()), lateral);
    EXPECT_EQ(uint32_t(player1.lateral_copy()), lateral);
    EXPECT_EQ(uint32_t(shift_under_car32), 0x00640000 + lateral);
    EXPECT_EQ(uint32_t(player1.fork_field()), taking ? 0xFFB00000u : 0u);
    EXPECT_EQ(curve_scroll, taking ? 0x5000 : 0);
  }
}

// Settling with the fork field's high word at -32 (front $200000 from s 0, 0, 64).
TEST_F(RoadShift, SettleByHand) {
  struct Case {
    const char* name;
    int16_t d, hi5, hi6;
    uint16_t fork_before;
    uint16_t fork_after, fork_high, factor, behind;
    uint32_t amount;
  };
  const Case k_cases[] = {
      {"short of the shift, b below 256", 50, -100, -90, 0x0000, 0x0000, 0xFFF0, 128, 100, 0xFFFB0000},
      {"past the shift", 150, -100, -90, 0x0000, 0x8000, 0xFFE0, 0, 100, 0xFF9C0000 - 0xFFA60000},
      {"other side", -50, -100, -90, 0x8000, 0x0000, 0x0000, 0, 100, 0},
      {"short, b of 256 or more", 100, -300, -290, 0x0000, 0x0000, 0xFFF6, 78, 300, 0xFFFCF400},
      {"close enough at b / 2 + 128", 280, -300, -290, 0x0000, 0x8000, 0xFFE0, 0, 300, 0xFED40000 - 0xFEDE0000},
      {"far short: v negative", 10, -600, -590, 0x8000, 0x0000, 0x0000, 0, 600, 0},
      {"both negative", -50, 100, 110, 0x0000, 0x0000, 0xFFF0, 128, 100, 0xFFFB0000},
  };
  for (const Case& c : k_cases) {
    half_row();
    shifts(0, 0, 64);
    player1.lateral_word() = uint16_t(c.d);
    shift_under_car32 = uint32_t(uint16_t(c.hi5)) << 16;
    shift_last = uint32_t(uint16_t(c.hi6)) << 16;
    fork_word = c.fork_before;
    settle_factor = 0;
    road_shift_settle_for(shift1);
    EXPECT_EQ(fork_word, c.fork_after) << c.name;
    EXPECT_EQ(ram_rd16(0x020C), c.fork_high) << c.name;
    EXPECT_EQ(settle_factor, c.factor) << c.name;
    EXPECT_EQ(shift_behind, c.behind) << c.name;
    EXPECT_EQ(uint32_t(shift_amount), c.amount) << c.name;
  }
}

// On rows with bit 5 the fork word's bit 0 says whether to follow; on the others the
// settle's bit 15 goes to bit 0 and bit 15 keeps its value.
TEST_F(RoadShift, ByPlace) {
  struct Case { uint16_t row; int16_t d; uint16_t fork_before, fork_after; uint32_t amount; };
  const Case k_cases[] = {{0x20, 0, 0x0001, 0x0001, 0x000A0000}, {0x20, 0, 0x8000, 0x8000, 0},
                          {0x10, 150, 0x0000, 0x0001, 0x000A0000}, {0x10, -50, 0x8001, 0x8000, 0}};
  for (const Case& c : k_cases) {
    half_row();
    player1.row() = c.row;
    shifts(0, 0, 64);
    player1.lateral_word() = uint16_t(c.d);
    shift_under_car32 = 0xFF9C0000;
    shift_last = 0xFF920000;
    fork_word = c.fork_before;
    road_shift_by_place();
    EXPECT_EQ(fork_word, c.fork_after) << c.row << " " << c.d;
    EXPECT_EQ(uint32_t(shift_amount), c.amount) << c.row << " " << c.d;
  }
}

// Limits -200 and 200, second values 10 and 30 (20 at the car): inside, $0242 = -20 and
// $0208 = -((slope x 4 x $2000 + 20 x 2 x $4000) >> 8).
TEST_F(RoadShift, EdgesBySide) {
  struct Case { int16_t c, t, slope, edge_main, edge_slope; uint16_t inside; };
  const Case k_cases[] = {{0, 0, 0, -20, -2560, 1}, {0, 0, 3, -20, -2944, 1}, {0, 300, 0, 0, 0, 0}, {-250, 0, 0, 0, 0, 0}};
  for (const Case& c : k_cases) {
    half_row();
    both(ring_left, -200, -200);
    both(ring_right, 200, 200);
    both(ring_second, 10, 30);
    shift_under_car = uint16_t(c.c);
    player1.lateral_copy_hi() = uint16_t(c.t);
    ram_wr16(0x1EF8, uint16_t(c.slope));
    player1.road_offset() = 0x1111;
    player1.edge_slope() = 0x1111;
    road_edges_side_for(road_edge_rec1);
    EXPECT_EQ(int16_t(player1.road_offset()), c.edge_main) << c.c << " " << c.t;
    EXPECT_EQ(int16_t(player1.edge_slope()), c.edge_slope) << c.c << " " << c.t;
    EXPECT_EQ(edge_inside, c.inside);
    EXPECT_EQ(int16_t(edge_left_gap), c.c + 200);
  }
}

TEST_F(RoadShift, EdgeShiftByState) {
  for (uint16_t state : {1, 0, 2}) {
    half_row();
    shifts(0, 64, 0);
    edge_inside = state;
    player1.fork_field() = 0x12345678;
    player1.lateral() = 0x00030000;
    player1.lateral_copy() = 0;
    shift_under_car32 = 0x00100000;
    scroll_rest = 0xFFFFFFFF;
    road_edge_shift_for(road_edge_rec1);
    uint32_t field = state == 1 ? 0xFFE00000 : state == 0 ? 0 : 0x12345678;
    EXPECT_EQ(uint32_t(player1.fork_field()), field) << state;
    EXPECT_EQ(uint32_t(scroll_rest), state == 1 ? 0u : 0xFFFFFFFFu) << state;
    EXPECT_EQ(uint32_t(player1.lateral_copy()), state == 0 ? 0x00030000u : 0u) << state;
    EXPECT_EQ(uint32_t(shift_under_car32), state == 0 ? 0x00130000u : 0x00100000u) << state;
  }
}

// The curve swept is shared out over the frame's refreshes, truncated toward zero; with
// no refresh counted it becomes 1 or -1 by its sign.
TEST_F(RoadShift, CurveScrollOverTheRefreshes) {
  struct Case { int16_t swept; uint8_t n; int16_t after; };
  const Case k_cases[] = {{100, 0, 1},  {0, 0, 1},   {-100, 0, -1}, {100, 1, -100}, {-7, 2, 3},
                          {7, 2, -3},   {100, 3, -33}, {-100, 3, 33}, {0, 3, 0}};
  for (const Case& c : k_cases) {
    curve_scroll = uint16_t(c.swept);
    refreshes_last_frame = uint16_t(0x0100 | c.n);
    road_shift_frame();
    EXPECT_EQ(int16_t(player1.curve_scroll_kept()), c.swept);
    EXPECT_EQ(int16_t(curve_scroll), c.after) << c.swept << " / " << int(c.n);
  }
}

// The test cartridge's handlers: kind byte 0 commits the scroll, 2 settles on the first
// 24 rows' worth of a 32-row stretch and follows after; edge byte 0 clears $0242/$0208,
// 2 measures the edges. $1EC2 keeps the shift as it stood before the shift handler.
TEST_F(RoadShift, HandlersTheSegmentNames) {
  half_row();
  shifts(100, 200, 0);
  player1.lateral() = 0x00050000;
  player1.fork_field() = 0x1234;
  scroll_rest = 0x5678;
  player1.road_offset() = 9;
  player1.edge_slope() = 9;
  segment_kind = 0;
  road_shift_frame();
  EXPECT_EQ(uint32_t(shift_last), 0x00950000u);
  EXPECT_EQ(uint32_t(shift_under_car32), 0x00950000u + 0x00050000u);
  EXPECT_EQ(uint32_t(player1.lateral_copy()), 0x00050000u);
  EXPECT_EQ(uint32_t(player1.fork_field()), 0u);
  EXPECT_EQ(uint32_t(scroll_rest), 0u);
  EXPECT_EQ(player1.road_offset(), 0);
  EXPECT_EQ(player1.edge_slope(), 0);

  // Kind 2 past the shift: settling sets bit 15 on row 10, following leaves it on row 30.
  for (uint16_t row : {10, 30}) {
    half_row();
    player1.row() = row;
    shifts(0, 0, 0);
    ram_wr16(ring_shift + ((row * 2) & 0x3E), 0);
    player1.lateral_word() = 150;
    fork_word = 0;
    segment_kind = 0x0202;   // edge byte 2: the limits, here wide open
    both(ring_left + ((row * 2) & 0x3E), -1000, -1000);
    both(ring_right + ((row * 2) & 0x3E), 1000, 1000);
    road_shift_frame();
    EXPECT_EQ(fork_word, row == 10 ? 0x8000 : 0) << row;
    EXPECT_EQ(edge_inside, 1) << row;
  }
}

}  // namespace

// The road coprocessor's operations, checked against values worked out by hand: each
// expected number below comes with the arithmetic that gives it.
#include "game/coproc.h"

#include <gtest/gtest.h>

#include <cstring>

#include "host/state_section.h"

namespace {

// A flat road seen from 51 units up: bottom line 51, top line -165, lines from $0D7C.
const int16_t k_block[15] = {0, 51, 51, -165, 191, 220, 0, 0, 384, 0x0D7C, 192, 0, 0, 0, 0};

CoprocRoad started_road(uint16_t round = 0x8000) {
  coproc_round_set(round, round);
  CoprocRoad road;
  coproc_road_start(&road, k_block);
  return road;
}

TEST(CoprocArithmetic, MultiplyRowAndEdges) {
  EXPECT_EQ(coproc_multiply(0xFFFF, 2), -2);
  EXPECT_EQ(coproc_multiply(0x8000, 0x8000), 0x40000000);

  // q = v x 1364 >> 16: 384 -> 7 (7.99), -384 -> -8, 48 -> 0 (0.999), -1 -> -1.
  const int16_t limits[4] = {384, -384, 48, -1};
  EXPECT_EQ(coproc_row(limits), 0x780F);

  // Fields of $12FE: 1, 2, -1, -2; of $3207: 3, 2, 0, 7 (times 48). Half way (t = $4000):
  // 48 + 96/2, 96, -48 + 48/2, -96 + 432/2.
  int16_t out[4];
  coproc_edges(0x4000, 0x12FE, 0x3207, out);
  EXPECT_EQ(out[0], 96);
  EXPECT_EQ(out[1], 96);
  EXPECT_EQ(out[2], -24);
  EXPECT_EQ(out[3], 120);
  uint16_t a, b;
  coproc_round_get(&a, &b);
  EXPECT_EQ(a, 0xFFE8);  // the last two results stay in the rounding words
  EXPECT_EQ(b, 120);
  // A falling edge rounds toward minus infinity: 48 + (-48 x 1 >> 15) = 47.
  coproc_edges(1, 0x1000, 0x0000, out);
  EXPECT_EQ(out[0], 47);
}

TEST(CoprocRoad, StartFillsTheStateFromTheBlock) {
  const int16_t block[15] = {0, 60, 51, -165, 191, 220, 0x1234, -2, 384, 0x06BC, 192, 5, -1, 7, 1};
  coproc_round_set(0x2121, 0x8000);
  CoprocRoad road;
  coproc_road_start(&road, block);
  EXPECT_EQ(road.x, int32_t(0xFFFE1234));
  EXPECT_EQ(road.dx, 0x00010007);
  EXPECT_EQ(road.y, 60 << 16);
  EXPECT_EQ(road.dy, int32_t(0xFFFF0005));
  EXPECT_EQ(road.top, 51);
  EXPECT_EQ(road.prev_line, 60);
  EXPECT_EQ(road.prev_x, 191 + 51 - 220 - 60);
  EXPECT_EQ(road.prev_shift, -2 + 384);
  EXPECT_EQ(road.line_ptr, 0x06BC);
  EXPECT_EQ(road.round_a, 0x0848);  // $2121 >> 2
  EXPECT_EQ(road.round_b, 0x2000);
  EXPECT_EQ(road.first, 1);
  coproc_road_begin(&road, block, 0x0010, 0xFFFF);
  EXPECT_EQ(road.round_a, 4);
  EXPECT_EQ(road.round_b, 0x3FFF);
  EXPECT_EQ(road.first, 0);
}

// Two rows of a flat road, by hand. Row 1 (z = $7FFF): sy = 32767 x 51 >> 15 = 50, one
// line; cx = 191 + (32767 x 192 >> 15 = 191) + 51 - 220 - 192 - 50 = -29. Row 2 (z = $4000):
// sy = 25, 25 lines; cx = 191 + 96 + 51 - 220 - 192 - 25 = -99; k = $4000 / 25 = 655,
// du = 655 x (-99 + 25 + 29 - 50) = -62225; line i: i - 29 + ((-62225 i + $2000) >> 14).
TEST(CoprocRoad, TwoRowsOfAFlatRoadByHand) {
  CoprocRoad road = started_road();
  CoprocLine lines[k_coproc_line_cap];
  int16_t out[4];
  EXPECT_EQ(coproc_road_row(&road, 0x7FFF, nullptr, CoprocRoadRow{0, 0, 0}, out, lines, 512), 1);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[2], 51);
  EXPECT_EQ(out[3], 50);
  EXPECT_EQ(lines[0].ptr, 0x0D7C);
  EXPECT_EQ(lines[0].vscroll, -29);
  EXPECT_EQ(lines[0].hscroll, 384);

  EXPECT_EQ(coproc_road_row(&road, 0x4000, nullptr, CoprocRoadRow{0, 0, 3}, out, lines, 512), 25);
  EXPECT_EQ(out[3], 25);
  struct Line { int i; int16_t v; };
  const Line k_lines[] = {{0, -29 + 3}, {1, -32 + 3}, {12, -63 + 3}, {24, -96 + 3}};
  // -62225 + 8192 = -54033 >> 14 = -4; 12: -738508 >> 14 = -46; 24: -1485208 >> 14 = -91.
  for (const Line& l : k_lines) {
    EXPECT_EQ(lines[l.i].vscroll, l.v) << "line " << l.i;
    EXPECT_EQ(lines[l.i].hscroll, 384);
    EXPECT_EQ(lines[l.i].ptr, 0x0D78 - 4 * l.i);
  }
  EXPECT_EQ(road.line_ptr, 0x0D78 - 4 * 25);
  EXPECT_EQ(road.top, 25);
  EXPECT_EQ(road.prev_x, -99);
  EXPECT_EQ(road.count, 2);
}

// A curve of 512 a row: dx gains 512 x 256 each row, so road x (high word) runs 0, 2, 6,
// 12 (k(k-1)). With z = $7FFF, $4000, 10922, 8192 the screen lines are 50, 25, 16, 12
// and screen x 0, 1 (16384 x 2 >> 15), 1 (65532 >> 15), 3 (98304 >> 15): the horizontal
// scroll (384 + screen x) moves by 1 over row 2's 25 lines and by 2 over row 4's 4.
TEST(CoprocRoad, CurvedRoadByHand) {
  CoprocRoad road = started_road();
  CoprocLine lines[k_coproc_line_cap];
  int16_t out[4];
  const uint16_t z[4] = {0x7FFF, 0x4000, 10922, 8192};
  const int16_t x[4] = {0, 2, 6, 12}, sx[4] = {0, 1, 1, 3}, sy[4] = {50, 25, 16, 12};
  const int count[4] = {1, 25, 9, 4};
  int hscroll_row2[25] = {}, hscroll_row4[4] = {};
  for (int k = 0; k < 4; k++) {
    int n = coproc_road_row(&road, z[k], nullptr, CoprocRoadRow{0, 512, 0}, out, lines, 512);
    EXPECT_EQ(n, count[k]) << "row " << k + 1;
    EXPECT_EQ(out[0], x[k]) << "row " << k + 1;
    EXPECT_EQ(out[1], sx[k]) << "row " << k + 1;
    EXPECT_EQ(out[3], sy[k]) << "row " << k + 1;
    for (int i = 0; i < n && k == 1; i++) hscroll_row2[i] = lines[i].hscroll;
    for (int i = 0; i < n && k == 3; i++) hscroll_row4[i] = lines[i].hscroll;
  }
  // Row 2: 384 + ((655 i + $2000) >> 14) turns 385 at i = 13 (16707 >> 14).
  EXPECT_EQ(hscroll_row2[0], 384);
  EXPECT_EQ(hscroll_row2[12], 384);
  EXPECT_EQ(hscroll_row2[13], 385);
  EXPECT_EQ(hscroll_row2[24], 385);
  // Row 4: k = $4000 / 4, ds = 4096 x 2: 385 + ((8192 i + $2000) >> 14) = 385, 386, 386, 387.
  EXPECT_EQ(hscroll_row4[0], 385);
  EXPECT_EQ(hscroll_row4[1], 386);
  EXPECT_EQ(hscroll_row4[2], 386);
  EXPECT_EQ(hscroll_row4[3], 387);
  EXPECT_EQ(road.dx, 4 * 512 * 256);
  EXPECT_EQ(road.x, 20 << 16);  // 0 + 2 + 4 + 6 + 8 rows' worth
}

TEST(CoprocRoad, RowNotAboveTheTopEmitsNothingButMovesThePreviousRow) {
  for (int16_t sy : {int16_t(51), int16_t(60)}) {
    CoprocRoad road = started_road(0x2121);
    CoprocLine lines[4];
    std::memset(lines, 0xAB, sizeof lines);
    EXPECT_EQ(coproc_road_lines(&road, 0, 7, sy, 0, lines, 4), 0) << "sy " << sy;
    EXPECT_EQ(lines[0].ptr, 0xABAB);
    EXPECT_EQ(road.prev_line, sy);
    EXPECT_EQ(road.prev_x, 191 + 0 + 51 - 220 - 192 - sy);  // cx with z = 0
    EXPECT_EQ(road.prev_shift, 7 + 384);
    EXPECT_EQ(road.top, 51);
    EXPECT_EQ(road.count, 1);
    EXPECT_EQ(road.line_ptr, 0x0D7C);
    EXPECT_EQ(road.first, 1);  // nothing emitted: the rounding words stay
    uint16_t a, b;
    coproc_round_get(&a, &b);
    EXPECT_EQ(a, 0x2121);
    EXPECT_EQ(b, 0x2121);
  }
}

// Ten lines from a shift of 880 (or -100) toward 1000 more (or less): k = $4000 / 10 = 1638,
// ds = +-1638000, so line 1 would be 880 + 99 = 979 (or -100 - 100 = -200).
TEST(CoprocRoad, HorizontalScrollClampsAtMinus128And896) {
  struct Case { int16_t w8, sx; int16_t line0, line1; };
  const Case k_cases[] = {{880, 1000, 880, 896}, {-100, -1000, -100, -128}};
  for (const Case& c : k_cases) {
    int16_t block[15];
    std::memcpy(block, k_block, sizeof block);
    block[8] = c.w8;
    CoprocRoad road;
    coproc_road_begin(&road, block, 0, 0);
    CoprocLine lines[16];
    ASSERT_EQ(coproc_road_lines(&road, 0, c.sx, 41, 0, lines, 16), 10);
    EXPECT_EQ(lines[0].hscroll, c.line0);
    for (int i = 1; i < 10; i++) EXPECT_EQ(lines[i].hscroll, c.line1) << "w8 " << c.w8 << " line " << i;
  }
}

TEST(CoprocRoad, CameraWordsGoIntoTheFirstRowOnly) {
  CoprocRoad road = started_road();
  CoprocLine lines[k_coproc_line_cap];
  int16_t out[4];
  const int16_t first[3] = {256, 0, 2};  // y + 256 x 256, x + 2 << 16
  coproc_road_row(&road, 0x7FFF, first, CoprocRoadRow{0, 0, 0}, out, lines, 512);
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(out[1], 1);  // 32767 x 2 >> 15
  EXPECT_EQ(out[2], 52);
  EXPECT_EQ(out[3], 51);  // 32767 x 52 >> 15: not above the top, no lines
  // Given again, the words are not added: the first row's offset carries on through x, y.
  coproc_road_row(&road, 0x7FFF, first, CoprocRoadRow{0, 0, 0}, out, lines, 512);
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(out[2], 52);
}

TEST(CoprocRoad, RoundingWordsAfterTheFirstLinesAndAfterListOpen) {
  CoprocRoad road = started_road(0x1234);
  CoprocLine lines[k_coproc_line_cap];
  int16_t out[4];
  coproc_road_row(&road, 0x7FFF, nullptr, CoprocRoadRow{0, 0, 0}, out, lines, 512);
  uint16_t a, b;
  coproc_round_get(&a, &b);
  EXPECT_EQ(a, 0x8000);
  EXPECT_EQ(b, 0x8000);
  EXPECT_EQ(road.round_a, 0x2000);
  EXPECT_EQ(road.first, 0);
  coproc_list_open();
  coproc_round_get(&a, &b);
  EXPECT_EQ(a, 0x2121);
  EXPECT_EQ(b, 0x2121);
}

TEST(CoprocRoad, LinesBeyondTheCapAreCountedNotWritten) {
  CoprocRoad road = started_road();
  CoprocLine lines[8];
  std::memset(lines, 0xAB, sizeof lines);
  EXPECT_EQ(coproc_road_lines(&road, 0, 0, 41, 0, lines, 4), 10);
  EXPECT_NE(lines[3].ptr, 0xABAB);
  EXPECT_EQ(lines[4].ptr, 0xABAB);
  EXPECT_EQ(road.line_ptr, 0x0D7C - 40);
}

TEST(CoprocRoad, EdgeJumpsSidewaysWithoutBending) {
  CoprocRoad road = started_road();
  road.x = 0x00012345;
  road.dx = 0x00030567;
  road.prev_shift = 100;
  coproc_road_edge(&road, CoprocRoadEdge{0x4000, 4, 1});
  EXPECT_EQ(road.x, 0x00012345 + 0x50000 - 0x0567);
  EXPECT_EQ(road.dx, 0x40000);
  EXPECT_EQ(road.prev_shift, 102);  // 4 x $4000 >> 15
}

TEST(CoprocRoad, SecondRoadByHand) {
  const int16_t block[11] = {0, 55, 51, -165, 191, 220, 0, 3, 384, 0x035C, 192};
  coproc_round_set(0x8000, 0x2121);
  CoprocRoad road;
  coproc_road2_start(&road, block);
  EXPECT_EQ(road.p[11], 0);
  EXPECT_EQ(road.x, 3 << 16);
  EXPECT_EQ(road.dx, 0);
  EXPECT_EQ(road.prev_line, 55);
  EXPECT_EQ(road.prev_x, 191 + 51 - 220 - 55);
  EXPECT_EQ(road.round_b, 0x0848);
  EXPECT_EQ(road.first, 1);
  CoprocLine lines[k_coproc_line_cap];
  int16_t out[2];
  // sy = 2 + (16384 x 60 >> 15) = 32, sx = -5 + (16384 x -9 >> 15) = -5 - 5 (-4.5 down).
  int n = coproc_road2_row(&road, CoprocRoad2Row{0x4000, 2, 60, -5, -9, 0}, out, lines, 512);
  EXPECT_EQ(out[0], -10);
  EXPECT_EQ(out[1], 32);
  EXPECT_EQ(n, 51 - 32);
  // The span starts 4 lines below the top (b1 - b2): 387 + ((712 x -13 x 4 + $0848) >> 14) = 384.
  EXPECT_EQ(lines[0].hscroll, 384);
}

// Window 1 from limits -50 and 50 with the shift c = 10: start ((-50 x $7FFF) >> 15 = -50)
// - 10 + 127 = 67, end (49) - 10 + 129 = 168.
TEST(CoprocWindow, BeginAndOneRowByHand) {
  int16_t block[k_win_block_words] = {};
  block[k_win_base1] = block[k_win_base2] = 127;
  block[k_win_ptr1] = 0x2E2C + 860;
  block[k_win_ptr2] = 0x2E2C + 862;
  block[k_win_floor1] = block[k_win_floor2] = -165;
  block[k_win_line1] = block[k_win_line2] = 51;
  block[k_win_shift] = 10;
  block[k_win_left1] = -50;
  block[k_win_right1] = 50;
  block[k_win_left2] = -300;  // clamps to 0 and 255
  block[k_win_right2] = 300;
  CoprocWindow win;
  EXPECT_EQ(coproc_window_begin(&win, block), 67 << 8 | 168);
  EXPECT_EQ(win.centre, 117);
  EXPECT_EQ(win.edge[1].left, -300 - 10 + 127);

  // Row at line 41: o = 127 - 50 - 10 + 2 = 69, f = 127 + 49 - 10 = 166; ten lines,
  // k = 1638, steps 1638 x 2 x 2 = 6552 and -6552 (in 32768ths of a pixel).
  const int16_t row[k_wrow_words] = {41, 41, 0x7FFF, 10, 0, -50, 50};
  CoprocWindowLine l1[16], l2[16];
  CoprocWindowLine* bufs[2] = {l1, l2};
  int counts[2];
  coproc_window_row(&win, row, bufs, counts, 16);
  EXPECT_EQ(counts[0], 10);
  EXPECT_EQ(counts[1], 10);
  struct Line { int j; int left, right; };
  const Line k_lines[] = {{0, 67, 168}, {1, 67, 167}, {5, 67, 167}, {6, 68, 166}, {9, 68, 166}};
  for (const Line& l : k_lines) {
    EXPECT_EQ(l1[l.j].pair, l.left << 8 | l.right) << "line " << l.j;
    EXPECT_EQ(l1[l.j].ptr, 0x2E2C + 860 - 4 * l.j);
  }
  EXPECT_EQ(l2[0].pair, 0x00FF);  // window 2 starts off the screen on both sides
  EXPECT_EQ(l2[0].ptr, 0x2E2C + 862);
  EXPECT_EQ(win.edge[0].line, 41);
  EXPECT_EQ(win.edge[0].left, 69);
  EXPECT_EQ(win.edge[0].right, 166);
  EXPECT_EQ(coproc_window_end(&win), 0);

  // A row at or below the window's line adds nothing.
  coproc_window_row(&win, row, bufs, counts, 16);
  EXPECT_EQ(counts[0], 0);
}

TEST(CoprocWindowDeath, UnequalRoadsAreUnported) {
  int16_t block[k_win_block_words] = {};
  block[k_win_road1] = 1;
  CoprocWindow win;
  EXPECT_EXIT(coproc_window_begin(&win, block), testing::ExitedWithCode(1), "\\$81:8674: the window command");
  block[k_win_road1] = 0;
  coproc_window_begin(&win, block);
  const int16_t row[k_wrow_words] = {41, 40, 0x7FFF, 0, 0, 0, 0};
  CoprocWindowLine l1[4], l2[4];
  CoprocWindowLine* bufs[2] = {l1, l2};
  int counts[2];
  EXPECT_EXIT(coproc_window_row(&win, row, bufs, counts, 4), testing::ExitedWithCode(1),
              "\\$81:879A: the window command with the two roads' lines unequal");
}

// ---------------------------------------------------------------------------------------
// Sprites

const int16_t k_window[7] = {128, 0, 0, -64, 320, -32, 240};  // x, y, -, left, right, top, bottom

int loads_sum() {
  int sum = 0;
  for (int l : g_coproc_sp.load) sum += l;
  return sum;
}

TEST(CoprocSprites, ListSpriteOnScreenTest) {
  struct Case { int16_t y; int placed; };
  const Case k_cases[] = {{234, 1}, {233, 0}, {-8, 0}, {-7, 1}, {232, 1}, {0, 1}, {235, 0}, {512 + 10, 1}};
  for (const Case& c : k_cases) {
    coproc_list_open();
    CoprocSprite s{0xAAAA, 0xAAAA};
    EXPECT_EQ(coproc_list_sprite(10, c.y, 7, &s), c.placed) << "y " << c.y;
    EXPECT_EQ(coproc_sprite(10, c.y, 7, &s), c.placed) << "y " << c.y;
    EXPECT_EQ(g_coproc_sp.count, c.placed);  // coproc_sprite does not count
    EXPECT_EQ(loads_sum(), 8 * c.placed);
  }
}

TEST(CoprocSprites, ListSpriteLoadsWrapAndHighTable) {
  coproc_list_open();
  CoprocSprite s;
  ASSERT_EQ(coproc_list_sprite(300, -3, 0x1234, &s), 1);
  EXPECT_EQ(s.pos, 0xFD << 8 | (300 & 0xFF));
  EXPECT_EQ(s.tile, 0x1234);
  EXPECT_EQ(g_coproc_sp.load[253], 1);
  EXPECT_EQ(g_coproc_sp.load[4], 1);
  EXPECT_EQ(g_coproc_sp.load[5], 0);
  EXPECT_EQ(g_coproc_sp.high[0], 0x01);  // x bit 8
  // A full line stops the counting there, but the sprite still goes out.
  g_coproc_sp.load[12] = 33;
  ASSERT_EQ(coproc_list_sprite(-1, 10, 0, &s), 1);
  EXPECT_EQ(g_coproc_sp.load[11], 1);
  EXPECT_EQ(g_coproc_sp.load[12], 33);
  EXPECT_EQ(g_coproc_sp.load[13], 0);
  EXPECT_EQ(g_coproc_sp.high[0], 0x05);  // second sprite, bits 2-3
  EXPECT_EQ(g_coproc_sp.count, 2);
}

void car_at(int16_t line, int16_t base) {
  coproc_objects_begin(k_window);
  coproc_objects_car(CoprocCar{line, 0x9000, 0, 0, 0, 0, 0, 0, 0x7FFF, base});
}

TEST(CoprocSprites, LargePartAddsTwoToSixteenLinesAndIsDroppedOnAFullLine) {
  struct Case { int before; int placed; int line3_after; int line2_after; };
  // The part covers lines 100-115; line 103 holds `before`.
  const Case k_cases[] = {{0, 1, 2, 2}, {31, 1, 33, 2}, {32, 0, 32, 2}};
  for (const Case& c : k_cases) {
    coproc_list_open();
    car_at(200, 0);
    g_coproc_sp.load[103] = uint8_t(c.before);
    CoprocSprite out[2];
    EXPECT_EQ(coproc_objects_part(5, 100, 0, out), c.placed) << "before " << c.before;
    EXPECT_EQ(g_coproc_sp.load[103], c.line3_after);
    EXPECT_EQ(g_coproc_sp.load[102], c.line2_after);  // raised before the full line stays raised
    EXPECT_EQ(g_coproc_sp.load[104], c.placed ? 2 : 0);
    EXPECT_EQ(g_coproc_sp.load[115], c.placed ? 2 : 0);
    EXPECT_EQ(g_coproc_sp.load[116], 0);
    EXPECT_EQ(g_coproc_sp.count, c.placed);
  }
}

TEST(CoprocSprites, PartsClipToTheWindowAndHideBelowTheHorizon) {
  struct Case { const char* name; int16_t dx, dy; int sprites; };
  // Origin (128, 0); window x -64..320, y -32..240; horizon at line 150.
  const Case k_cases[] = {
      {"inside", 0, 100, 1},
      {"left edge in", -192, 100, 1},   // x + 16 = -48, right of -64
      {"fully left", -208, 100, 0},     // x + 16 = -64, not > -64
      {"right edge in", 192, 100, 1},   // x = 320
      {"right out", 193, 100, 0},
      {"top out", 0, -48, 0},
      {"horizon cuts", 0, 140, 2},
      {"at the horizon", 0, 150, 2},
      {"below the horizon", 0, 151, 0},
  };
  for (const Case& c : k_cases) {
    coproc_list_open();
    car_at(150, 0);
    CoprocSprite out[2] = {};
    int expected = c.sprites;
    EXPECT_EQ(coproc_objects_part(9, c.dy, c.dx, out), expected) << c.name;
    if (expected == 2) {
      EXPECT_EQ(out[0].tile, 238) << c.name;  // the mask at the horizon line
      EXPECT_EQ(out[0].pos >> 8, 150) << c.name;
      EXPECT_EQ(out[1].tile, 9) << c.name;
    }
  }
}

TEST(CoprocSprites, CarScaleTurnAndTailByHand) {
  coproc_list_open();
  coproc_list_sizes();
  const int16_t window[7] = {128, 100, 0, -64, 320, -32, 240};
  coproc_objects_begin(window);
  // r = 100 - 0 - (40 x 128 >> 8) = 80; x = 128 + (16384 x 80 >> 15) = 168;
  // y = 100 + (16384 x (10 + (10 x 128 >> 8)) >> 15) = 107.
  EXPECT_EQ(coproc_objects_car(CoprocCar{10, 0x9000, 0, 128, 20, 10, 40, 0, 0x4000, 100}), 80);
  EXPECT_EQ(g_coproc_sp.origin_x, 168);
  EXPECT_EQ(g_coproc_sp.origin_y, 107);
  EXPECT_EQ(g_coproc_sp.horizon, 110);
  coproc_objects_car_tail(-40, 0x3000);  // y + (-40 x 16384 >> 15) = 87, clear of the horizon
  CoprocSprite out[2];
  ASSERT_EQ(coproc_objects_part(5, 0, 0, out), 1);
  EXPECT_EQ(out[0].pos, 87 << 8 | 168);
  EXPECT_EQ(out[0].tile, 0x3005);
  EXPECT_EQ(g_coproc_sp.high[0], 0x02);  // large, with the size bit
  // The small run: 8 x 8 parts add 1 a line and carry no size bit.
  coproc_objects_list_end();
  ASSERT_EQ(coproc_objects_part(6, -40, 100, out), 1);  // (268, 47)
  EXPECT_EQ(g_coproc_sp.load[47], 1);
  EXPECT_EQ(g_coproc_sp.load[54], 1);
  EXPECT_EQ(g_coproc_sp.load[55], 0);
  EXPECT_EQ(g_coproc_sp.high[0], 0x06);  // x bit 8, no size bit
}

TEST(CoprocSprites, SceneryOriginByHand) {
  coproc_list_open();
  const int16_t window[7] = {128, 20, 0, -64, 320, -32, 240};
  coproc_objects_begin(window);
  // x = 128 + (32768 x -30 >> 15) - 4 = 94; y = 20 + 6 + (32768 x 100 >> 15) = 126.
  coproc_objects_scenery(CoprocScenery{30, 0x8000, 4, 6, -30, 100, 0x0200});
  EXPECT_EQ(g_coproc_sp.origin_x, 94);
  EXPECT_EQ(g_coproc_sp.origin_y, 26 + 100);
  EXPECT_EQ(g_coproc_sp.part_mode, 1);
  EXPECT_EQ(g_coproc_sp.horizon, 50);
  coproc_objects_slot(40);  // a farther slot does not lower the horizon
  EXPECT_EQ(g_coproc_sp.horizon, 50);
  EXPECT_EQ(g_coproc_sp.part_mode, 0);
  CoprocSprite out[2];
  EXPECT_EQ(coproc_objects_part(1, 0, 0, out), 0);  // no object being drawn
  coproc_objects_slot(10);
  EXPECT_EQ(g_coproc_sp.horizon, 30);
}

TEST(CoprocSprites, ListEndRunsLargeThenSmallThenEnds) {
  coproc_list_open();
  car_at(200, 0);
  CoprocSprite out[2];
  ASSERT_EQ(coproc_objects_part(1, 100, 0, out), 1);
  EXPECT_EQ(loads_sum(), 32);
  coproc_objects_list_end();
  ASSERT_EQ(coproc_objects_part(1, 100, 0, out), 1);
  EXPECT_EQ(loads_sum(), 40);
  coproc_objects_list_end();
  EXPECT_EQ(coproc_objects_part(1, 100, 0, out), 0);
  car_at(200, 0);  // the next object starts large again
  ASSERT_EQ(coproc_objects_part(1, 0, 0, out), 1);
  EXPECT_EQ(loads_sum(), 72);
}

TEST(CoprocSprites, ViewLeavesSixteenFreeAndEndGivesTheFreeLoads) {
  uint8_t high[32];
  coproc_high_table(high);  // loads invalid
  g_coproc_sp.count = 9;
  coproc_list_view();
  EXPECT_EQ(g_coproc_sp.count, 0);
  for (int l = 0; l < 256; l++) ASSERT_EQ(g_coproc_sp.load[l], 17) << "line " << l;
  EXPECT_EQ(coproc_list_rounding1(), 0x1010);
  EXPECT_EQ(coproc_list_rounding(), 0x1010);
  g_coproc_sp.load[96] = 20;
  g_coproc_sp.load[127] = 33;
  coproc_objects_end();
  uint16_t a, b;
  coproc_round_get(&a, &b);
  EXPECT_EQ(a, 13 << 8 | 16);
  EXPECT_EQ(b, 16 << 8 | 0);
  // A valid list keeps its count; the loads are set again.
  g_coproc_sp.count = 3;
  coproc_list_view();
  EXPECT_EQ(g_coproc_sp.count, 3);
  EXPECT_EQ(g_coproc_sp.load[127], 17);
}

TEST(CoprocSprites, HighTableStateCopiesAndSavedSection) {
  coproc_list_open();
  coproc_list_sizes();
  car_at(200, 0);
  CoprocSprite out[2];
  for (int i = 0; i < 5; i++) coproc_objects_part(1, 0, int16_t(140 + 10 * i), out);  // x 268.. bit 8
  uint8_t high[32];
  coproc_high_table(high);
  EXPECT_EQ(high[0], 0xFF);  // four sprites: x bit 8 and large
  EXPECT_EQ(high[1], 0x03);
  EXPECT_EQ(g_coproc_sp.valid, 0);

  uint8_t saved[322];
  coproc_sprites_get(saved);
  coproc_list_open();
  EXPECT_EQ(g_coproc_sp.size_bit, 1);  // kept by the clearing
  EXPECT_EQ(g_coproc_sp.count, 0);
  coproc_sprites_set(saved);
  EXPECT_EQ(g_coproc_sp.count, 5);
  EXPECT_EQ(std::memcmp(&g_coproc_sp, saved, 322), 0);
  EXPECT_TRUE(state_section_contains(&g_coproc_sp, sizeof g_coproc_sp));
  EXPECT_TRUE(state_section_contains(g_coproc_round, sizeof g_coproc_round));
}

TEST(CoprocColour, BlendByHand) {
  struct Case { uint16_t a, t, c, out; };
  const Case k_cases[] = {
      {0x7FFF, 0, 0x0000, 0x7FFF},
      {0x7FFF, 0x8000, 0x1234, 0x1234},
      // 31 - ((16384 x 31 + $7FFF) >> 15 = 16) = 15 in each channel.
      {0x7FFF, 0x4000, 0x0000, 15 | 15 << 5 | 15 << 10},
      // Toward a brighter colour: 0 - ((16384 x -31 + $7FFF) >> 15 = -15) = 15.
      {0x0000, 0x4000, 0x001F, 15},
      // Past $8000 the blend goes beyond c and wraps within its five bits:
      // 10 - ((65535 x -10 + $7FFF) >> 15 = -19) = 29; 0 - (-39) = 39, kept to 7.
      {10, 0xFFFF, 20 << 5 | 20, 29 | 7 << 5},
  };
  for (const Case& c : k_cases) EXPECT_EQ(coproc_colour_blend(c.a, c.t, c.c), c.out) << std::hex << c.a;
}

}  // namespace

// The race's road tables, built from prepared game memory and a cartridge whose scale
// table falls as one over the distance (z = $7FFF x 128 / step), as the test cartridge's.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cartridge/rom.h"
#include "game/coproc.h"
#include "game/coproc_ram.h"
#include "game/track_ram.h"
#include "game/race_frame_ram.h"
#include "game/release_map_fixture.h"

namespace {

using namespace coproc_ram;
using namespace track_ram;

int16_t w(uint32_t index) { return int16_t(ram_rd16(index)); }

class RoadFrame : public testing::Test {
 protected:
  void SetUp() override {
    saved_rom_ = g_rom;
    saved_pieces_ = g_rom_pieces;
    saved_piece_count_ = g_rom_piece_count;
    prepare();
  }
  // A fresh game memory and cartridge, for each case of a table.
  void prepare() {
    image_.assign(k_rom_size, 0);
    for (int step = 0; step <= 0x0E00; step += 2) {
      int z = step <= 128 ? 0x7FFF : 0x7FFF * 128 / step;
      image_[rom_bus_offset(0x83ACEC + step)] = uint8_t(z);
      image_[rom_bus_offset(0x83ACEC + step + 1)] = uint8_t(z >> 8);
    }
    g_rom = image_.data();
    g_rom_pieces = nullptr;
    g_rom_piece_count = 0;
    std::memset(g_ram, 0, k_ram_size);
    coproc_round_set(0x8000, 0x8000);
    buffer_parity = 1;
    // Far colours white, near colours black, for ring colour word 0.
    for (int i = 0; i < 4; i++) ram_wr16(colour_rows + 2 * i, 0x7FFF);
  }
  void TearDown() override {
    g_rom = saved_rom_;
    g_rom_pieces = saved_pieces_;
    g_rom_piece_count = saved_piece_count_;
  }
  void ring_fill(uint32_t array, int16_t value) {
    for (int i = 0; i < 64; i += 2) ram_wr16(array + i, uint16_t(value));
  }

  std::vector<uint8_t> image_;
  const uint8_t* saved_rom_ = nullptr;
  const RomPiece* saved_pieces_ = nullptr;
  int saved_piece_count_ = 0;
};

// A straight flat road with the car at the start of row 0: rows at steps 128, 256, ...
// 3456 (27 rows), z = 32767, 16383, 10922 for the first three, screen lines 50, 25
// (835533 >> 15) and 16 (557022 >> 15).
TEST_F(RoadFrame, StraightRoadTablesByHand) {
  struct Case { uint16_t parity, line_offset; int bands; uint16_t colours; };
  const Case k_cases[] = {{1, 0x0D7C, 68, 0x2E2C}, {0, 0x06BC, 34, 0x2C6C}};
  for (const Case& c : k_cases) {
    prepare();
    buffer_parity = c.parity;
    road_rows_project();
    EXPECT_EQ(projected_rows_x2, 54);
    EXPECT_EQ(w(rows_sy + 2), 50);
    EXPECT_EQ(w(rows_sy + 4), 25);
    EXPECT_EQ(w(rows_sy + 6), 16);
    EXPECT_EQ(ram_rd16(rows_z + 2), 0x7FFF);
    EXPECT_EQ(ram_rd16(rows_z + 4), 16383);
    EXPECT_EQ(w(rows_step + 2), 128);
    EXPECT_EQ(w(rows_step + 54), 3456);
    EXPECT_EQ(w(rows_y + 2), 51);
    EXPECT_EQ(w(rows_x + 2), 0);
    EXPECT_EQ(line_offset, c.line_offset);

    // Row 1's one line: cx = 191 + 191 + 51 - 220 - 192 - 50 = -29. Row 2: cx = 191 + 95 + 51
    // - 220 - 192 - 25 = -100, du = 655 x (-100 + 25 + 29 - 50) = -62880, line 1:
    // 1 - 29 + ((-62880 + $2000) >> 14 = -4) = -32.
    uint32_t bottom = line_table + c.line_offset;
    EXPECT_EQ(w(bottom), 384);
    EXPECT_EQ(w(bottom + 2), -29);
    EXPECT_EQ(w(bottom - 4 + 2), -29);
    EXPECT_EQ(w(bottom - 8), 384);
    EXPECT_EQ(w(bottom - 8 + 2), -32);

    // Band lines, from the far rows down: each row's highest line is 169 + its screen line.
    uint32_t bands = band_lines;
    EXPECT_EQ(ram_rd8(bands + c.bands - 1), 219);
    EXPECT_EQ(ram_rd8(bands + c.bands - 2), 194);
    EXPECT_EQ(ram_rd8(bands + c.bands - 3), 185);
    EXPECT_EQ(ram_rd16(bands + c.bands), 0);  // the end mark, cleared
    int first = row_counter;
    ASSERT_LT(first, c.bands - 3);
    for (int i = first; i < c.bands - 1; i++)
      EXPECT_LT(ram_rd8(bands + i), ram_rd8(bands + i + 1)) << "band " << i;

    // Colours faded by z: row 1 31 - ((32767 x 31 + $7FFF) >> 15 = 31) = 0; row 2
    // 31 - ((16383 x 31 + $7FFF) >> 15 = 16) = 15 in each channel.
    EXPECT_EQ(ram_rd16(c.colours - 8), 0);
    EXPECT_EQ(ram_rd16(c.colours - 16), 0x3DEF);
    EXPECT_EQ(ram_rd16(c.colours - 16 + 6), 0x3DEF);
    EXPECT_EQ(colours_start, c.colours - 8 * (c.bands - first));
  }
}

TEST_F(RoadFrame, UnfadedColoursWhileTheTrackSettingIsNegative) {
  track_setting = 0x8000;
  road_rows_project();
  EXPECT_EQ(ram_rd16(0x2E2C - 8), 0x7FFF);
  EXPECT_EQ(ram_rd16(0x2E2C - 16 + 6), 0x7FFF);
}

// Curve 512 on every row, the car half way into its row (fraction 128): g = 64, steps
// 64, 192, ... (28 rows). The curve already passed: dx = -(512 x 64 x 2) = -65536, and
// the first row, half a row ahead, gets x - 32768: road x -1 (high word). Then
// dx = 65536, x = 32768 (row 2: 0), dx = 196608, x = 229376 (row 3: 3), x = 557056 (row 4: 8).
TEST_F(RoadFrame, CurveAndTheCarsFractionByHand) {
  ring_fill(ring_curve, 512);
  player_fraction = 128;
  road_rows_project();
  EXPECT_EQ(projected_rows_x2, 56);
  EXPECT_EQ(w(rows_step + 2), 64);
  EXPECT_EQ(w(rows_x + 2), -1);
  EXPECT_EQ(w(rows_x + 4), 0);
  EXPECT_EQ(w(rows_x + 6), 3);
  EXPECT_EQ(w(rows_x + 8), 8);
  EXPECT_EQ(w(rows_sx + 2), -1);  // 32767 x -1 >> 15
  EXPECT_EQ(w(rows_sx + 8), 2);   // step 448: z = 9362, 9362 x 8 >> 15 = 2.28
  // The horizon drifts by -curve / 64: (512 x -1024 + $8000) >> 16 = -8.
  EXPECT_EQ(w(horizon_drift.index), -8);
}

// The horizon's drift is the curve x -1024 / 65536 rounded to the nearest, halves upward.
TEST_F(RoadFrame, HorizonDriftRoundsToTheNearest) {
  struct Case { int16_t curve, drift; };
  const Case k_cases[] = {{32, 0}, {96, -1}, {-96, 2}, {160, -2}, {-31, 0}, {-33, 1}};
  for (const Case& c : k_cases) {
    prepare();
    ring_fill(ring_curve, c.curve);
    road_rows_project();
    EXPECT_EQ(w(horizon_drift.index), c.drift) << c.curve;
  }
}

// Each row reads the height change and curve of the entry ahead of it and the width and
// colours of its own entry: one value on one entry of the ring shows which row took it.
// The car stands at the start of row 0, so row k's own entry is k - 1.
TEST_F(RoadFrame, RowsReadTheirOwnAndTheNextRingEntries) {
  // Curve 256 on entry 1: dx gains 65536 after row 1, so the road x is 0, 1, 2, 3.
  ring_fill(ring_curve, 0);
  ram_wr16(ring_curve + 2, 256);
  // Height change 512 on entry 2: dy gains 2 lines after row 2, so y is 51, 51, 53, 55.
  ram_wr16(ring_height + 4, 512);
  // Width 10 on entry 0 moves row 1's one line only: -29 + 10, the lines above keep -29 and -32.
  ram_wr16(ring_width, 10);
  // Unfaded colours: entry 0 names the white row, entry 1 the red one at colour_rows + 8.
  track_setting = 0x8000;
  ram_wr16(ring_colour + 2, 8);
  for (int i = 0; i < 4; i++) ram_wr16(colour_rows + 8 + 2 * i, 0x001F);
  road_rows_project();

  const int16_t k_x[4] = {0, 1, 2, 3}, k_y[4] = {51, 51, 53, 55};
  for (int k = 1; k <= 4; k++) {
    EXPECT_EQ(w(rows_x + 2 * k), k_x[k - 1]) << "row " << k;
    EXPECT_EQ(w(rows_y + 2 * k), k_y[k - 1]) << "row " << k;
  }
  uint32_t bottom = line_table + 0x0D7C;
  EXPECT_EQ(w(bottom + 2), -19);
  EXPECT_EQ(w(bottom - 4 + 2), -29);
  EXPECT_EQ(w(bottom - 8 + 2), -32);
  EXPECT_EQ(ram_rd16(0x2E2C - 8), 0x7FFF);       // row 1: entry 0's colours
  EXPECT_EQ(ram_rd16(0x2E2C - 16), 0x001F);      // row 2: entry 1's
  EXPECT_EQ(ram_rd16(0x2E2C - 16 + 6), 0x001F);
}

TEST_F(RoadFrame, CameraRiseFromTheHeightChange) {
  ring_fill(ring_height, 100);
  edge_slope = 7;
  player_fraction = 128;  // g = 64: 7 - (100 x 64 x 128 >> 14) = 7 - 50
  road_rows_project();
  EXPECT_EQ(w(camera_rise.index), -43);
  // First row: y + (-43 x 64 >> 7 = -22) x 256; 51 x 65536 - 5632 is still 50.9.
  EXPECT_EQ(w(rows_y + 2), 50);
}

TEST_F(RoadFrame, ForkRowJumpsTheRoadSideways) {
  ram_wr16(ring_flags + 2, 0x8001);  // row 1
  ram_wr16(ring_shift + 4, 3);       // the shift changes by 3 to row 2
  road_rows_project();
  EXPECT_EQ(w(rows_x + 2), 0);
  EXPECT_EQ(w(rows_x + 4), 3);
  EXPECT_EQ(w(rows_x + 6), 3);
}

TEST_F(RoadFrame, SecondRoadMirrorsTheMainRoad) {
  for (int16_t offset : {int16_t(0), int16_t(3)}) {
    prepare();
    road_offset = uint16_t(offset);
    road_rows_project();
    road_rows_project2();
    EXPECT_EQ(w(road2_offset.index), offset);
    EXPECT_EQ(w(rows2_y), 0);
    int rows = projected_rows_x2 / 2;
    for (int k = 1; k <= rows; k++) {
      ASSERT_EQ(w(rows2_sy + 2 * k), w(rows_sy + 2 * k)) << "row " << k;
      ASSERT_EQ(w(rows2_sx + 2 * k), w(rows_sx + 2 * k)) << "row " << k;
      ASSERT_EQ(w(rows2_y + 2 * k), w(rows_y + 2 * k)) << "row " << k;
    }
    EXPECT_EQ(row_counter2, row_counter);
    EXPECT_EQ(std::memcmp(g_ram + band_lines2, g_ram + band_lines, 70), 0);
    // The second road's lines sit 864 bytes below the main road's.
    EXPECT_EQ(line_offset2, 0x035C);
    EXPECT_EQ(std::memcmp(g_ram + line_table2 + 0x035C - 860, g_ram + line_table + 0x0D7C - 860, 864), 0);
    EXPECT_EQ(colours_start2, colours_start - 0xE0);
    EXPECT_EQ(std::memcmp(g_ram + colours_start2, g_ram + colours_start, 0x2E2C - colours_start), 0);
  }
}

// Second values 10 and 20 at the car's row and the next, half way: 10 + (10 x 2 x $4000 >> 16).
TEST_F(RoadFrame, SecondRoadOffsetFromTheSecondValue) {
  ram_wr16(ring_second, 10);
  ram_wr16(ring_second + 2, 20);
  player_fraction = 128;
  road_rows_project();
  road_rows_project2();
  EXPECT_EQ(w(road2_offset.index), 15);
  EXPECT_EQ(w(rows2_y), 15);
  EXPECT_EQ(w(rows2_y + 2), w(rows_y + 2) + 15);
}

TEST_F(RoadFrame, NegativeOffsetsAreUnported) {
  road_offset = 0xFFFF;
  EXPECT_EXIT(road_rows_project(), testing::ExitedWithCode(1), "\\$85:B54B: the road with \\$0242 negative");
  road_offset = 0;
  ram_wr16(ring_second, uint16_t(-10));
  road_rows_project();
  EXPECT_EXIT(road_rows_project2(), testing::ExitedWithCode(1), "\\$85:B96F: the second road with \\$1EF2");
}

// Limits -60 and 60 on every row: at the car the first window runs from -60 + 127 = 67 to
// 59 + 129 = 188; row 1 aims at 127 - 60 + 2 = 69 and 127 + 59 = 186; row 2 (z = 16383)
// at 127 - 30 + 2 = 99 and 127 + 29 = 156, over 25 lines: k x 2 x 30 = 39300 a line, so
// its second line is 69 + 1 and 186 - 2.
TEST_F(RoadFrame, WindowTableByHand) {
  ring_fill(ring_left, -60);
  ring_fill(ring_right, 60);
  ram_wr8(0x4E55, 0x11);
  ram_wr8(0x4E57, 0x22);
  ram_wr8(0x4E59, 0x33);
  colour_cycle = 0xA411;
  road_rows_project();
  road_rows_project2();
  road_rows_stream();
  const uint32_t table = 0x2E2C;
  EXPECT_EQ(window_table, table);
  const uint8_t* t = g_ram + table;
  const uint8_t bottom[4] = {67, 188, 67, 188}, row2_0[4] = {69, 186, 69, 186}, row2_1[4] = {70, 184, 70, 184};
  EXPECT_EQ(std::memcmp(t + 860, bottom, 4), 0);
  EXPECT_EQ(std::memcmp(t + 856, row2_0, 4), 0);
  EXPECT_EQ(std::memcmp(t + 852, row2_1, 4), 0);
  for (int e = 0; e < 216; e++) {
    ASSERT_EQ(t[4 * e], t[4 * e + 2]) << "entry " << e;  // both roads alike
    ASSERT_EQ(t[4 * e + 1], t[4 * e + 3]) << "entry " << e;
    ASSERT_LE(t[4 * e], t[4 * e + 1]) << "entry " << e;  // open everywhere up to the top
  }
  EXPECT_EQ(t[0], t[4]);
  EXPECT_EQ(t[1], t[5]);
  // The command returns no closing data: the settings without it.
  EXPECT_EQ(ram_rd16(0x01B6), 0xB0C2);
  const uint8_t settings[4] = {0xA1, 0x11, 0x22, 0x33};
  EXPECT_EQ(std::memcmp(g_ram + 0x01B8, settings, 4), 0);
  EXPECT_EQ(colour_cycle, 0xA422);
  road_rows_stream();
  EXPECT_EQ(colour_cycle, 0xA411);
}

// The window rows read the ring entry of their own row number: limits of -120 and 120
// on entry 2 alone make row 2 (z = 16383) aim where row 1 aims (69 and 186), so its
// lines keep row 1's edges instead of closing in towards 99 and 156.
TEST_F(RoadFrame, WindowRowsReadTheirOwnRingEntry) {
  ring_fill(ring_left, -60);
  ring_fill(ring_right, 60);
  ram_wr16(ring_left + 4, uint16_t(-120));
  ram_wr16(ring_right + 4, 120);
  road_rows_project();
  road_rows_project2();
  road_rows_stream();
  const uint8_t* t = g_ram + 0x2E2C;
  const uint8_t bottom[4] = {67, 188, 67, 188}, row2[4] = {69, 186, 69, 186};
  EXPECT_EQ(std::memcmp(t + 860, bottom, 4), 0);
  for (int line = 0; line < 25; line++)
    ASSERT_EQ(std::memcmp(t + 856 - 4 * line, row2, 4), 0) << "row 2, line " << line;
}

// The colour cycle pointer holds the loaded release's bank $83 addresses. On a release
// whose bytes from $83:A400 lie $30 further on, it steps between $A441 and $A452; a
// pointer still at a USA address steps on by 17 until it passes the release's last stop.
TEST_F(RoadFrame, ColourCycleStepsBetweenTheReleasesStops) {
  ReleaseMapInstall release;
  release.install(&image_, k_release_europe, "0 1A400 0 data\n1A400 1A440 1A430 data\n1A440 100000 1A440 data\n");
  struct Case { uint16_t before, after; };
  const Case k_cases[] = {{0xA441, 0xA452}, {0xA452, 0xA441}, {0xA411, 0xA422}, {0xA463, 0xA441}};
  for (const Case& c : k_cases) {
    colour_cycle = c.before;
    road_rows_stream();
    EXPECT_EQ(colour_cycle, c.after) << std::hex << c.before;
  }
}

TEST_F(RoadFrame, WindowTableStaysClosedWithoutRoad) {
  buffer_parity = 0;
  road_rows_stream();  // nothing projected
  EXPECT_EQ(window_table, 0x318C);
  for (int e = 0; e < 216; e++) ASSERT_EQ(ram_rd24(0x318C + 4 * e) | uint32_t(ram_rd8(0x318C + 4 * e + 3)) << 24, 0xFF0000FFu);
}

// A fork's second road (second values 40 on every row) lies off the main one, yet both
// windows follow the main road: the table is the one without the second road.
TEST_F(RoadFrame, WindowsFollowTheMainRoadWhileAForkShows) {
  ring_fill(ring_left, -60);
  ring_fill(ring_right, 60);
  road_rows_project();
  road_rows_project2();
  road_rows_stream();
  std::vector<uint8_t> plain(g_ram + 0x2E2C, g_ram + 0x2E2C + 864);
  prepare();
  ring_fill(ring_left, -60);
  ring_fill(ring_right, 60);
  ring_fill(ring_second, 40);
  road_rows_project();
  road_rows_project2();
  ASSERT_EQ(w(road2_offset.index), 40);
  ASSERT_NE(w(rows2_sy + 4), w(rows_sy + 4));
  road_rows_stream();
  EXPECT_EQ(std::memcmp(g_ram + 0x2E2C, plain.data(), plain.size()), 0);
}

// A whole frame of the straight road: the scroll lists reach the projected lines at the
// road's first band line, and the refresh work's words get this frame's tables.
TEST_F(RoadFrame, RoadFrameHandsItsTablesOver) {
  namespace rf = race_frame_ram;
  rf::camera_height = uint16_t(-100);  // ground from line 76, backdrop from 12
  race_road_frame();
  uint8_t first = ram_rd8(band_lines + row_counter);
  ASSERT_GT(first, 80);
  EXPECT_EQ(rf::bg1_list_taken, rf::bg1_list);
  EXPECT_EQ(rf::bg2_list_taken, rf::bg2_list);
  EXPECT_EQ(rf::stream1_taken, colours_start);
  EXPECT_EQ(rf::stream3_taken, colours_start2);
  EXPECT_EQ(rf::backdrop_offset_taken, 4);
  // The road's entry is the last before the end: lines from the first band line to 219,
  // starting at that line's record in the line table.
  uint16_t end = rf::k_bg1_list_end[1];
  EXPECT_EQ(ram_rd8(end - 3), 0x80 | (220 - first));
  EXPECT_EQ(ram_rd16(end - 2), 0x0796 + 0x0D7C - 4 * (219 - first));
  EXPECT_EQ(ram_rd16(0x0796 + 0x0D7C), 384);  // the bottom line's horizontal scroll
  // One road: the merged list is the road's own, from index 2 (parity set).
  EXPECT_EQ(rf::band_start, 2);
  int n = 68 - row_counter;
  EXPECT_EQ(std::memcmp(g_ram + 0x0486 + 2, g_ram + band_lines + row_counter, n + 1), 0);
  EXPECT_EQ(ram_rd8(0x0596 + 2), 0x8E);
  EXPECT_EQ(rf::stream1_shown, 0);  // taken by the refresh work, not here

  race_road_frame_alt();
  EXPECT_EQ(rf::stream1_shown, colours_start);
  EXPECT_EQ(rf::stream3_shown, colours_start2);
  EXPECT_EQ(rf::backdrop_offset_shown, 4);
  EXPECT_EQ(rf::band_start_shown, 2);
}

}  // namespace

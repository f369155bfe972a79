// Loading a track from the test cartridge: the settings by track and flag, the
// championship's order, the rows table and road centre words (hand-worked), the object
// graphics cache, the course map's running sums, and the loaders' uploads.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cartridge/rom.h"
#include "game/money.h"
#include "game/track.h"
#include "game/track_measured.h"
#include "game/track_ram.h"
#include "support/cartridge_fixture.h"
#include "support/upload_log_fixture.h"

namespace {

using namespace track_ram;
namespace tm = track_measured;

constexpr uint16_t k_dp = 0x0100;

void load_settings(uint16_t t) {
  race_track = t;
  track_settings_load();
}

class TrackLoad : public CartridgeTest {};

TEST_F(TrackLoad, SettingsByTrackAndFlag) {
  struct Case { uint16_t t; uint8_t flag1, flag2; uint16_t length, laps, setting1, setting2; };
  const Case k_cases[] = {
      {0, 0, 0, 512, 1, 0, 0},        {1, 0, 1, 4352, 2, 1, 0xFFFF}, {2, 1, 0, 256, 3, 1, 0xFFFF},
      {7, 1, 1, 256 + 64 * 27, 8, 0xFFFF, 0xFFFF}, {54, 0, 0, 256 + 64 * (54 * 13 % 64), 1, 0, 0},
  };
  for (const Case& c : k_cases) {
    table_flag1() = c.flag1;
    table_flag2() = c.flag2;
    load_settings(c.t);
    EXPECT_EQ(track_length, c.length) << c.t;
    EXPECT_EQ(laps, c.laps) << c.t;
    EXPECT_EQ(track_setting, c.setting1) << c.t;
    EXPECT_EQ(track_setting2, c.setting2) << c.t;
    EXPECT_EQ(block_table, rom_word(tm::k_track_blocks + 4 * c.t)) << c.t;
    EXPECT_EQ(segment_list, rom_word(tm::k_track_segments + 2 * c.t)) << c.t;
    EXPECT_GE(block_table, 0x8000) << c.t;   // pointers below $8000 would read game memory
    EXPECT_GE(segment_list, 0x8000) << c.t;
  }
}

// Level 0 races the even tracks 0-46, level 1 tracks 0-33.
TEST_F(TrackLoad, ChampionshipOrder) {
  struct Case { uint16_t mode, current; bool snap; uint16_t after; unsigned examined; };
  const Case k_cases[] = {
      {0x0000, 3, true, 4, 3},    {0x0000, 0, true, 0, 1},     {0x0000, 47, true, 255, 25},
      {0x0100, 20, true, 20, 21}, {0x0000, 4, false, 6, 3},    {0x0000, 46, false, 255, 24},
      {0x0000, 3, false, 255, 25}, {0x0100, 33, false, 255, 34}, {0x0200, 54, false, 255, 48},
      {0x0000, 255, false, 255, 25},
  };
  for (const Case& c : k_cases) {
    game_mode = c.mode;
    current_track = c.current;
    unsigned n = c.snap ? track_snap(nullptr) : track_next();
    EXPECT_EQ(current_track, c.after) << c.current << (c.snap ? " snap" : " next");
    EXPECT_EQ(n, c.examined) << c.current << (c.snap ? " snap" : " next");
  }
}

// Entering at a later system pays the skip bonus once for every track passed.
TEST_F(TrackLoad, SnapPaysForEveryTrackItPasses) {
  auto money_after = [&](uint16_t mode) {
    game_mode = mode;
    current_track = 7;   // 0, 2, 4 and 6 are passed
    champ1.money_lo() = 0;
    champ1.money_hi() = 0;
    track_snap(nullptr);
    return uint32_t(champ1.money_lo()) | uint32_t(champ1.money_hi()) << 16;
  };
  uint32_t none = money_after(0);
  EXPECT_EQ(none, 0u);
  game_mode = k_mode_later_system;
  champ1.money_lo() = 0;
  champ1.money_hi() = 0;
  money_skip_bonus(nullptr);
  uint32_t one = uint32_t(champ1.money_lo()) | uint32_t(champ1.money_hi()) << 16;
  ASSERT_NE(one, 0u);
  uint32_t four = money_after(k_mode_later_system);
  EXPECT_EQ(current_track, 8);
  // Four BCD additions of the same bonus, digit by digit.
  uint32_t expect = 0;
  for (int i = 0; i < 4; i++) {
    uint32_t sum = 0, carry = 0;
    for (int d = 0; d < 8; d++) {
      uint32_t v = ((expect >> (4 * d)) & 15) + ((one >> (4 * d)) & 15) + carry;
      carry = v > 9;
      sum |= (carry ? v - 10 : v) << (4 * d);
    }
    expect = sum;
  }
  EXPECT_EQ(four, expect);
}

// Track 0 has half-widths 320 and 384; its block 1 (rows 64-127) uses the wide width
// list. A solid object at row 40 (lateral -128, extents -32 and 32) pulls the outer-left
// limit in to -96: q = -96 x 1364 >> 16 = -2 ($E, raised to $F); the two rows before
// it widen by 32 a row (-128: $D+1, -160: $C+1).
TEST_F(TrackLoad, RoadCentreWordsByHand) {
  load_settings(0);
  track_backdrop_load(k_dp);
  track_setup_load();
  track_rows_build();
  auto centre = [](uint32_t row) { return ram_rd16(k_centres + 2 * row); };
  EXPECT_EQ(centre(40), 0xF6A6);
  EXPECT_EQ(centre(39), 0xE6A6);
  EXPECT_EQ(centre(38), 0xD6A6);
  EXPECT_EQ(centre(20), 0xA6A6);   // h 320: -320 -> -7 ($9+1), 320 -> 6
  EXPECT_EQ(centre(41), 0xA6A6);
  EXPECT_EQ(centre(100), 0x9797);  // h 384: -384 -> -8 ($8+1), 384 -> 7
  EXPECT_EQ(centre(200), 0xA6A6);
  // Row 127 (h 384) widens from row 128's limits: L1 -352 (-8, raised: 9), R1 328 (6),
  // L2 -328 (-7, raised: $A), R2 352 (7).
  EXPECT_EQ(centre(127), 0x96A7);
  // The copy of the first 16 bytes after the last row.
  EXPECT_EQ(std::memcmp(g_ram + k_centres + 2 * 512, g_ram + k_centres, 16), 0);
}

TEST_F(TrackLoad, LengthsTheTablesCannotHoldAreFatal) {
  load_settings(0);
  for (uint16_t length : {uint16_t(0), uint16_t(4409)}) {
    track_length = length;
    EXPECT_EXIT(track_rows_build(), testing::ExitedWithCode(1), "track: a length of");
  }
  track_length = 4408;
  track_rows_build();   // the longest table ends right before the upload slots
  EXPECT_EQ(ram_rd16(k_centres + 2 * 4408), ram_rd16(k_centres));
}

// Rows-table kinds cached last row first, each block once: kind 1 (row 448), 18 (410),
// 20 (400), 19, 7 (300), 17, 16, 5, 15, 4, 14, 13, 12, 3, 11, 2, 60 (a block of 188
// bytes), 10 and 6; the others' blocks are 772 bytes (pictures, then the part list). A
// kind's key is twice the kind.
TEST_F(TrackLoad, ObjectCacheFilledOncePerKey) {
  load_settings(0);
  track_setup_load();
  const uint16_t k_order[] = {1, 18, 20, 19, 7, 17, 16, 5, 15, 4, 14, 13, 12, 3, 11, 2, 60, 10, 6};
  uint16_t at = 0xD2;
  for (uint16_t kind : k_order) {
    EXPECT_EQ(ram_rd16(k_cache + 2 * kind), at) << "kind " << kind;
    at = uint16_t(at + (kind == 60 ? 188 : 772));
  }
  int empty = 0;
  for (uint32_t key = 0; key < k_cache_bytes; key += 2) empty += ram_rd16(k_cache + key) == k_cache_empty;
  EXPECT_EQ(empty, 256 - 19);
  // The rows table and the stream list came with it.
  EXPECT_EQ(ram_rd8(k_rows + 4 * 40 + 1), 2);
  EXPECT_EQ(ram_rd8(k_rows + 4 * 40), 0xF8);
  EXPECT_EQ(ram_rd16(k_stream + 5 * 5), 0x7FFF);   // the end entry
}

TEST_F(TrackLoad, GraphicsSetAndColourWords) {
  struct Case { uint16_t t, mode; uint8_t flag1; uint8_t first; };
  // Past the car view tables the set bytes start 0x10 x set: negative 0, positive 1,
  // zero 2, VS 3.
  const Case k_cases[] = {{0, 0, 0, 0x20}, {1, 0, 0, 0x10}, {2, 0, 0, 0x00}, {1, 0, 1, 0x00}, {0, 2, 0, 0x30}};
  for (const Case& c : k_cases) {
    game_mode = c.mode;
    table_flag1() = c.flag1;
    load_settings(c.t);
    track_setup_load();
    EXPECT_EQ(ram_rd8(0x10038), c.first) << c.t;
    EXPECT_EQ(colour_above, rom_word((c.flag1 ? tm::k_track_colour_flag : tm::k_track_colour) + 2 * c.t)) << c.t;
  }
  // A colour word with bit 15 set is looked up by the row colours' third word (16).
  table_flag1() = 0;
  game_mode = 0;
  put_rom(tm::k_track_colour, {0x00, 0x80});
  put_rom(0x908009, {0x34, 0x12});
  load_settings(0);
  track_setup_load();
  EXPECT_EQ(ram_rd16(k_row_colours + 4), 16);
  EXPECT_EQ(colour_above, 0x1234);
}

TEST_F(TrackLoad, StreamListPastItsRoomIsFatal) {
  load_settings(0);
  put_rom(tm::k_track_stream + 2, {0x00, 0x0A});   // 2561 bytes
  EXPECT_EXIT(track_setup_load(), testing::ExitedWithCode(1), "an object stream list of 2561 bytes");
}

// Track 0's map starts at (6, 20) and steps right every 4th entry; the second words
// count the entries. Track 2 shares the long map from its start, (4, 4).
TEST_F(TrackLoad, CourseMapRunningSums) {
  load_settings(0);
  track_segments_load(k_dp);
  for (uint32_t k = 0; k < 32; k++) {
    EXPECT_EQ(ram_rd8(k_course_map + 4 * k), 6 + k / 4) << k;
    EXPECT_EQ(ram_rd8(k_course_map + 4 * k + 1), 20) << k;
    EXPECT_EQ(ram_rd16(k_course_map + 4 * k + 2), k + 1) << k;
  }
  load_settings(2);
  track_segments_load(k_dp);
  EXPECT_EQ(ram_rd16(k_course_map), 0x0404);
  EXPECT_EQ(ram_rd16(k_course_map + 4 * 15), 0x0606);   // x at entries 1 and 9, y at 5 and 13
  put_rom(tm::k_course_sizes + 4, {0x64, 0x04});        // 1124 bytes
  EXPECT_EXIT(track_segments_load(k_dp), testing::ExitedWithCode(1), "a course map of 1124 bytes");
}

TEST_F(TrackLoad, CourseMapPictureOrNone) {
  load_settings(4);
  table_flag1() = 1;
  track_map_load(k_dp);
  EXPECT_EQ(ram_rd16(k_course_picture), k_no_course_map);
  EXPECT_EQ(ram_rd16(k_course_picture_end - 2), k_no_course_map);
  EXPECT_EQ(ram_rd16(k_course_picture_end), 0);
  table_flag1() = 0;
  track_map_load(k_dp);
  EXPECT_EQ(ram_rd16(k_course_picture), 0x2001);
}

TEST_F(TrackLoad, StripsAndPalettes) {
  load_settings(5);
  track_block_triple(k_dp);
  for (uint32_t strip : {k_strip_clean, k_strip1, k_strip2}) {
    EXPECT_EQ(ram_rd8(strip), 5);
    EXPECT_EQ(ram_rd8(strip + 2), 0xFF);
    EXPECT_EQ(ram_rd8(strip + 399), 0xFF);
    EXPECT_EQ(ram_rd8(strip + 384), 5);
  }
  // Player 1 takes the first half, player 2 (flag set, setting 0) the second; the VS
  // race gives both the second.
  load_settings(0);
  table_flag2() = 1;
  track_palettes_load(k_dp);
  EXPECT_EQ(std::memcmp(g_ram + tm::k_palette_dest1, g_ram + 0x10000, 112), 0);
  EXPECT_EQ(std::memcmp(g_ram + tm::k_palette_dest2, g_ram + 0x10000 + 112, 112), 0);
  game_mode = 2;
  load_settings(3);
  track_palettes_load(k_dp);
  EXPECT_EQ(std::memcmp(g_ram + tm::k_palette_dest1, g_ram + 0x10000 + 3 * 224 + 112, 112), 0);
}

class TrackUploads : public UploadLogTest {};

// Backdrop 0: tiles from $7F:0000 (4096 bytes), BG1's halves from $1000 and $1600, then
// the same halves again for BG2 with each attribute byte rewritten.
TEST_F(TrackUploads, Backdrop) {
  race_track = 0;
  track_backdrop_load(k_dp);
  EXPECT_EQ(upload_lines(),
            "upload_at 3800 7F0000 1000\nupload_at 3000 7F1000 600\nupload_at 3400 7F1600 600\n"
            "upload_at 7400 7F1000 600\nupload_at 7800 7F1600 600\n");
  EXPECT_EQ(half_width, 320);
  EXPECT_EQ(half_width_wide, 384);
  std::vector<uint8_t> rows(g_ram + 0x11000, g_ram + 0x11C00);
  decompress(k_dp, 0x98, 0x9FEB, 0x7E, 0x8000, nullptr);
  for (uint32_t i = 0; i < 0xC00; i++) {
    uint8_t was = g_ram[0x8000 + 0x1000 + i];
    ASSERT_EQ(rows[i], i & 1 ? uint8_t((was & 0xDF) + 4) : was) << i;
  }
  race_track = 1;
  track_backdrop_load(k_dp);
  EXPECT_EQ(half_width, 288);
}

// Layouts a and b: pieces 0-3 and 4-7 of the unpacked set; the colour rows follow.
TEST_F(TrackUploads, RoadTilesByLayout) {
  race_track = 0;
  track_tiles_load(k_dp);
  EXPECT_EQ(upload_lines(),
            "upload_at 3300 7F0000 200\nupload_at 3700 7F0200 200\nupload_at 7700 7F0400 200\n"
            "upload_at 7B00 7F0600 200\n");
  for (uint32_t i = 0; i < 144; i++) {
    ASSERT_EQ(ram_rd8(k_colour_rows + i), rom_byte(tm::k_row_copy + i));
    ASSERT_EQ(ram_rd8(k_near_colours + i), rom_byte(tm::k_row_copy + 144 + i));
  }
  asset_hooks_log(true);
  race_track = 1;
  track_tiles_load(k_dp);
  EXPECT_EQ(upload_lines(),
            "upload_at 3300 7F0800 200\nupload_at 3700 7F0A00 200\nupload_at 7700 7F0C00 200\n"
            "upload_at 7B00 7F0E00 200\n");
  EXPECT_EQ(ram_rd8(k_colour_rows), rom_byte(tm::k_row_copy + 288));
}

// At the start with the car on row 12: the colour entry, then the two trees (kind 6,
// cached at $7F:34D2) to VRAM slots $20 and $21, each recording its colour word.
TEST_F(TrackUploads, ObjectsAlreadyPassed) {
  race_track = 0;
  track_settings_load();
  track_setup_load();
  asset_hooks_log(true);
  player1.row() = 12;
  track_objects_stream();
  EXPECT_EQ(upload_lines(), "upload_at 400 7F34D2 200\nupload_at 420 7F34D2 200\n");
  EXPECT_EQ(stream_at, 15);
  EXPECT_EQ(object_colour, 0x20);
  EXPECT_EQ(ram_rd16(k_object_colours + 2 * 6), 0x42);
}

}  // namespace

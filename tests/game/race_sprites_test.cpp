// The race's sprites on prepared game memory: a projected road of 28 rows on a flat
// track, twenty cars in the order list and roadside objects in the rows table, with
// part lists of our own in the cartridge copy. The walk's order (dots, the player's car,
// the cars and objects outward), the nearest car after the player's, a table filling in
// a car's list, the track's end, the fork's jump and the segment's skip, the nearest
// object's upload, the object handlers' layouts, the minimap's ends, the flame, the bar,
// the marker's easing, the high table, and memory files holding anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "cartridge/rom.h"
#include "game/coproc.h"
#include "game/coproc_ram.h"
#include "game/race_sprites.h"
#include "game/race_sprites_measured.h"
#include "game/race_sprites_ram.h"
#include "game/track.h"
#include "game/track_ram.h"
#include "support/cartridge_fixture.h"

namespace {

using namespace race_sprites_ram;
namespace rm = race_sprites_measured;
namespace cr = coproc_ram;

constexpr uint16_t k_length = 512;
constexpr uint16_t k_player_row = 100;
constexpr uint32_t k_car_lists = 0x86D000;     // a list per view class, 1 KiB apart
constexpr uint32_t k_own_lists = 0x86F200;     // the player's car's body list
constexpr uint32_t k_descriptors_at = 0x86F400;
constexpr uint32_t k_segment_at = 0x84F800;
constexpr uint16_t k_object_set = 0x2000;      // bank $7F: the objects' graphics set
constexpr uint16_t k_body_tile = 0x0001;
constexpr uint16_t k_car_tile = 0x0010;        // + the view class
constexpr uint16_t k_object_tile = 0x0040;     // + the kind
constexpr uint16_t k_car_attr_step = 0x0200;   // car k's attribute: k x $200

using Bytes = std::vector<uint8_t>;
Bytes words(std::initializer_list<int> v) {
  Bytes b;
  for (int w : v) {
    b.push_back(uint8_t(w));
    b.push_back(uint8_t(w >> 8));
  }
  return b;
}

// A distance within a row, marked apart from a plain row.
uint32_t at(uint32_t row, uint8_t fraction) { return 0x10000 + (row << 8 | fraction); }

struct Sprite {
  uint8_t x, y;
  uint16_t tile;
};

class RaceSprites : public CartridgeTest {
 protected:
  void SetUp() override {
    CartridgeTest::SetUp();
    track_ram::track_length = k_length;
    track_ram::fork_end = track_ram::k_no_fork_end;
    track_ram::segment_list = uint16_t(k_segment_at);
    put_rom(k_segment_at, Bytes(20, 0));
    put_rom(k_segment_at, words({0x1000}));   // its skip row lies past any lap
    refreshes_last_frame = 2;
    player1.picture() = 0;
    flame_frame = k_no_flame;
    player1.hit_state() = 1;

    // The projected road: flat and straight, row k at step 128k, its lines at 40.
    projected_rows_x2 = 56;
    for (uint16_t k = 1; k < 28; k++) {
      ram_wr16(cr::rows_step + 2 * k, uint16_t(128 * k));
      ram_wr16(cr::rows_z + 2 * k, rom_word(rm::k_scales + 128 * k));
      ram_wr16(cr::rows_sy + 2 * k, 40);
      ram_wr16(cr::rows2_sy + 2 * k, 40);
    }
    // Descriptor offsets and car sizes all 0: every step uses a list's first entry.
    put_rom(rm::k_descriptor_steps, Bytes(0x1000, 0));
    put_rom(rm::k_car_sizes, Bytes(0x0E10, 0));
    for (uint16_t c = 0; c < 7; c++) {
      ram_wr16(k_car_views + 2 * c, uint16_t(0x40 + 2 * c));
      ram_wr16(k_car_views + 0x40 + 2 * c, uint16_t(k_car_lists + 0x400 * c));
      car_list(c, 1);
    }
    put_rom(k_own_lists, words({k_body_tile, -32, -8, 0, 0}));
    put_rom(rm::k_car_bodies, words({int(k_own_lists & 0xFFFF)}));
    put_rom(rm::k_car_bars, words({0, 0, 0}));
    for (uint16_t k = 0; k < 20; k++) car_entry(k).attribute() = uint16_t(k * k_car_attr_step);
    place_cars({});
  }

  // The list of view class c: n large parts spread over the screen, then no small ones.
  void car_list(uint16_t c, int n) {
    Bytes b;
    for (int i = 0; i < n; i++) {
      Bytes e = words({k_car_tile + c, -16 - 16 * (i % 9), -112 + 16 * (i / 9)});
      b.insert(b.end(), e.begin(), e.end());
    }
    Bytes end = words({0, 0});
    b.insert(b.end(), end.begin(), end.end());
    put_rom(k_car_lists + 0x400 * c, b);
  }

  // Rows for some cars (car index, row); car 0 is the player's, the others not named
  // wait far ahead. The order list is sorted by distance, least first.
  // Each named car at a row, or at a distance made by at(row, fraction).
  void place_cars(std::vector<std::pair<uint16_t, uint32_t>> rows, uint16_t player_row = k_player_row) {
    std::vector<std::pair<uint32_t, uint16_t>> order;
    for (uint16_t k = 0; k < 20; k++) {
      uint32_t d = uint32_t(k == 0 ? player_row : 300 + k) << 8;
      for (auto& r : rows)
        if (r.first == k) d = r.second < 0x10000 ? r.second << 8 : r.second - 0x10000;
      car_entry(k).distance() = d;
      order.push_back({d << 5 | k, uint16_t(53 * k)});
    }
    player1.distance() = uint32_t(player_row) << 8;
    std::sort(order.begin(), order.end());
    for (uint32_t p = 0; p < 20; p++) ram_wr16(k_order_list + 2 * p, order[p].second);
  }

  // A roadside object kind drawn by `handler`, one part of tile k_object_tile + kind.
  void object_kind(uint8_t kind, uint16_t handler, int dy = -24) {
    uint32_t v = k_descriptors_at + 0x40u * kind;
    put_rom(rm::k_object_draw_handlers + 2u * kind, words({handler}));
    put_rom(rm::k_object_descriptors + 2u * kind, words({int(v & 0xFFFF)}));
    put_rom(rm::k_object_colour_offsets + 2u * kind, words({0}));
    put_rom(v, words({2 * kind, 0x100 * kind}));
    ram_wr16(track_ram::k_cache + 2 * kind, k_object_set);
    Bytes list = words({k_object_tile + kind, dy, -8, 0, 0});
    for (size_t i = 0; i < list.size(); i++) ram_wr8(k_ram_bank_7f + k_object_set + 0x100u * kind + i, list[i]);
  }
  void row_object(uint16_t row, uint8_t kind, int8_t lateral = 0, uint8_t flags = 0) {
    put_ram(track_ram::k_rows + 4u * row, {uint8_t(lateral), kind, flags, 0});
  }

  static std::vector<Sprite> sprites(uint32_t table = k_sprite_tables) {
    std::vector<Sprite> out;
    for (uint32_t at = 0; at < uint16_t(write_offset); at += 4)
      out.push_back({ram_rd8(table + at), ram_rd8(table + at + 1), ram_rd16(table + at + 2)});
    return out;
  }
  static uint16_t car_tile(uint16_t k, uint16_t cls = 3) { return uint16_t(k_car_tile + cls + k_priority + k * k_car_attr_step); }
  static bool has_tile(const std::vector<Sprite>& s, uint16_t tile) {
    return std::any_of(s.begin(), s.end(), [&](const Sprite& p) { return p.tile == tile; });
  }
  // The cars' order in the table, by their tiles.
  static std::vector<int> cars_drawn(const std::vector<Sprite>& s) {
    std::vector<int> out;
    for (const Sprite& p : s) {
      if (p.tile == k_body_tile + k_priority + rm::k_body_attr) out.push_back(0);
      else if ((p.tile & 0x1FF) == k_car_tile + 3 && p.tile >= k_priority) out.push_back((p.tile - k_priority - k_car_tile - 3) / k_car_attr_step);
    }
    return out;
  }
};

TEST(RaceSpriteClasses, ViewClassByLateralResult) {
  const std::pair<int16_t, unsigned> k_cases[] = {{-97, 0}, {-96, 1}, {-65, 1}, {-64, 2}, {-25, 2}, {-24, 3},
                                                  {23, 3},  {24, 4},  {63, 4},  {64, 5},  {95, 5},  {96, 6}};
  for (auto [q, cls] : k_cases) EXPECT_EQ(car_view_class(q), cls) << "q " << q;
}

TEST_F(RaceSprites, DotsThenThePlayersCarThenTheCarsOutward) {
  struct Case {
    const char* name;
    std::vector<std::pair<uint16_t, uint32_t>> cars;
    std::vector<int> drawn;
    uint16_t target, target_slot;
  };
  const Case k_cases[] = {
      {"two cars ahead", {{1, 110}, {2, 103}}, {0, 2, 1}, 2 * 53, 8},
      {"a car ahead on the player's row", {{5, at(k_player_row, 0x40)}}, {0, 5}, 5 * 53, 2},
      {"a car behind on the player's row", {{5, at(k_player_row - 1, 0xC0)}, {6, 102}}, {0, 6}, 6 * 53, 6},
      {"nobody near", {}, {0}, 0xFFFF, 0},
  };
  for (const Case& c : k_cases) {
    place_cars(c.cars);
    player1.target_car() = 0xFFFF;
    player1.target_slot() = 0;
    fill_start = 0;
    object_sprites_stream();
    std::vector<Sprite> s = sprites();
    ASSERT_GE(s.size(), 3u) << c.name;
    EXPECT_EQ(s[0].tile, rm::k_dot_tile) << c.name;             // car 0's attribute is 0
    EXPECT_EQ(s[1].tile, rm::k_dot_tile | k_car_attr_step) << c.name;
    EXPECT_EQ(s[0].x, 190) << c.name;
    EXPECT_EQ(cars_drawn(s), c.drawn) << c.name;
    EXPECT_EQ(player1.target_car(), c.target) << c.name;
    if (c.target != 0xFFFF) { EXPECT_EQ(player1.target_slot(), c.target_slot) << c.name; }
    EXPECT_EQ(fill_start, write_offset) << c.name;
  }
}

TEST_F(RaceSprites, PlayersMirrorIsDrawnAsACarOnceDriven) {
  player1.flags() = 1;
  object_sprites_stream();
  EXPECT_TRUE(has_tile(sprites(), car_tile(0)));
  EXPECT_FALSE(has_tile(sprites(), k_body_tile + k_priority + rm::k_body_attr));
}

TEST_F(RaceSprites, TableFillingInACarsListDropsTheFarEnd) {
  car_list(3, 150);
  place_cars({{1, 103}, {2, 105}});
  object_kind(6, rm::k_draw_flat);
  row_object(110, 6);
  object_sprites_stream();
  std::vector<Sprite> s = sprites();
  EXPECT_EQ(uint16_t(write_offset), 512);
  EXPECT_EQ(uint16_t(fill_start), 512);
  EXPECT_EQ(s.size(), 128u);
  EXPECT_TRUE(has_tile(s, car_tile(1)));
  EXPECT_FALSE(has_tile(s, car_tile(2)));
  EXPECT_FALSE(has_tile(s, k_object_tile + 6 + k_priority));
  // The second table takes the same walk 544 bytes on.
  buffer_offset = 544;
  fill_start = 544;
  object_sprites_stream();
  EXPECT_EQ(uint16_t(fill_start), 544 + 512);
  EXPECT_EQ(ram_rd16(k_sprite_tables + 544 + 8 + 2), k_body_tile + k_priority + rm::k_body_attr);
}

TEST_F(RaceSprites, HighTableHidesWhatTheWalkLeft) {
  place_cars({{1, 103}});
  std::memset(g_ram + k_sprite_tables, 0x55, k_sprite_table_bytes);
  object_sprites_stream();
  uint16_t end = fill_start;
  ASSERT_EQ(end, 4 * 4);   // two dots, the player's car, car 1
  oam_high_load();
  for (uint32_t at = end; at < 512; at += 4) ASSERT_EQ(ram_rd16(k_sprite_tables + at), 0xE0E0) << at;
  EXPECT_EQ(ram_rd16(k_sprite_tables + 2), rm::k_dot_tile);   // the walk's own entries stay
  // Four sprites: the X bits and sizes of four entries in the first high byte, the rest 0.
  for (uint32_t i = 1; i < 32; i++) EXPECT_EQ(ram_rd8(k_sprite_tables + 512 + i), 0) << i;
}

TEST_F(RaceSprites, AcrossTheTracksEndTheCarsPastTheLineFollow) {
  const uint16_t last = k_length - 3;
  place_cars({{1, 511}, {2, 0}, {3, 510}, {4, 1}, {5, 60}}, last);
  object_sprites_stream();
  EXPECT_EQ(cars_drawn(sprites()), (std::vector<int>{0, 3, 1, 2, 4}));
}

TEST_F(RaceSprites, ForkJumpAndSegmentSkipMoveTheRowsWalked) {
  object_kind(6, rm::k_draw_flat);
  object_kind(7, rm::k_draw_flat);
  object_kind(8, rm::k_draw_flat);
  row_object(k_player_row + 4, 6);    // jumped over by the fork
  row_object(k_player_row + 14, 7);   // where the fork lands
  row_object(k_player_row + 20, 8);
  struct Case { const char* name; bool jump; bool skip; bool six, seven, eight; };
  const Case k_cases[] = {
      {"no jump", false, false, true, true, true},
      {"fork jump of 10 at +4", true, false, false, true, true},
      {"segment skip of 10 at +4", false, true, false, true, true},
  };
  for (const Case& c : k_cases) {
    track_ram::fork_end = c.jump ? uint16_t(k_player_row + 4) : track_ram::k_no_fork_end;
    track_ram::far_jump = 10;
    put_rom(k_segment_at, words({c.skip ? k_player_row + 4 - 63 : 0x1000}));
    put_rom(k_segment_at + 16, words({10}));
    track_ram::fork_word = 0;
    fill_start = 0;
    object_sprites_stream();
    std::vector<Sprite> s = sprites();
    EXPECT_EQ(has_tile(s, k_object_tile + 6 + k_priority), c.six) << c.name;
    EXPECT_EQ(has_tile(s, k_object_tile + 7 + k_priority), c.seven) << c.name;
    EXPECT_EQ(has_tile(s, k_object_tile + 8 + k_priority), c.eight) << c.name;
  }
  // A fork being taken leaves the segment's skip out.
  track_ram::fork_end = track_ram::k_no_fork_end;
  track_ram::fork_word = 0x8000;
  fill_start = 0;
  object_sprites_stream();
  EXPECT_TRUE(has_tile(sprites(), k_object_tile + 6 + k_priority));
}

TEST_F(RaceSprites, NearestObjectRecordAndUpload) {
  object_kind(9, rm::k_draw_flat);
  const uint32_t e = 0x86F800;
  put_rom(rm::k_nearest_descriptors + 18, words({int(e & 0xFFFF)}));
  put_rom(e, words({4, 0, 0, 0x0030, 0x0200}));
  ram_wr16(track_ram::k_cache + 4, 0x3000);
  ram_wr16(track_ram::k_object_colours, 0x0021);

  row_object(k_player_row + 1, 9);
  object_sprites_stream();
  EXPECT_EQ(nearest_kind2, 18);
  EXPECT_EQ(nearest_bank, 0x7F);
  EXPECT_EQ(nearest_count, 0x0200);
  EXPECT_EQ(nearest_source, 0x3030);
  EXPECT_EQ(nearest_vram, 0x0210);
  EXPECT_TRUE(has_tile(sprites(), k_object_tile + 9 + k_priority + 0x0021));

  // Farther out no upload; past step 1089 the far colours, and a handler that draws
  // nothing there ends the walk.
  row_object(k_player_row + 1, 0);
  row_object(k_player_row + 12, 9);
  ram_wr16(track_ram::k_object_colours2, 0x0400);
  object_kind(10, 0xEA80);
  row_object(k_player_row + 13, 10);
  object_kind(6, rm::k_draw_flat);
  row_object(k_player_row + 14, 6);
  fill_start = 0;
  object_sprites_stream();
  EXPECT_EQ(nearest_kind2, 0);
  EXPECT_EQ(nearest_count, 0);
  EXPECT_TRUE(has_tile(sprites(), k_object_tile + 9 + k_priority + 0x0400));
  EXPECT_FALSE(has_tile(sprites(), k_object_tile + 6 + k_priority + 0x0400));
}

// The object handlers straight on slot 2 at half scale, row flags and bob prepared.
TEST_F(RaceSprites, ObjectHandlersLayOutTheirParts) {
  ram_wr16(cr::rows_z + 4, 0x4000);
  ram_wr16(cr::rows_sy + 4, 50);    // the horizon low enough that no part needs a mask
  ram_wr16(cr::rows2_sy + 4, 50);
  for (uint32_t i = 0; i < 32; i++) put_rom(rm::k_bob + 2 * i, words({int(100 + i)}));
  frame_counter = 10;
  put_rom(rm::k_group_patterns, words({rm::k_group_pairs, rm::k_group_wide, 0xDCCC, 0xDCCC}));
  object_kind(6, rm::k_draw_flat, -64);
  uint32_t shadow = 0x860000 | rm::k_shadow_descriptor;
  put_rom(shadow, words({2 * 6, 0x100 * 6}));   // the shadow shares kind 6's drawing
  struct Case {
    const char* name;
    uint16_t handler;
    uint8_t flags, phase;
    int parts;
    int16_t y_factor;
    std::vector<uint8_t> xs;   // of the object's own parts, when checked
  };
  const Case k_cases[] = {
      {"flat", rm::k_draw_flat, 0x00, 0, 1, 0, {136}},
      {"hover", rm::k_draw_hover, 0x00, 4, 1, 103 - 64, {}},
      {"raised", rm::k_draw_raised, 0x20, 4, 1, 103 - 16 - 32, {}},
      {"shadowed", rm::k_draw_shadowed, 0x10, 0, 2, 0, {}},
      {"kind 0", rm::k_draw_kind0, 0x00, 0, 2, 0, {}},
      {"group of pairs", rm::k_draw_group, 0x00, 0, 4, 0, {136, 136, 104, 104}},
      {"group wide", rm::k_draw_group, 0x10, 0, 4, 0, {136, 104, 40, 200}},
      {"group of four", rm::k_draw_group, 0x20, 0, 4, 0, {136, 104, 40, 200}},
  };
  for (const Case& c : k_cases) {
    coproc_list_open();
    const int16_t window[7] = {128, 169, 0, 0, 256, 4, 220};
    coproc_objects_begin(window);
    write_offset = 0;
    table_full = 512;
    slot = 4;
    object_row_x4 = 4 * 50;
    row_object(50, 6, 2, c.flags);
    put_ram(track_ram::k_rows + 4 * 50 + 3, {c.phase});
    attr_add = 0;
    object_attr = 0;
    object_kind(6, c.handler, -64);
    EXPECT_EQ(object_handler(12, 0), 0u) << c.name;
    std::vector<Sprite> s = sprites();
    EXPECT_EQ(int(s.size()), c.parts) << c.name;
    if (c.handler != rm::k_draw_shadowed && c.handler != rm::k_draw_kind0) { EXPECT_EQ(int16_t(y_factor), c.y_factor) << c.name; }
    for (size_t i = 0; i < c.xs.size() && i < s.size(); i++) EXPECT_EQ(s[i].x, c.xs[i]) << c.name << " part " << i;
    object_kind(6, rm::k_draw_flat, -64);
  }
}

TEST_F(RaceSprites, MinimapDotsAtTheTracksEnds) {
  race_track = 3;
  put_rom(rm::k_dot_ends + 3, {0x80});
  for (uint32_t i = 0; i < 128; i++) ram_wr8(track_ram::k_course_map + i, uint8_t(i));
  struct Case { const char* name; uint8_t flag; int16_t laps; uint16_t index; uint8_t x, y; };
  const Case k_cases[] = {
      {"the car's own pair", 0x80, 0, 24, 190 + 24, 30 + 25},
      {"before the first lap", 0x80, -1, 24, 190, 30 + 1},
      {"past a lap: the last row's pair", 0x80, 2, 24, 190 + 124 - 256, 30 + 125},
      {"flag clear", 0x00, 2, 26, 190 + 26, 30 + 27},
  };
  for (const Case& c : k_cases) {
    put_rom(rm::k_dot_ends + 3, {c.flag});
    coproc_list_open();
    write_offset = 0;
    table_full = 512;
    slot = uint16_t(c.laps);
    EXPECT_EQ(minimap_car(30, c.index, rm::k_dot_tile), 0u) << c.name;
    EXPECT_EQ(ram_rd8(k_sprite_tables), c.x) << c.name;
    EXPECT_EQ(ram_rd8(k_sprite_tables + 1), c.y) << c.name;
    EXPECT_EQ(write_offset, 4) << c.name;
  }
  write_offset = 512;
  EXPECT_EQ(minimap_car(30, 0, rm::k_dot_tile), 1u);
  EXPECT_EQ(write_offset, 512);
}

TEST_F(RaceSprites, NitroFlameFrames) {
  put_rom(rm::k_flicker_frames, words({152, 160, 168}));
  put_rom(rm::k_flicker_frames_late, words({176, 160, 152}));
  struct Case { const char* name; uint16_t timer, frame; uint8_t level; uint16_t after; };
  const Case k_cases[] = {
      {"no nitro", 0, 40, 5, 0x8000},
      {"starting, low part", 30, 0x8000, 3, 4},
      {"starting, high part", 30, 0x8000, 4, 52},
      {"growing", 30, 20, 0, 24},
      {"reaching 48", 30, 46, 0, 152},
      {"past 151", 30, 150, 0, 176},
  };
  for (const Case& c : k_cases) {
    player1.nitro_timer() = c.timer;
    flame_frame = c.frame;
    champ1.part_level(9) = c.level;
    shake_step_for(k_flame_player1);
    EXPECT_EQ(flame_frame, c.after) << c.name;
    if (c.timer) { EXPECT_EQ(int16_t(flame_x), -3) << c.name; }
  }
  for (uint16_t from : {152, 176}) {
    for (int i = 0; i < 20; i++) {
      flame_frame = from;
      shake_step_for(k_flame_player1);
      uint16_t f = flame_frame;
      EXPECT_TRUE(from == 152 ? (f == 152 || f == 160 || f == 168) : (f == 176 || f == 160 || f == 152)) << f;
      EXPECT_TRUE(int16_t(flame_x) >= -10 && int16_t(flame_x) <= 0) << int16_t(flame_x);
      EXPECT_TRUE(int16_t(flame_y) >= 0 && int16_t(flame_y) < 10) << int16_t(flame_y);
    }
  }
}

TEST_F(RaceSprites, BarLengths) {
  struct Case { uint16_t length; std::vector<Sprite> parts; };
  const Case k_cases[] = {
      {0, {}},
      {1, {{121, 161, rm::k_bar_end}}},
      {8, {{124, 161, rm::k_bar_first}, {125, 161, rm::k_bar_end}}},
      {9, {{124, 161, rm::k_bar_first}, {125, 161, rm::k_bar_end}}},
      {17, {{120, 161, rm::k_bar_first}, {128, 161, rm::k_bar_piece}, {129, 161, rm::k_bar_end}}},
  };
  for (const Case& c : k_cases) {
    coproc_list_open();
    const int16_t window[7] = {128, 169, 0, 0, 256, 4, 220};
    coproc_objects_begin(window);
    CoprocCar car{};
    car.scale = 0x7FFF;
    coproc_objects_car(car);
    write_offset = 0;
    table_full = 512;
    slot = 0x1234;
    EXPECT_EQ(sprite_bar_put(c.length, 0, 0), 0u);
    std::vector<Sprite> s = sprites();
    ASSERT_EQ(s.size(), c.parts.size()) << c.length;
    for (size_t i = 0; i < s.size(); i++) {
      EXPECT_EQ(s[i].x, c.parts[i].x) << c.length << " piece " << i;
      EXPECT_EQ(s[i].y, c.parts[i].y) << c.length << " piece " << i;
      EXPECT_EQ(s[i].tile, c.parts[i].tile) << c.length << " piece " << i;
    }
    EXPECT_EQ(slot, 0x1234);
    EXPECT_EQ(g_coproc_sp.part_mode, 0);   // both runs ended
  }
  coproc_list_open();
  const int16_t window[7] = {128, 169, 0, 0, 256, 4, 220};
  coproc_objects_begin(window);
  write_offset = 508;
  table_full = 512;
  CoprocCar car{};
  car.scale = 0x7FFF;
  coproc_objects_car(car);
  EXPECT_EQ(sprite_bar_put(17, 0, 0), 1u);
  EXPECT_EQ(write_offset, 512);
}

TEST_F(RaceSprites, MarkerEasesTowardItsAimByFourARefresh) {
  refreshes_last_frame = 2;
  player1.target_car() = 0xFFFF;
  player1.marker_x() = 100;
  player1.marker_y() = uint16_t(-45);
  target_marker_track();
  EXPECT_EQ(int16_t(player1.marker_x()), 92);
  EXPECT_EQ(int16_t(player1.marker_y()), -48);
  // A car ahead: its blended position at its scale.
  place_cars({{1, 105}});
  car_entry(1).distance() = (105u << 8) | 0x80;
  ram_wr16(cr::rows_x + 10, uint16_t(-20));
  ram_wr16(cr::rows_x + 12, uint16_t(-40));
  ram_wr16(cr::rows_y + 10, 8);
  ram_wr16(cr::rows_y + 12, 4);
  player1.target_car() = 53;
  player1.target_slot() = 12;
  player1.target_scale() = 0x4000;
  CarScreenXY xy = car_screen_xy(53, 12);
  EXPECT_EQ(xy.x, -30);
  EXPECT_EQ(xy.y, 6);
  player1.marker_x() = 0;
  player1.marker_y() = 0;
  refreshes_last_frame = 100;
  target_marker_track();
  EXPECT_EQ(int16_t(player1.marker_x()), 15);
  EXPECT_EQ(int16_t(player1.marker_y()), 3 - 51);
}

TEST_F(RaceSprites, PlayersCarPartsFlameBarAndMarker) {
  player1.hit_state() = 0;
  flame_frame = 16;
  put_rom(rm::k_flame_lists + 16, words({int((k_own_lists + 0x20) & 0xFFFF)}));
  put_rom(k_own_lists + 0x20, words({0x0002, -40, -8, 0, 0}));
  put_rom(rm::k_car_bars, words({8, 0, 0}));
  selected_item = k_item_target;
  put_rom(rm::k_marker_list, words({0x0003, -24, -8, 0, 0}));
  object_sprites_stream();
  std::vector<Sprite> s = sprites();
  ASSERT_EQ(s.size(), 2u + 1 + 1 + 2 + 1);
  EXPECT_EQ(s[2].tile, 0x0002 + k_priority + rm::k_flame_tile);
  EXPECT_EQ(flame_upload, 16);
  EXPECT_EQ(s[3].tile, k_body_tile + k_priority + rm::k_body_attr);
  EXPECT_EQ(s[4].tile, rm::k_bar_first + k_priority);
  EXPECT_EQ(s[5].tile, rm::k_bar_end + k_priority);
  EXPECT_EQ(s[6].tile, 0x0003 + k_priority);
  EXPECT_EQ(player1.target_car(), 0xFFFF);
  // The picture state's record reaches the player's car block.
  put_rom(rm::k_car_states + 8, {1, 2, 3, 4, 5, 6});
  player1.picture() = 1;
  put_rom(rm::k_car_bodies + 8, words({int(k_own_lists & 0xFFFF)}));
  fill_start = 0;
  object_sprites_stream();
  EXPECT_EQ(ram(k_car_block, 6), (Bytes{1, 2, 3, 4, 5, 6}));
}

TEST_F(RaceSprites, SplitRaceSecondViewDrawsPlayer2IntoItsOwnTables) {
  place_cars({{1, k_player_row}, {0, 103}});
  player2.distance() = uint32_t(k_player_row) << 8;
  player2.hit_state() = 1;
  player2.target_car() = 0xFFFF;
  fill_start = 40;
  fill_start2 = 0;
  mode1_view2_sprites();
  auto entry = [](uint32_t k) { return Sprite{ram_rd8(k_view2_tables + 4 * k), ram_rd8(k_view2_tables + 4 * k + 1),
                                              ram_rd16(k_view2_tables + 4 * k + 2)}; };
  EXPECT_EQ(uint16_t(fill_start2), 16);
  EXPECT_EQ(uint16_t(fill_start), 40);
  EXPECT_EQ(entry(0).y, 142);
  EXPECT_EQ(entry(2).tile, k_body_tile + k_priority + rm::k_body_attr);
  EXPECT_EQ(entry(3).tile, car_tile(0));        // player 1's car, drawn as any other
  EXPECT_EQ(player2.target_car(), 0);
  EXPECT_EQ(ram_rd16(k_sprite_tables + 8 + 2), 0);   // the first view's table untouched
  oam_high_load2();
  for (uint32_t at = 16; at < 512; at += 4) ASSERT_EQ(ram_rd16(k_view2_tables + at), 0xE0E0) << at;
  EXPECT_EQ(ram_rd16(k_sprite_tables + 16), 0);
  // Its marker follows player 2's target.
  player2.marker_x() = 50;
  target_marker_track_view2();
  EXPECT_NE(int16_t(player2.marker_x()), 50);
}

TEST_F(RaceSprites, VsObjectHandlers) {
  object_kind(6, rm::k_draw_flat, -64);
  ram_wr16(cr::rows_z + 4, 0x4000);
  ram_wr16(cr::rows_sy + 4, 50);
  struct Case { const char* name; uint16_t handler; int parts; };
  const Case k_cases[] = {{"nothing", rm::k_draw_nothing, 0}, {"setup", rm::k_vs_draw_setup, 1}, {"four", rm::k_vs_draw_four, 4}};
  for (const Case& c : k_cases) {
    put_rom(rm::k_vs_object_handlers + 12, words({c.handler}));
    coproc_list_open();
    const int16_t window[7] = {128, 169, 0, 0, 256, 4, 220};
    coproc_objects_begin(window);
    write_offset = 0;
    table_full = 512;
    slot = 4;
    object_row_x4 = 4 * 50;
    row_object(50, 6, 2, 0);
    EXPECT_EQ(vs_object_handler(12), 0u) << c.name;
    EXPECT_EQ(int(uint16_t(write_offset) / 4), c.parts) << c.name;
  }
  put_rom(rm::k_vs_object_handlers + 12, words({rm::k_draw_flat}));
  EXPECT_EXIT(vs_object_handler(12), testing::ExitedWithCode(1), "a VS object handler of no kind");
  EXPECT_EXIT(vs_object_handler(0), testing::ExitedWithCode(1), "kind 0 \\(JSR");
}

// Game-memory files can hold anything: the walk ends, and writes only the sprite
// tables, its own scratch and records.
TEST_F(RaceSprites, AnyMemoryEndsAndWritesOnlyTheSpriteArea) {
  auto allowed = [](uint32_t i) {
    return (i >= 0x0114 && i < 0x013E) || (i >= 0x0184 && i < 0x018A) || (i >= 0x0281 && i < 0x0295) ||
           (i >= 0x0334 && i < 0x0348) || (i >= 0x1F26 && i < 0x1F28) ||
           (i >= k_sprite_tables && i < k_sprite_area_end) || (i >= 0x1DF6 && i < 0x1E06) ||
           (i >= k_car_block && i < k_car_block + 6) || (i >= 0x1F24 && i < 0x1F26) || i == cr::rows_x ||
           i == cr::rows_x + 1 || i == cr::rows2_x || i == cr::rows2_x + 1 || i == cr::rows_y || i == cr::rows_y + 1 ||
           i == cr::rows2_y || i == cr::rows2_y + 1 || i == cr::rows2_sy || i == cr::rows2_sy + 1 ||
           i == cr::rows_step || i == cr::rows_step + 1;
  };
  std::mt19937 gen(24);
  for (int round = 0; round < 12; round++) {
    for (uint32_t i = 0; i < k_ram_size; i++) g_ram[i] = uint8_t(gen());
    if (round % 2) {
      // Half the rounds keep the road sane so the walk gets far with wild cars and lists.
      projected_rows_x2 = 56;
      track_ram::track_length = 512;
    }
    std::vector<uint8_t> before(g_ram, g_ram + k_ram_size);
    object_sprites_stream();
    target_marker_track();
    oam_high_load();
    mode1_view2_sprites();
    target_marker_track_view2();
    oam_high_load2();
    for (uint32_t i = 0; i < k_ram_size; i++)
      if (g_ram[i] != before[i]) { ASSERT_TRUE(allowed(i)) << "round " << round << " wrote $" << std::hex << i; }
  }
}

}  // namespace

// ---- on the test cartridge's track 0, frame by frame as the race runs them ----

namespace {

class RaceSpritesOnTrack : public CartridgeTest {
 protected:
  void load_track0() {
    using namespace track_ram;
    constexpr uint16_t k_dp = 0x0100;
    race_track = 0;
    track_settings_load();
    track_tiles_load(k_dp);
    track_segments_load(k_dp);
    track_backdrop_load(k_dp);
    track_block_triple(k_dp);
    track_palettes_load(k_dp);
    track_map_load(k_dp);
    track_setup_load();
    track_rows_build();
    track_objects_stream();
    player1.expanded_row() = uint16_t(-32);
    fork_end = k_no_fork_end;
    surface_base = 0x2007;
    left_limit = uint16_t(-200);
    right_limit = 200;
    coproc_round_set(0x8000, 0x8000);
    road_rows_build();
  }
};

TEST_F(RaceSpritesOnTrack, ALapOfWalksDrawsCarsAndObjects) {
  load_track0();
  // Twenty cars spread along the lap, the player's car 0 among them.
  for (uint16_t k = 1; k < 20; k++) {
    CarEntry e = car_entry(k);
    e.distance() = uint32_t(25 * k) << 8;
    e.attribute() = uint16_t(0x0200 * (1 + k % 5));
    e.lateral_word() = uint16_t(k % 2 ? 24 : -24);
  }
  std::vector<uint16_t> nearest_seen;
  int frames = 0, car_parts = 0, object_parts = 0, bodies = 0;
  uint16_t last_row = 0;
  for (int frame = 0; frame < 2000; frame++) {
    uint16_t row = player1.row();
    if (frame > 0 && row < last_row) break;
    last_row = row;
    player1.distance() = uint32_t(player1.distance()) + 0x60;
    car_entry(0).distance() = uint32_t(player1.distance());
    // The order list: the cars by distance, least first.
    std::vector<std::pair<uint32_t, uint16_t>> order;
    for (uint16_t k = 0; k < 20; k++) order.push_back({uint32_t(car_entry(k).distance()), uint16_t(53 * k)});
    std::sort(order.begin(), order.end());
    for (uint32_t p = 0; p < 20; p++) ram_wr16(k_order_list + 2 * p, order[p].second);
    refreshes_last_frame = 2;
    player_segment_step();
    road_rows_build();
    road_shift_frame();
    cr::buffer_parity = uint16_t(frame & 1);
    buffer_offset = uint16_t(frame & 1 ? 544 : 0);
    fill_start = buffer_offset;
    race_road_frame();
    road_rows_stream();
    shake_step_for(k_flame_player1);
    object_sprites_stream();
    target_marker_track();
    oam_high_load();
    frames++;

    uint32_t table = k_sprite_tables + buffer_offset;
    uint16_t used = uint16_t(fill_start - buffer_offset);
    ASSERT_LE(used, 512) << "frame " << frame;
    for (uint32_t at = 0; at < 512; at += 4) {
      uint16_t pos = ram_rd16(table + at), tile = ram_rd16(table + at + 2);
      if (at >= used) {
        ASSERT_EQ(pos, 0xE0E0) << "frame " << frame << " entry " << at / 4;
        continue;
      }
      // Every part is one of the lists' tiles (priority 2) raised by priority 1: the
      // player's body in palette 7, a computer car in its colours with a low tile, an
      // object with its drawing's colour word.
      if ((tile & 0xF000) != 0x3000) continue;
      if ((tile & 0x0F00) == 0x0F00) bodies++;
      else if ((tile & 0x00FF) < 0x40 && (tile & 0x0E00) != 0) car_parts++;
      else if ((tile & 0x01FF) >= 0x40) object_parts++;
    }
    if (nearest_kind2 != 0) {
      ASSERT_NE(nearest_count, 0) << "frame " << frame;
      if (std::find(nearest_seen.begin(), nearest_seen.end(), uint16_t(nearest_kind2)) == nearest_seen.end())
        nearest_seen.push_back(nearest_kind2);
    }
  }
  EXPECT_GT(frames, 100);
  EXPECT_GE(bodies, frames);
  EXPECT_GT(car_parts, 0);
  EXPECT_GT(object_parts, 0);
  // The tree, the sign, the solid and the post each came nearest.
  for (uint16_t kind2 : {12, 120, 4, 14})
    EXPECT_NE(std::find(nearest_seen.begin(), nearest_seen.end(), kind2), nearest_seen.end()) << kind2;
}

}  // namespace

// The road ahead on the test cartridge's track 0: the ring row by row over two laps
// (the fork passed by, then taken), the current segment and camera height, track
// events and their player-2 twins, object spawns and their duplicates, the course map
// dots, and routines that return whatever game memory holds.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "cartridge/rom.h"
#include "game/track.h"
#include "game/track_measured.h"
#include "game/track_ram.h"
#include "support/cartridge_fixture.h"

namespace {

using namespace track_ram;
namespace tm = track_measured;

constexpr uint16_t k_dp = 0x0100;

class TrackRing : public CartridgeTest {
 protected:
  // Track 0 loaded and the ring's state as a race starts on row 0: 32 rows to expand.
  void start_track0() {
    race_track = 0;
    track_settings_load();
    track_backdrop_load(k_dp);
    track_setup_load();
    track_rows_build();
    player1.row() = 0;
    player1.row_fraction() = 0;
    player1.expanded_row() = uint16_t(-32);
    player1.expanded_fraction() = 0;
    pending_jump = 0;
    fork_end = k_no_fork_end;
    fork_word = 0;
    previous_height = 0;
    surface_base = 0x2007;
    left_limit = uint16_t(-200);
    right_limit = 200;
  }
  uint16_t ring(uint32_t array, uint16_t row) { return ram_rd16(array + ((row * 2) & 0x3E)); }
};

// What the ring should hold for a row of track 0, from the builder's layout, worked out
// row by row in the order the ring fills them.
struct Entry {
  uint16_t curve, height, width, left, colour, flags, shift, second, right, surface;
};

struct Track0Model {
  uint16_t base = 0x2007, left = uint16_t(-200), right = 200;
  int16_t previous = 0;

  static int tri(int m) { return m < 31 - m ? m : 31 - m; }
  Entry fill(int t, bool taken, bool ring_jumped_here) {
    Entry e{};
    int block = t >> 6, m = (t >> 1) & 31;
    e.curve = uint16_t(block == 1 ? 16 * tri(m) : block == 5 ? -8 * tri(m) : 0);
    int16_t h = int16_t(block == 1 ? -36 * tri(m) : 0);
    e.height = uint16_t(h - previous);
    if ((t & 3) == 3) previous = h;
    e.width = uint16_t(t >= 64 && t < 96 ? 8 : t >= 96 && t < 128 ? 16 : 0);
    int first = block == 1 ? 128 : block == 5 ? 64 : 0, last = block == 1 ? 192 : block == 5 ? 0 : 64;
    e.colour = run_word((t & 63) < 32 ? first : last, t & 31);
    if (t >= 128 && t < 192) {
      int d = t - 128;
      e.shift = uint16_t(4 * d), e.second = uint16_t(d), e.left = 0xC001, e.right = uint16_t(2 * d);
      e.surface = run_word(128, d & 31);
    } else if (t >= 320 && t < 384) {
      e.left = 0xFF00, e.right = 0x0100, e.surface = run_word(128, (t - 320) & 31);
    } else if (t >= 384 && t < 448) {
      int d = t - 384, s = 2 * (d < 63 - d ? d : 63 - d);
      e.shift = uint16_t(s), e.left = 0xC001, e.right = uint16_t(s >> 1), e.surface = run_word(128, d & 31);
    } else {
      e.left = left, e.right = right, e.surface = uint16_t(((t * 8) & 0x38) + base);
    }
    if (ring_jumped_here || t == 384 || t == 448) e.flags = 8;
    if (taken && t == 190) e.flags = 0x8001;
    if (taken && t == 254) e.flags = 0x8002;
    // The events: set (surface $2007, lateral 0, width 200) every 64 rows from 256 and at
    // 0; set $2047 at 64 (16, 180); $20C7 at 128 (lateral 128); place only at 192 (-32, 220).
    struct Event { int row; int base; int w; int r; };
    static const Event k_events[] = {{0, 0x2007, 0, 200},   {64, 0x2047, 16, 180},  {128, 0x20C7, 128, -1},
                                     {192, -1, -32, 220},   {256, 0x2007, 0, 200},  {320, 0x2007, 0, 200},
                                     {384, 0x2007, 0, 200}, {448, 0x2007, 0, 200}};
    for (const Event& ev : k_events) {
      if (ev.row != t) continue;
      if (ev.base >= 0) base = uint16_t(ev.base);
      left = uint16_t(ev.r < 0 ? -ev.w : ev.w - ev.r);
      right = uint16_t(ev.r < 0 ? ev.w : ev.w + ev.r);
      e.left = left, e.right = right, e.flags |= 1;
    }
    return e;
  }
  // The row colour words: runs of 32 at byte offsets 0, 64, 128 (surfaces) and 192.
  static uint16_t run_word(int offset, int j) {
    switch (offset) {
      case 0: return uint16_t(8 * (j % 4));
      case 64: return uint16_t(8 * (4 + j % 4));
      case 128: return uint16_t(0x2007 + 8 * (j & 7));
      default: return uint16_t(8 * (8 + j % 4));
    }
  }
};

// Two laps: the fork at 128 passed by (the ring skips rows 192-255, the player jumps
// from row 191 to 255), then taken (the ring runs on to 254, flags $8001 on 190 and
// $8002 on 254, and jumps with the player from 255 to 287). Every frame the ring holds
// the 32 rows from the player's, each entry and its copy as the tables give them.
TEST_F(TrackRing, RingOverTwoLapsWithBothForkPaths) {
  start_track0();
  struct Row { int t; bool taken; bool jumped; int player; };
  std::vector<Row> seq;
  for (int lap = 0; lap < 3; lap++) {
    bool taken = lap == 1;
    for (int t = 0; t < 512; t++) {
      if (!taken && t >= 192 && t < 256) continue;
      if (taken && t >= 255 && t < 287) continue;
      int player = !taken && t == 191 ? 255 : t;
      seq.push_back({t, taken, !taken ? t == 256 : t == 192, player});
    }
  }
  Track0Model model;
  std::vector<Entry> expect;
  for (const Row& r : seq) expect.push_back(model.fill(r.t, r.taken, r.jumped));

  const size_t frames = 448 + 480;
  road_rows_build();
  for (size_t i = 0;; i++) {
    ASSERT_EQ(player1.row(), seq[i].player) << "frame " << i;
    for (size_t k = 0; k < 32; k++) {
      const Entry& e = expect[i + k];
      uint16_t t = uint16_t(seq[i + k].t);
      const uint32_t arrays[10] = {ring_curve, ring_height, ring_width, ring_left, ring_colour,
                                   ring_flags, ring_shift, ring_second, ring_right, ring_surface};
      const uint16_t values[10] = {e.curve, e.height, e.width, e.left, e.colour,
                                   e.flags, e.shift, e.second, e.right, e.surface};
      for (int a = 0; a < 10; a++) {
        ASSERT_EQ(ring(arrays[a], t), values[a]) << "frame " << i << " row " << t << " array " << a;
        ASSERT_EQ(ring(arrays[a] + 0x40, t), values[a]) << "frame " << i << " row " << t << " copy " << a;
      }
    }
    if (i + 1 == frames) break;
    // The player takes the fork in the second lap: the fork word stays negative from
    // before the ring reaches the fork until the player reaches the far end.
    fork_word = seq[i + 1].taken && seq[i + 1].t >= 100 && seq[i + 1].t < 255 ? 0x8000 : 0;
    player1.row() = uint16_t(player1.row() + 1);
    player_segment_step();
    road_rows_build();
  }
  // After the taken fork the ring is 32 rows ahead again, with nothing left pending.
  EXPECT_EQ(pending_jump, 0);
  EXPECT_EQ(fork_end, k_no_fork_end);
  EXPECT_EQ(g_track_ring_fork[0].extra, 0);
}

// Player 2's walk uses its own words and handler table: the fork passed by jumps its
// row by the pending rows; taken, it sets its own far end and arms its view's ring.
TEST_F(TrackRing, PlayerTwosSegmentStep) {
  race_track = 0;
  track_settings_load();
  for (bool taken : {false, true}) {
    RamWord row{0x02D9}, expanded{0x02F1}, end{0x1EE2}, jump{0x1EE4}, next{0x1E62}, pending{0x1EE8}, fork{0x1E68};
    row = 191;
    expanded = 190;
    end = k_no_fork_end;
    next = 0;
    pending = 64;
    fork = taken ? 0x8000 : 0;
    track_ring_fork_reset();
    segment_step(segment_rec2);
    EXPECT_EQ(row, taken ? 191 : 255);
    EXPECT_EQ(expanded, taken ? 190 : 254);
    EXPECT_EQ(pending, taken ? 64 : 0);
    EXPECT_EQ(end, taken ? 255 : k_no_fork_end);
    EXPECT_EQ(jump, taken ? 32 : 0);
    EXPECT_EQ(next, 20);
    EXPECT_EQ(g_track_ring_fork[1].armed, taken ? 1 : 0);
    EXPECT_EQ(g_track_ring_fork[0].armed, 0);
    EXPECT_EQ(fork_end, 0);   // player 1's words untouched
  }
}

TEST_F(TrackRing, CurrentSegmentForTheRoadShift) {
  start_track0();
  struct Case { uint16_t row, kind, byte; };
  const Case k_cases[] = {{100, 0, 0}, {125, 0, 0}, {126, 2, 2}, {190, 2, 2}, {191, 0, 0}, {318, 4, 4}, {383, 8, 8}};
  for (const Case& c : k_cases) {
    player1.row() = c.row;
    player1.expanded_row() = c.row;
    segment_kind = 0xFFFF;
    road_rows_build();
    EXPECT_EQ(segment_kind, c.kind) << c.row;
    EXPECT_EQ(segment_kind_byte, c.byte) << c.row;
  }
  // A kind byte of 10 on the far end's row leaves the road shift without a handler.
  put_rom(0x840000 | uint16_t(segment_list + 20 + 2), {10, 1});
  player1.row() = 330;
  player1.expanded_row() = 330;
  fork_end = 331;
  road_rows_build();
  EXPECT_EQ(segment_kind, 0);
  fork_end = 340;
  road_rows_build();
  EXPECT_EQ(segment_kind, 0x010A);
}

// Flat: -9. On the hill, row 70: H1 = h(71) = -108, H2 = h(67) = -36, place
// ((70 << 8) + 256) & $3FF = 768: -((-72 x 768) >> 16 = -1) - (-36 >> 6 = -1) - 9 = -7.
// A flat height of $FDC0 (-576 >> 6 = -9) puts the camera at 0.
TEST_F(TrackRing, CameraHeightByHand) {
  start_track0();
  struct Case { uint16_t row; int16_t height; };
  for (const Case& c : {Case{10, -9}, Case{70, -7}}) {
    player1.row() = c.row;
    player1.expanded_row() = c.row;
    road_rows_build();
    EXPECT_EQ(int16_t(player1.camera_height()), c.height) << c.row;
  }
  std::vector<uint8_t> high;
  for (int k = 0; k < 32; k++) high.insert(high.end(), {0xC0, 0xFD});
  put_rom(0x85F000, high);
  put_rom(0x840000 | uint16_t(block_table + 2), {0x00, 0xF0});
  player1.row() = 10;
  player1.expanded_row() = 10;
  road_rows_build();
  EXPECT_EQ(int16_t(player1.camera_height()), 0);
}

TEST_F(TrackRing, WidthListNeverReachingTheRowIsUnported) {
  start_track0();
  put_rom(0x85FFF0, {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0});
  put_rom(0x840000 | uint16_t(block_table + 4), {0xF0, 0xFF});   // block 0's width list
  EXPECT_EXIT(road_rows_build(), testing::ExitedWithCode(1), "a row list with no limit reaching the row");
}

// The swept curve: on the bend's row 70 (curve 16 x 3 = 48 on rows 70 and 71) a quarter
// row moved gives 48 x $4000 >> 16 = 12; from row 70 at a half to row 72 at a quarter:
// 48 x 0.5 + 48 + 64 x 0.25 = 88. A spin that ended behind sweeps nothing.
TEST_F(TrackRing, CurveSweptThisFrame) {
  start_track0();
  player1.row() = 40;
  road_rows_build();   // the ring now holds rows 40-71
  ASSERT_EQ(ring(ring_curve, 70), 48);
  struct Case { uint16_t last_row, last_fraction, row; uint8_t fraction; int16_t swept; };
  const Case k_cases[] = {{70, 0x4000, 70, 0x80, 12}, {70, 0x8000, 72, 0x40, 88}, {72, 0, 70, 0, 0}};
  for (const Case& c : k_cases) {
    player1.expanded_row() = c.last_row;
    player1.expanded_fraction() = c.last_fraction;
    player1.row() = c.row;
    player1.row_fraction() = c.fraction;
    // The ring entries the sweep reads are those of rows 70-72 (unchanged by the fill).
    ram_wr16(ring_curve + ((72 * 2) & 0x3E), 64);
    road_rows_build();
    EXPECT_EQ(int16_t(curve_scroll), c.swept) << c.row;
  }
}

// Each event kind of the cartridge's table, and the player-2 twins on player 2's ring
// and words.
TEST_F(TrackRing, EventsAndTheirTwins) {
  struct Case { uint16_t handler; bool p2; int16_t base, left, right; uint16_t shift; };
  // Row 300: lateral 5 (80), byte 2 = 60; ring entry (300 x 2) & $3E = $18.
  const Case k_cases[] = {
      {0xEA81, false, 0x2007, 20, 140, 7},   {0xEA87, false, 0x2047, 20, 140, 7}, {0xEA8D, false, 0x2087, 20, 140, 7},
      {0xEACE, false, 0x2107, 20, 140, 7},   {0xEAD4, false, -15641, 20, 140, 7}, {0xEA93, false, 0x20C7, -80, 80, 7},
      {0xEAFE, false, 0x1111, 20, 140, 7},   {0xEADA, false, 0x1111, 0, 0, 0},    {0xEB45, true, 0x2007, 20, 140, 7},
      {0xEB57, true, -15641, 20, 140, 7},    {0xEB98, true, 0x2107, 20, 140, 7},  {0xEB5D, true, 0x20C7, -80, 80, 7},
      {0xEBC2, true, 0x1111, 20, 140, 7},    {0xEB9E, true, 0x1111, 0, 0, 0},     {0x1234, false, 0x1111, 5, 5, 7},
  };
  for (const Case& c : k_cases) {
    std::memset(g_ram, 0, k_ram_size);
    put_ram(k_rows + 4 * 300, {5, 9, 60, 0});
    put_rom(0x82819E + 2 * 9, {uint8_t(c.handler), uint8_t(c.handler >> 8)});
    uint32_t ring_base = c.p2 ? k_ring2 : 0;
    RamWord base{c.p2 ? 0x1F0Cu : 0x1F0Au}, left{c.p2 ? 0x1F12u : 0x1F0Eu}, right{c.p2 ? 0x1F14u : 0x1F10u};
    base = 0x1111;
    left = 5;
    right = 5;
    ram_wr16(ring_base + ring_shift + 0x18, 7);
    ram_wr16(ring_base + ring_flags + 0x18, 0x0008);
    track_event_run(9, 300 * 4);
    EXPECT_EQ(int16_t(base), c.base) << std::hex << c.handler;
    EXPECT_EQ(int16_t(left), c.left) << std::hex << c.handler;
    EXPECT_EQ(int16_t(right), c.right) << std::hex << c.handler;
    EXPECT_EQ(ram_rd16(ring_base + ring_shift + 0x18), c.shift) << std::hex << c.handler;
    if (c.handler == 0x1234) continue;
    EXPECT_EQ(int16_t(ram_rd16(ring_base + ring_left + 0x18)), c.left) << std::hex << c.handler;
    EXPECT_EQ(int16_t(ram_rd16(ring_base + ring_right + 0x18 + 0x40)), c.right) << std::hex << c.handler;
    bool sets = c.shift != 0;
    EXPECT_EQ(ram_rd16(ring_base + ring_flags + 0x18 + 0x40) & 1, sets ? 1 : 0) << std::hex << c.handler;
    // The other player's ring is untouched.
    EXPECT_EQ(ram_rd16((c.p2 ? 0 : k_ring2) + ring_left + 0x18), 0) << std::hex << c.handler;
  }
}

// Three slots of the oldest ($FA, $FC, $FE) and one past the wrap ($00) wait with the
// drawing a new tree (kind 6, cached at $7F:1132) sends from slot 2: all four are marked,
// the slot with another drawing and the one from bank $7E are not.
TEST_F(TrackRing, SpawnMarksDuplicatesAcrossTheSlotWrap) {
  ram_wr16(k_cache + 12, 0x1132);
  put_ram(k_stream, {5, 0, 0x21, 6, 0});
  oldest_slot = 0xF8;
  auto slot = [](uint16_t s, uint16_t source, uint16_t bank) {
    ram_wr16(k_slot_source + s, source);
    ram_wr16(k_slot_bank + s, bank);
  };
  slot(0xF8, 0x2000, 0x7F);
  slot(0xFA, 0x1132, 0x7F);
  slot(0xFC, 0x1132, 0x7F);
  slot(0xFE, 0x1132, 0x7E);
  slot(0x00, 0x1132, 0x7F);
  road_object_spawn(uint16_t(k_stream), 2, 12, tm::k_descriptors, tm::k_descriptor_tiles, uint16_t(k_object_colours));
  EXPECT_EQ(ram_rd16(k_slot_source + 2), 0x1132);
  EXPECT_EQ(ram_rd16(k_slot_size + 2), 512);
  EXPECT_EQ(ram_rd16(k_slot_bank + 2), 0x7F);
  EXPECT_EQ(ram_rd16(k_slot_vram + 2), 0x21 * 32);
  EXPECT_EQ(ram_rd16(k_slot_colour_at + 2), k_object_colours + 12);
  EXPECT_EQ(ram_rd16(k_slot_colour + 2), 0x42);
  const uint16_t k_banks[5] = {0x7F, 0x807F, 0x807F, 0x7E, 0x807F};
  const uint16_t k_slots[5] = {0xF8, 0xFA, 0xFC, 0xFE, 0x00};
  for (int i = 0; i < 5; i++) EXPECT_EQ(ram_rd16(k_slot_bank + k_slots[i]), k_banks[i]) << k_slots[i];
  // An odd oldest slot never meets the new one: the walk still ends.
  oldest_slot = 1;
  road_objects_mark_dupes(2);
}

// The ring's frame spawns what the stream names up to the car's row, one slot each.
TEST_F(TrackRing, ObjectsDueSpawnIntoSlots) {
  start_track0();
  oldest_slot = 0xFE;
  next_slot = 0xFE;
  player1.row() = 12;
  road_rows_build();
  EXPECT_EQ(stream_at, 15);
  EXPECT_EQ(next_slot, 2);
  EXPECT_EQ(object_colour, 0x20);
  EXPECT_EQ(ram_rd16(k_slot_vram + 0xFE), 0x400);
  EXPECT_EQ(ram_rd16(k_slot_vram + 0x00), 0x420);
  EXPECT_EQ(ram_rd16(k_slot_bank + 0xFE), 0x807F);   // the same drawing again in slot 0
}

TEST_F(TrackRing, CourseMapDots) {
  race_track = 0;
  track_settings_load();
  track_segments_load(k_dp);
  track_block_triple(k_dp);
  // Row 40: entry 2 at (6, 20), the dot's corner at (4, 18): column 0, rows 18-22.
  track_map_dot_put(40, 0);
  EXPECT_EQ(dot_x, 4);
  EXPECT_EQ(dot_y, 18);
  uint16_t at = track_map_dot_position();
  EXPECT_EQ(at, 36);
  track_map_dot_draw(at);
  for (uint32_t k = 0; k < 7; k++) {
    bool in = k >= 1 && k <= 5;
    uint16_t want = uint16_t(in ? ~0x0808 & ram_rd16(k_strip_clean + 34 + 2 * k) : ram_rd16(k_strip_clean + 34 + 2 * k));
    EXPECT_EQ(ram_rd16(k_strip1 + 34 + 2 * k), want) << k;
    EXPECT_EQ(ram_rd16(k_strip1 + 34 + 80 + 2 * k), want) << k;
  }
  track_map_block_restore(at);
  EXPECT_EQ(std::memcmp(g_ram + k_strip1, g_ram + k_strip_clean, 400), 0);
  // A dot in the last column leaves the other player's strip alone.
  std::vector<uint8_t> strip2(g_ram + k_strip2, g_ram + k_strip2 + 400);
  dot_x = 33;
  dot_y = 30;
  track_map_dot_draw(track_map_dot_position());
  EXPECT_EQ(std::memcmp(g_ram + k_strip2, strip2.data(), 400), 0);
  EXPECT_NE(ram_rd16(k_strip1 + 320 + 60), ram_rd16(k_strip_clean + 320 + 60));
  // Track 3 keeps the dot at the ends while the flag asks.
  race_track = 3;
  track_settings_load();
  track_segments_load(k_dp);
  track_map_dot_put(200, 0xFFFF);
  EXPECT_EQ(dot_x, 2);
  EXPECT_EQ(dot_y, 2);
  track_map_dot_put(200, 1);
  uint32_t last = k_course_map + 4 * ((track_length - 1) / 16);
  EXPECT_EQ(dot_x, ram_rd8(last) - 2);
  EXPECT_EQ(dot_y, ram_rd8(last + 1) - 2);
  track_map_dot_put(200, 0);
  EXPECT_EQ(dot_x, ram_rd8(k_course_map + 4 * 12) - 2);
}

// Game memory of any content: the per-frame routines return (the track's own tables
// are the cartridge's, so its lists end).
TEST_F(TrackRing, PerFrameRoutinesReturnOnAnyGameMemory) {
  std::mt19937 rng(20);
  for (int seed = 0; seed < 200; seed++) {
    for (uint32_t i = 0; i < k_ram_size; i++) g_ram[i] = uint8_t(rng());
    race_track = uint16_t(rng() % tm::k_track_count);
    track_settings_load();
    player_segment_step();
    road_rows_build();
    road_shift_frame();
    segment_step(segment_rec2);
    for (const ShiftRecord* r : {&shift1, &shift2}) {
      road_shift_settle_for(*r);
      road_shift_apply_for(*r);
    }
    road_edges_side_for(road_edge_rec2);
    road_edge_shift_for(road_edge_rec2);
    track_event_run(uint8_t(rng()), uint16_t(rng()));
    track_map_dot_put(uint16_t(rng()), uint16_t(rng()));
    uint16_t at = track_map_dot_position();
    track_map_dot_draw(at);
    track_map_block_restore(at);
    road_objects_mark_dupes(uint16_t(rng() & 0xFF));
  }
}

}  // namespace

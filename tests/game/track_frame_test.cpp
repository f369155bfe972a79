// Whole race frames on the test cartridge's track 0, as the race runs them: the track
// loaded in the race's order, then each frame the segment step, the ring, the road shift,
// the road projection and the road window, over two laps with the fork passed by and
// then taken. The projection reads the real ring, whose entries differ row by row on
// the bend and the hill.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/coproc.h"
#include "game/coproc_ram.h"
#include "game/track.h"
#include "game/track_ram.h"
#include "support/cartridge_fixture.h"

namespace {

using namespace track_ram;

constexpr uint16_t k_dp = 0x0100;

class TrackFrame : public CartridgeTest {
 protected:
  void load_track0() {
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

int16_t s16(uint32_t at) { return int16_t(ram_rd16(at)); }

TEST_F(TrackFrame, TwoLapsAcrossTheForkRunWithoutAStop) {
  namespace cr = coproc_ram;
  load_track0();
  int lap = 0, projections_checked = 0, far_branch_rows[2] = {0, 0};
  int16_t widest_second_road = 0;
  uint16_t last_row = 0;
  for (int frame = 0; lap < 2; frame++) {
    ASSERT_LT(frame, 2000);
    uint16_t row = player1.row();
    fork_word = lap == 1 && row >= 100 && row < 255 ? 0x8000 : 0;
    player1.distance() = uint32_t(player1.distance()) + 0xC0;
    refreshes_last_frame = 2;
    player_segment_step();
    road_rows_build();
    road_shift_frame();
    cr::buffer_parity = uint16_t(frame & 1);
    race_road_frame();
    road_rows_stream();
    if (player1.row() < last_row) lap++;
    last_row = player1.row();

    // The fork's edge handler leaves the main road's offset at 0; the second road lies
    // off it by the second values, never below it.
    ASSERT_EQ(player1.road_offset(), 0) << "frame " << frame;
    ASSERT_GE(int16_t(cr::road2_offset), 0) << "frame " << frame;
    widest_second_road = std::max(widest_second_road, int16_t(cr::road2_offset));
    const uint8_t* t = g_ram + cr::window_table;
    for (int e = 0; e < 216; e++) {
      ASSERT_EQ(t[4 * e], t[4 * e + 2]) << "frame " << frame << " line " << e;
      ASSERT_EQ(t[4 * e + 1], t[4 * e + 3]) << "frame " << frame << " line " << e;
    }

    // On the bend and the hill with the car at the start of its row, each projected
    // row's x and y accumulate the curve and height change of the ring entry ahead of it.
    uint16_t now = player1.row();
    if (lap < 2 && now >= 192 && now < 255) far_branch_rows[lap]++;
    if (lap == 0 && player1.row_fraction() == 0 && now >= 64 && now < 120) {
      int16_t hi = int16_t(player1.lateral_copy_hi());
      int32_t x = int32_t(uint32_t(player1.lateral_copy_lo()) | uint32_t(uint16_t(hi - (hi > 0) + (hi < 0))) << 16);
      int32_t y = (int16_t(player1.road_offset()) + 51) * 65536 + int16_t(player1.edge_slope()) * 256;
      int32_t dx = 0, dy = int16_t(player1.edge_slope()) * 256;
      uint16_t r = player1.row();
      for (int k = 1; k <= 27; k++) {
        ASSERT_EQ(s16(cr::rows_x + 2 * k), int16_t(x >> 16)) << "row " << r << " k " << k;
        ASSERT_EQ(s16(cr::rows_y + 2 * k), int16_t(y >> 16)) << "row " << r << " k " << k;
        uint32_t next = ((r + k) * 2) & 0x3E;
        dx += s16(ring_curve + next) * 256;
        dy += s16(ring_height + next) * 256;
        x += dx;
        y += dy;
      }
      projections_checked++;
    }
  }
  EXPECT_EQ(far_branch_rows[0], 0);     // passed by: the far branch skipped
  EXPECT_GT(far_branch_rows[1], 60);    // taken: its 63 rows driven
  EXPECT_GT(widest_second_road, 0);
  EXPECT_GT(projections_checked, 10);
}

}  // namespace

// The car table's step and the steering aid: the speed regulation toward the cruising
// goal (hand-worked to the bit), the bounce off each road limit, the handler selectors,
// the players' cars copied in, and the aid's aim against the limits, a zone and a curve
// ahead. Then twenty cars over a lap of track 0 on the test cartridge: held, nothing
// moves; racing, no car outside its row's limits goes further out, and each car chooses
// once at the fork.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cartridge/rom.h"
#include "game/coproc.h"
#include "game/objects.h"
#include "game/objects_measured.h"
#include "game/objects_ram.h"
#include "game/track.h"
#include "game/track_ram.h"
#include "support/cartridge_fixture.h"

namespace {

using namespace objects_ram;
namespace om = objects_measured;

constexpr uint16_t k_dp = 0x0100;

CarEntry car(uint16_t i) { return car_entry(i); }
uint16_t offset_of(uint16_t i) { return uint16_t(i * k_car_entry_bytes); }

class Cars : public CartridgeTest {
 protected:
  // A plain track loaded (track 2: 256 rows, no segments), the road's limits known.
  void load(uint16_t t) {
    race_track = t;
    track_settings_load();
    track_backdrop_load(k_dp);
    track_setup_load();
    track_rows_build();
  }
  void limits_at(CarEntry e, int16_t out[4]) {
    uint16_t length = track_ram::track_length;
    uint16_t row = uint16_t(e.row() % length);
    coproc_edges(uint16_t(ram_rd8(e.distance().index) << 7), ram_rd16(track_ram::k_centres + 2 * row),
                 ram_rd16(track_ram::k_centres + 2 * ((row + 1) % length)), out);
  }
};

// Car 0 follows car 1 on another row; n = 2, a = $100, the goal $300.
TEST_F(Cars, SpeedRegulation) {
  load(2);
  struct Case { const char* name; uint32_t speed; uint16_t extra; uint32_t after; };
  const Case k_cases[] = {
      {"at the goal, fraction below a: loses the fraction a refresh", 0x03000080, 0, 0x02FFFF80},
      {"at the goal, fraction above a: loses a a refresh", 0x03000180, 0, 0x02FFFF80},
      {"at the goal, fraction 0: loses a a refresh", 0x03000000, 0, 0x02FFFE00},
      {"one below, gains at most the rest to the next whole value", 0x02FFFF80, 0, 0x03000080},
      {"one below with fraction 0: nothing", 0x02FF0000, 0, 0x02FF0000},
      {"one below, far from the next whole value: a a refresh", 0x02FF0100, 0, 0x02FF0300},
      {"far below: a a refresh, plus the extra acceleration", 0x01000040, 5, 0x01000240 + 10},
      {"far above (d negative): a a refresh, no extra", 0x05000000, 5, 0x04FFFE00},
  };
  for (const Case& c : k_cases) {
    SCOPED_TRACE(c.name);
    CarEntry e = car(0), ahead = car(1);
    e.distance() = 10 << 8;
    ahead.distance() = 100 << 8;
    e.followed() = offset_of(1);
    e.flags() = k_car_following;
    e.branch_end() = k_no_branch_end;
    e.segment_at() = track_ram::segment_list;
    e.cruise() = 0x300;
    e.accel() = 0x100;
    e.timer() = 0;
    e.speed_long() = c.speed;
    e.extra_accel() = c.extra;
    refreshes_last_frame = 2;
    car_road_step(0);
    EXPECT_EQ(uint32_t(e.speed_long()), c.after);
    EXPECT_EQ(e.extra_accel(), c.extra ? (c.speed < 0x03000000 ? c.extra - 2 : c.extra) : 0);
    EXPECT_EQ(e.drawn(), 0xFFFF);
  }
  // The timer's high byte raises the goal, and the timer runs down by 8 a refresh.
  CarEntry e = car(0);
  e.distance() = 10 << 8;
  e.timer() = 0x0210;   // 0x0200 after the step: goal $302
  e.extra_accel() = 0;
  e.speed_long() = 0x03000000;
  car_road_step(0);
  EXPECT_EQ(e.timer(), 0x0200);
  EXPECT_EQ(uint32_t(e.speed_long()), 0x03000200u);
}

TEST_F(Cars, BounceOffEachLimit) {
  load(2);
  CarEntry e = car(0);
  e.distance() = 40 << 8;
  e.followed() = 0;     // itself: no regulation
  e.flags() = k_car_following;
  e.branch_end() = k_no_branch_end;
  e.segment_at() = track_ram::segment_list;
  int16_t lim[4];
  limits_at(e, lim);
  ASSERT_LT(lim[0], lim[1]);
  struct Case { int16_t lateral; int16_t speed; int16_t lateral_after; int16_t speed_after; };
  const Case k_cases[] = {
      {lim[1], 5, int16_t(lim[1] - 2), -5},          {lim[1], -5, int16_t(lim[1] - 2), -5},
      {int16_t(lim[1] + 40), 7, int16_t(lim[1] + 38), -7},
      {int16_t(lim[0] - 1), -5, int16_t(lim[0] + 1), 5}, {int16_t(lim[0] - 1), 5, int16_t(lim[0] + 1), 5},
      {lim[0], -5, lim[0], -5},                       {int16_t(lim[1] - 1), 5, int16_t(lim[1] - 1), 5},
  };
  refreshes_last_frame = 2;
  for (const Case& c : k_cases) {
    SCOPED_TRACE(c.lateral);
    e.lateral() = uint32_t(uint16_t(c.lateral)) << 16;
    e.lateral_speed() = uint16_t(c.speed);
    e.speed_long() = 0;   // no sideways move before the test
    car_road_step(0);
    EXPECT_EQ(int16_t(e.lateral_word()), c.lateral_after);
    EXPECT_EQ(int16_t(e.lateral_speed()), c.speed_after);
  }
}

// The selectors index the handler table in its order; the players' cars are copied in.
TEST_F(Cars, HandlersAndPlayerCopies) {
  load(2);
  for (uint16_t k = 0; k < 7; k++) {
    uint16_t h = rom_word(om::k_car_handlers + 2 * k);
    EXPECT_EQ(h, om::k_car_handler_list[k]) << k;
  }
  refreshes_last_frame = 2;
  // Selector 2: player 1's car, driven by the player (bit 0 of $0244 clear).
  CarEntry e = car(3);
  e.handler() = 2;
  e.flags() = 0x0F;   // bit 3 (no contacts during a spin) must survive
  player1.moved() = 0x0345;
  player1.speed_table() = 0x12345678;
  player1.lateral() = 0xFFF00000;
  track_ram::fork_word = 0x8000;
  cars_handler(offset_of(3));
  EXPECT_EQ(uint32_t(e.distance()), 0x0345u);
  EXPECT_EQ(uint32_t(e.speed_long()), 0x12345678u);
  EXPECT_EQ(uint32_t(e.lateral()), 0xFFF00000u);
  EXPECT_EQ(e.flags(), 0x0F | 0x30);
  // Driven automatically: by the speed word, the lateral position kept.
  player1.flags() = k_record_driven;
  player1.speed_word() = 0x0100;
  player1.lateral() = 0;
  track_ram::fork_word = 0;
  cars_handler(offset_of(3));
  EXPECT_EQ(uint32_t(e.distance()), 0x0345u + 0x200u);
  EXPECT_EQ(uint32_t(e.lateral()), 0xFFF00000u);
  EXPECT_EQ(e.flags(), 0x0F | 0x10);
  // Selector 10: the slot twin of $0262 (VS player 3).
  CarEntry s = car(4);
  s.handler() = 10;
  PlayerRecord{k_player3_record}.moved() = 0x0500;
  PlayerRecord{k_player3_record}.lateral() = 0x00070000;
  cars_handler(offset_of(4));
  EXPECT_EQ(uint32_t(s.distance()), 0x0500u);
  EXPECT_EQ(uint32_t(s.lateral()), 0x00070000u);
  // A selector past the table's handlers does nothing.
  CarEntry x = car(5);
  x.handler() = 0x40;
  x.speed_long() = 0x03000000;
  std::vector<uint8_t> before(g_ram, g_ram + k_ram_size);
  cars_handler(offset_of(5));
  EXPECT_EQ(std::vector<uint8_t>(g_ram, g_ram + k_ram_size), before);
}

// The aid on a straight row: accelerate; steer right when the aim lies 24 or more right
// of the car, left when more than 24 left; a zone and a curve ahead move the aim.
TEST_F(Cars, SteeringAid) {
  load(2);
  player1.row() = 40;
  car(0).followed() = offset_of(1);
  int16_t a[4], b[4];
  coproc_edges(0, ram_rd16(track_ram::k_centres + 2 * 48), ram_rd16(track_ram::k_centres + 2 * 48), a);
  coproc_edges(0, ram_rd16(track_ram::k_centres + 2 * 40), ram_rd16(track_ram::k_centres + 2 * 40), b);
  int16_t left = std::min(a[0], b[0]), right = std::max(a[1], b[1]);
  car(1).lateral_word() = uint16_t(right + 1000);   // the car ahead far off: no effect
  int16_t aim = int16_t(left + ((right - left) >> 1));
  struct Case { const char* name; int16_t lateral; uint8_t zone_at16; int16_t curve_ahead, curve_here; int16_t aim; uint16_t bits; };
  const Case k_cases[] = {
      {"on the aim", aim, 0, 0, 0, aim, 1},
      {"24 left of the aim: right", int16_t(aim - 24), 0, 0, 0, aim, 1 | 8},
      {"23 left of it: nothing", int16_t(aim - 23), 0, 0, 0, aim, 1},
      {"24 right of it: nothing", int16_t(aim + 24), 0, 0, 0, aim, 1},
      {"25 right of it: left", int16_t(aim + 25), 0, 0, 0, aim, 1 | 4},
      {"zone at 80", 80, 5, 0, 0, 80, 1},
      {"curve ahead positive: the left limit", aim, 0, 3, 0, left, 1 | 4},
      {"curve ahead negative: the right limit", aim, 0, -3, 0, right, 1 | 8},
      {"the row's own curve wins", aim, 0, 3, -3, right, 1 | 8},
  };
  for (const Case& c : k_cases) {
    SCOPED_TRACE(c.name);
    controls = 0;
    player1.flags() = 0;
    player1.lateral_word() = uint16_t(c.lateral);
    player1.zone() = c.zone_at16 ? 1 : 0;
    player1.zone_at() = c.zone_at16;
    ring_at = 16;
    ram_wr16(track_ram::ring_curve + 16 + 28, uint16_t(c.curve_ahead));
    ram_wr16(track_ram::ring_curve + 16, uint16_t(c.curve_here));
    player_road_limits(player1.base);
    EXPECT_EQ(int16_t(aid_aim), c.aim);
    EXPECT_EQ(controls, c.bits);
  }
  // The car ahead: kept to the side it is being passed on. With l its lateral word, the
  // limit on that side moves to 32 from it; bit 1 of the flags says "keep to its left".
  struct Ahead { const char* name; int16_t l; uint16_t flags; int16_t left, right; uint16_t flags_after; };
  const Ahead k_ahead[] = {
      {"near the left limit: pass on its right", int16_t(left + 50), 0, int16_t(left + 82), right, 0},
      {"near the right limit: pass on its left", int16_t(right - 50), 0, left, int16_t(right - 82), 2},
      {"passing on its left, room there", int16_t(right - 50), 2, left, int16_t(right - 82), 2},
      {"passing on its left, no room: change sides", int16_t(left + 50), 2, int16_t(left + 82), right, 0},
  };
  for (const Ahead& c : k_ahead) {
    SCOPED_TRACE(c.name);
    controls = 0;
    ram_wr16(track_ram::ring_curve + 16 + 28, 0);
    ram_wr16(track_ram::ring_curve + 16, 0);
    player1.zone() = 0;
    player1.flags() = c.flags;
    car(1).lateral_word() = uint16_t(c.l);
    player_road_limits(player1.base);
    EXPECT_EQ(int16_t(aid_left), c.left);
    EXPECT_EQ(int16_t(aid_right), c.right);
    EXPECT_EQ(player1.flags(), c.flags_after);
    EXPECT_EQ(int16_t(aid_aim), int16_t(c.left + ((c.right - c.left) >> 1)));
  }
  car(1).lateral_word() = uint16_t(right + 1000);
  // Held: no accelerate. A fork taken: the limits and the aim move by the ring's shift.
  controls = 0;
  countdown = 1;
  ram_wr16(track_ram::ring_curve + 16 + 28, 0);
  ram_wr16(track_ram::ring_curve + 16, 0);
  player1.zone() = 0;
  player1.flags() = 0;
  fork_copy = 1;
  ram_wr16(track_ram::ring_shift + 16, 30);
  player1.lateral_word() = uint16_t(aim - 90);
  player_road_limits(player1.base);
  EXPECT_EQ(int16_t(aid_shift), -30);
  EXPECT_EQ(int16_t(aid_left), left - 30);
  EXPECT_EQ(int16_t(aid_aim), aim - 60);
  EXPECT_EQ(controls, 8);
}

// Twenty cars over a lap of track 0 (the fork at row 128: far branch ends at 255 and
// rejoins 32 rows on; passed by, the row jumps 64).
class CarsOnTrack : public Cars {
 protected:
  void start() {
    race_track = 0;
    track_settings_load();
    track_backdrop_load(k_dp);
    track_setup_load();
    track_rows_build();
    uint16_t length = track_ram::track_length;
    for (uint16_t i = 0; i < 20; i++) {
      CarEntry e = car(i);
      e.distance() = uint32_t(length - 1 - i) << 8;
      e.lateral() = uint32_t(uint16_t(int16_t(i * 30 - 300))) << 16;
      e.lateral_speed() = uint16_t(int16_t((i % 2 ? 1 : -1) * (0x40 + 0x10 * i)));
      e.followed() = offset_of(uint16_t((i + 19) % 20));
      e.cruise() = uint16_t(0x280 + 8 * i);
      e.accel() = 0x2000;
      e.speed_long() = uint32_t(e.cruise()) << 16;
      e.handler() = 0;
      e.branch_end() = k_no_branch_end;
      e.segment_at() = track_ram::segment_list;
      e.drawn() = 0xFFFF;
    }
    refreshes_last_frame = 2;
  }
};

TEST_F(CarsOnTrack, HeldNothingMoves) {
  start();
  countdown = 0x8001;
  std::vector<uint8_t> before(g_ram, g_ram + k_ram_size);
  for (int f = 0; f < 30; f++)
    for (uint16_t i = 0; i < 20; i++) cars_handler(offset_of(i));
  EXPECT_EQ(std::vector<uint8_t>(g_ram, g_ram + k_ram_size), before);
}

TEST_F(CarsOnTrack, ALapKeepsToTheRoadAndChoosesOncePerFork) {
  start();
  uint16_t length = track_ram::track_length;
  int choices[20] = {}, laps[20] = {}, far = 0, near = 0, bounced = 0;
  bool outside_right[20] = {}, outside_left[20] = {};
  for (int frame = 0; frame < 400; frame++) {
    for (uint16_t i = 0; i < 20; i++) {
      CarEntry e = car(i);
      uint8_t flags_before = e.flags();
      uint16_t position_before = e.segment_at();
      int32_t lateral_before = int32_t(uint32_t(e.lateral()));
      cars_handler(offset_of(i));
      // The race's lap wrap, where the race does it.
      if (int16_t(e.row()) >= int16_t(length)) {
        e.row() = uint16_t(e.row() - length);
        e.segment_at() = track_ram::segment_list;
        e.flags() = uint8_t(e.flags() & ~k_car_following);
        laps[i]++;
      }
      int32_t lateral = int32_t(uint32_t(e.lateral()));
      if (outside_right[i]) {
        ASSERT_LE(lateral, lateral_before + 1) << "car " << i << " frame " << frame;
      }
      if (outside_left[i]) {
        ASSERT_GE(lateral, lateral_before) << "car " << i << " frame " << frame;
      }
      int16_t lim[4];
      limits_at(e, lim);
      outside_right[i] = int16_t(e.lateral_word()) >= lim[1];
      outside_left[i] = int16_t(e.lateral_word()) < lim[0];
      bounced += outside_right[i] || outside_left[i];
      if (!(flags_before & k_car_chosen) && (e.flags() & k_car_chosen) && position_before == track_ram::segment_list) {
        choices[i]++;
        (e.flags() & k_car_far_branch ? far : near)++;
      }
    }
  }
  for (uint16_t i = 0; i < 20; i++) {
    EXPECT_GE(laps[i], 2) << i;
    EXPECT_EQ(choices[i], laps[i] - (car(i).row() < 128 ? 1 : 0)) << i;
  }
  EXPECT_GT(far, 0);
  EXPECT_GT(near, 0);
  EXPECT_GT(bounced, 20);   // the limits were met, so the check above had work
}

}  // namespace

namespace {

// Game memory loaded from outside (--wram) can hold any car table: offsets, selectors
// and segment records anywhere in their words still end each step within its tables.
TEST_F(Cars, AnyCarTableEndsItsStep) {
  load(0);
  uint32_t seed = 12345;
  for (int round = 0; round < 200; round++) {
    for (uint32_t i = 0; i < 20 * k_car_entry_bytes; i++) {
      seed = seed * 1103515245u + 12345u;
      ram_wr8(k_car_table + i, uint8_t(seed >> 16));
    }
    car(round % 20).segment_at() = uint16_t(0xFFF0 + round % 16);
    for (uint16_t c = 0; c < 20; c += 2) car(c).handler() = uint16_t(2 * ((c + round) % 7));
    countdown = 0;
    table_offset = uint16_t(seed >> 8);
    ring_at = uint16_t(seed);
    std::vector<uint8_t> before(g_ram, g_ram + k_ram_size);
    for (uint16_t c = 0; c < 20; c++) cars_handler(offset_of(c));
    // Each car writes its own entry only (and the fork choices step the generator).
    for (uint32_t at = 0; at < k_ram_size; at++) {
      bool own = (at >= k_car_table && at < k_car_table + 20 * k_car_entry_bytes) || (at >= k_rng_state && at < k_rng_state + 4);
      if (!own) {
        ASSERT_EQ(g_ram[at], before[at]) << "round " << round << " at " << std::hex << at;
      }
    }
    player_road_limits(player1.base);
  }
}

}  // namespace

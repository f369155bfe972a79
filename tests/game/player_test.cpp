// The player's car on prepared game memory and the test cartridge's bank-$86 tables:
// the 40-step division, steering and centring by hand-worked numbers, the picture by
// the angle, the speed loop over n refreshes, thrust saturation, the gearbox, the
// losses off the road, fuel, zones, spins, the item-2 drain, edges, laps and messages,
// the object walk across the line, the message band through race frames, random
// memories, and 1,000 frames driven on track 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "cartridge/rom.h"
#include "game/boot.h"
#include "game/coproc.h"
#include "game/objects.h"
#include "game/objects_measured.h"
#include "game/player.h"
#include "game/player_measured.h"
#include "game/text.h"
#include "game/text_ram.h"
#include "game/track.h"
#include "release_map_fixture.h"
#include "support/cartridge_fixture.h"

namespace {

using namespace player_ram;
namespace pm = player_measured;
namespace om = objects_measured;

constexpr uint16_t k_length = 300;
constexpr uint16_t k_table_car = 3 * k_car_entry_bytes;   // a computer car's table offset

class PlayerCar : public CartridgeTest {
 protected:
  void SetUp() override {
    CartridgeTest::SetUp();
    refreshes_last_frame = 2;
    track_ram::track_length = k_length;
    laps = 3;
    track_ram::half_width = 1000;
    track_ram::half_width_wide = 1000;
    game_mode = 0x0010;   // one player, who steers
    r.fuel() = 0x00200000;
    r.target_car() = 0xFFFF;
    r.row() = 10;
    for (uint32_t m = 0; m < 80; m++) put_rom(om::k_message_priorities + 2 * m, {0, 0});
  }

  // A frame of the car with the control bits the pad would have given.
  void frame(uint16_t bits = 0) {
    player_frame_setup();
    controls = uint16_t(controls | bits);
    player_car_frame(r.base);
  }
  // Revs V in gear g, the engine caught up with the roll.
  void drive(uint16_t gear, uint16_t v) {
    r.gear() = gear;
    r.speed32() = uint32_t(v) << 8;
    r.flags() = uint16_t(r.flags() | k_full_thrust);
  }
  uint16_t priority(uint16_t m, uint16_t p) {
    put_rom(om::k_message_priorities + 2 * m, {uint8_t(p), uint8_t(p >> 8)});
    return m;
  }

  PlayerRecord r = player1;
};

TEST(DivideFortySteps, KnownValuesAndTheQuotientBelowItsLimit) {
  struct Case {
    uint32_t x;
    uint16_t d;
    uint32_t expected;
  };
  const Case k_cases[] = {
      {0x12345678, 256, 0x12345678}, {0xFFFFFFFF, 256, 0xFFFFFFFF}, {0x12345678, 512, 0x091A2B3C},
      {0x12345678, 0, 0xFFFFFFFF},   {0x02000000, 1, 1},            {0x00C80000, 0x0180, 0x855555},
  };
  for (const Case& c : k_cases) EXPECT_EQ(divide_40_steps(c.x, c.d), c.expected) << std::hex << c.x << " / " << c.d;
  std::mt19937 rng(22);
  for (int i = 0; i < 2000; i++) {
    uint16_t d = uint16_t(1 + rng() % 0x7FFF);
    uint32_t x = uint32_t((uint64_t(rng()) << 16 ^ rng()) % (uint64_t(d) << 24));
    ASSERT_EQ(divide_40_steps(x, d), uint32_t(uint64_t(x) * 256 / d)) << x << " / " << d;
  }
}

// With the steering factor at $7FFF (speed word above 127) and n = 2.
TEST_F(PlayerCar, SteeringAndCentringByTheFactor) {
  struct Case {
    uint16_t bits;
    int16_t angle, expected;
    uint16_t loss;
  };
  const Case k_cases[] = {
      {k_steer_right, 0, 23, 0},        {k_steer_left, 0, -24, 0},
      {0, 50, 38, 0},                   {0, -50, -39, 0},
      {0, 5, 0, 0},                     {0, -5, 0, 0},
      {k_steer_right | k_steer_left, 0, 23, 0},
      {k_steer_right, 120, 128, 128},   {k_steer_left, -120, -128, 0xFF80},
      {k_steer_right, 128, 128, 128},
  };
  for (const Case& c : k_cases) {
    drive(4, 0x1400);
    r.steering() = uint16_t(c.angle);
    frame(c.bits);
    EXPECT_GT(int16_t(r.speed_word()), 127);
    EXPECT_EQ(int16_t(r.steering()), c.expected) << c.angle << " bits " << c.bits;
    EXPECT_EQ(frame_loss, c.loss) << c.angle << " bits " << c.bits;
  }
}

TEST_F(PlayerCar, PictureByTheAngleAndItsHeight) {
  for (uint32_t p = 0; p < 7; p++) put_rom(pm::k_picture_heights + 2 * p, {uint8_t(10 + p), 0});
  const std::pair<int16_t, uint8_t> k_cases[] = {{96, 0},  {95, 1},  {64, 1},  {24, 2},  {23, 3},
                                                 {-24, 3}, {-25, 4}, {-64, 4}, {-96, 5}, {-97, 6}};
  for (auto [angle, picture] : k_cases) {
    r.speed32() = 0;   // a factor of 0: the angle stays as it is
    r.steering() = uint16_t(angle);
    frame();
    EXPECT_EQ(int16_t(r.steering()), angle);
    EXPECT_EQ(r.picture(), picture) << angle;
    EXPECT_EQ(car_entry(0).height(), 10 + picture) << angle;
  }
}

TEST_F(PlayerCar, StateSequenceRunsItsPicturesAndEnds) {
  r.hit_state() = 6;
  frame();
  EXPECT_EQ(r.hit_state(), 0x8006);
  EXPECT_EQ(r.picture_word(), 0x1800);
  frame();   // two refreshes of $80
  EXPECT_EQ(r.picture_word(), 0x1900);
  frame();
  EXPECT_EQ(r.hit_state(), 0);   // reached $1A00: back to the steering's pictures
  EXPECT_EQ(r.picture(), 3);

  r.hit_state() = 5;   // the spin's sequence holds its last picture
  for (int f = 0; f < 4; f++) frame();
  EXPECT_EQ(r.picture_word(), 0x1700);
  EXPECT_TRUE(r.flags() & k_picture_held);
  EXPECT_EQ(r.hit_state(), 0x8005);
}

TEST_F(PlayerCar, AFrameOfThreeRefreshesRunsTheSpeedLoopThreeTimes) {
  drive(2, 0x1000);
  auto saved = ram(0, k_ram_size);
  refreshes_last_frame = 3;
  frame(k_accelerate);
  uint32_t one_frame = r.speed32();
  car_track_step(r.base);
  EXPECT_EQ(uint32_t(r.moved()), 3u * r.speed_word());
  EXPECT_GT(r.speed_word(), 0);

  std::copy(saved.begin(), saved.end(), g_ram);
  refreshes_last_frame = 1;
  for (int f = 0; f < 3; f++) frame(k_accelerate);
  EXPECT_EQ(uint32_t(r.speed32()), one_frame);
  EXPECT_GT(one_frame, 0x00100000u);
}

TEST_F(PlayerCar, ThrustSaturatesItsHighByte) {
  refreshes_last_frame = 1;
  // Engine $0800 x gear 0's $0660: $3300. With the boost's $2400 the product passes
  // bit 23 and the push is held at $7Fxx. Drag at these revs: u alone (600).
  const std::pair<uint16_t, uint32_t> k_cases[] = {{0, 0x3300 - 600}, {10, 0x7F80 - 600}};
  for (auto [boost, expected] : k_cases) {
    drive(0, 0);
    r.prize_0248() = boost;
    frame(k_accelerate);
    EXPECT_EQ(uint32_t(r.speed32()), expected) << boost;
  }
  drive(0, 0);
  r.flags() = 0;   // the roll not caught up: half the engine
  frame(k_accelerate);
  EXPECT_EQ(uint32_t(r.speed32()), 0x1980u - 600);
  EXPECT_TRUE(r.flags() & k_full_thrust);   // the second speed was already 0
}

TEST_F(PlayerCar, GearboxShiftsByTheTablesAndKeepsTheRoadSpeed) {
  refreshes_last_frame = 1;
  drive(0, 0x1900);
  frame();
  EXPECT_EQ(r.gear(), 1);
  EXPECT_EQ(r.gear_ratio(), 0x0C00);
  EXPECT_EQ(r.loss_kept(), 16);
  uint32_t e = r.speed_table();
  EXPECT_EQ(e, uint32_t(0x18F7) * 0x0800);   // the revs after one refresh's drag, x ratio
  EXPECT_EQ(uint32_t(r.speed32()), divide_40_steps(e, 0x0C00));
  EXPECT_EQ(uint32_t(r.speed32()), e * 256 / 0x0C00);

  drive(3, 0x0900);
  frame();
  EXPECT_EQ(r.gear(), 2);
  EXPECT_EQ(r.gear_ratio(), 0x1200);
  drive(2, 0x1000);   // inside the band: no change
  frame();
  EXPECT_EQ(r.gear(), 2);
}

TEST_F(PlayerCar, OffTheRoadCostsSpeedAndTheCleanBonus) {
  drive(3, 0x1000);
  r.bonus_bits() = 0xFF;
  auto saved = ram(0, k_ram_size);
  frame();
  uint32_t on_road = r.speed32();
  EXPECT_EQ(r.bonus_bits(), 0xFF);

  std::copy(saved.begin(), saved.end(), g_ram);
  r.lateral_word() = 300;
  track_ram::half_width = 200;
  frame();
  EXPECT_EQ(on_road - uint32_t(r.speed32()), 128u * 2 * 16);   // 128 x n, x the gear's loss
  EXPECT_EQ(r.bonus_bits(), 0xEF);

  std::copy(saved.begin(), saved.end(), g_ram);
  r.lateral_word() = 300;
  track_ram::half_width = 200;
  frame(k_brake);
  EXPECT_EQ(on_road - uint32_t(r.speed32()), (128u + 256) * 2 * 16);
}

TEST_F(PlayerCar, RefuelRepairBoostAndSpinZones) {
  r.zone() = 1;
  r.fuel() = 0x00270000;
  frame();
  EXPECT_EQ(uint32_t(r.fuel()), 0x00274000u);   // $2000 a refresh
  EXPECT_EQ(r.message(), 58);
  EXPECT_EQ(effect_word, 0xFF20);
  EXPECT_EQ(r.zone_ping(), 16);
  effect_word = 0;
  frame();
  EXPECT_EQ(r.zone_ping(), 14);
  EXPECT_EQ(effect_word, 0);
  for (int f = 0; f < 4; f++) frame();
  EXPECT_EQ(uint32_t(r.fuel()), 0x0028FFFFu);   // stops at 40 units
  frame();
  EXPECT_EQ(uint32_t(r.fuel()), 0x0028FFFFu);

  r.lateral_word() = 40;   // outside the zone's 32: the ping starts again
  frame();
  EXPECT_EQ(r.zone_ping(), 0);
  r.lateral_word() = 0;

  {
    ReleaseMapInstall release;
    release.install(&image_, k_release_japan, "0 100000 0 data\n");
    r.fuel() = 0x00100000;
    frame();
    EXPECT_EQ(uint32_t(r.fuel()), 0x00106000u);   // half as fast again
  }

  r.zone() = 2;
  r.damage() = 0x0500;
  frame();
  EXPECT_EQ(r.damage(), 0x0100);
  EXPECT_EQ(r.message(), 59);
  frame();
  EXPECT_EQ(r.damage(), 0);

  r.zone() = 3;
  frame();
  EXPECT_EQ(r.prize_0248(), 600);

  r.zone() = 4;
  r.zone_at() = 0xF8;   // -128, sign from bit 11
  r.zone_width() = 0;
  r.lateral_word() = uint16_t(-100);
  frame();
  EXPECT_TRUE(r.flags() & k_spinning);
  EXPECT_FALSE(r.flags() & k_timed_spin);
  EXPECT_EQ(r.hit_state() & 0x7FFF, 5);
  EXPECT_TRUE(car_entry(0).flags() & k_car_no_contact);
  EXPECT_EQ(effect_word, 0xFF29);

  // A bump's state keeps the car out of every zone.
  r.flags() = 0;
  r.hit_state() = 6;
  r.zone() = 1;
  r.lateral_word() = 0;
  r.zone_at() = 0;
  r.fuel() = 0x00100000;
  frame();
  EXPECT_EQ(uint32_t(r.fuel()), 0x00100000u);
}

TEST_F(PlayerCar, LowFuelBeepsOnlyBetweenOneAndEightUnits) {
  struct Case {
    uint16_t units, flags;
    bool beeps;
  };
  const Case k_cases[] = {{0, 0, false}, {1, 0, true}, {8, 0, true}, {9, 0, false}, {4, k_finished, false}};
  for (const Case& c : k_cases) {
    effect_word = 0;
    r.fuel() = uint32_t(c.units) << 16;
    r.flags() = c.flags;
    r.beep() = 0xF800;
    frame();
    EXPECT_EQ(effect_word == 0xFF26, c.beeps) << c.units;
    EXPECT_EQ(r.beep(), 0x0800);
  }
  effect_word = 0;
  r.fuel() = 0x00040000;
  r.beep() = 0;
  frame();
  EXPECT_NE(effect_word, 0xFF26);
}

TEST_F(PlayerCar, FuelBurnsByTheRevsAndStopsAtEmpty) {
  drive(2, 0x1000);
  r.fuel() = 0x00010000;
  frame();
  EXPECT_EQ(uint32_t(r.fuel()), 0x00010000u - 2 * 0x300);   // n x (V x $3000) >> 16
  frame();
  EXPECT_EQ(r.fuel_units(), 0);
  uint32_t left = r.fuel();
  frame();
  EXPECT_EQ(uint32_t(r.fuel()), left);   // no whole unit: no burn
  r.fuel() = 0x00010000;
  drive(2, 0x1000);
  refreshes_last_frame = 100;
  frame();
  EXPECT_EQ(uint32_t(r.fuel()), 0u);
}

// The squeal runs while the engine has not caught up with the roll: a note every 4
// refreshes, none in the jump's state, and its timer cleared once the engine has.
TEST_F(PlayerCar, SquealWhileTheEngineCatchesUp) {
  const uint16_t k_after[] = {2, 0, 2};
  for (uint16_t expected : k_after) {
    effect_word = 0;
    r.speed_long() = 0x00050000;   // the roll still above the speed
    frame();
    EXPECT_FALSE(r.flags() & k_full_thrust);
    EXPECT_EQ(r.squeal(), expected);
    EXPECT_EQ(effect_word == 0x4F21, expected == 2);
  }
  r.hit_state() = 1;
  r.speed_long() = 0x00050000;
  frame();
  EXPECT_EQ(r.squeal(), 0);
  r.hit_state() = 0;
  r.squeal() = 3;
  r.speed_long() = 0;
  frame();
  EXPECT_TRUE(r.flags() & k_full_thrust);
  EXPECT_EQ(r.squeal(), 0);
}

TEST_F(PlayerCar, EdgesHoldTheCarOnTheRoadOrBesideTheShiftedRoad) {
  struct Case {
    int16_t lateral, offset;
    uint16_t fork;
    bool switches_off;
    int16_t expected;
  };
  const Case k_cases[] = {
      {700, 0, 0, false, 640},      {-700, 0, 0, false, -640},   {639, 0, 0, false, 639},
      {800, 100, 1, false, 740},    {-700, 100, 1, false, -540}, {-700, 100, 0, false, -640},
      {700, 100, 0, false, 700},    {800, 100, 0x8000, false, 740},
      {700, 0, 0, true, 640},       {-800, 0, 0, true, -640},
  };
  for (const Case& c : k_cases) {
    r.lateral_word() = uint16_t(c.lateral);
    r.row() = 0;
    // The ring's shift at the car's row gives the road's offset there: -(s0).
    ram_wr16(track_ram::ring_shift, uint16_t(-c.offset));
    ram_wr16(track_ram::ring_shift + 2, uint16_t(-c.offset));
    track_ram::fork_word = c.fork;
    ram_wr8(race_switches.index + 1, c.switches_off ? 0x80 : 0);
    frame();
    EXPECT_EQ(int16_t(r.lateral_word()), c.expected) << c.lateral << " offset " << c.offset << " fork " << c.fork;
    if (c.switches_off) continue;
    EXPECT_EQ(int16_t(r.row_offset()), c.offset);
    EXPECT_EQ(int16_t(r.row_offset_kept()), c.fork ? c.offset : 0);
  }
}

TEST_F(PlayerCar, TimedSpinRunsThirtyTwoRefreshesAtTheMostSpinSpeed) {
  r.speed_word() = 300;
  r.item_count(3) = 1;
  frame(k_action_7);
  EXPECT_EQ(r.item_count(3), 0);
  EXPECT_EQ(r.flags() & (k_spinning | k_timed_spin), k_spinning | k_timed_spin);
  EXPECT_EQ(r.hit_state() & 0x7FFF, 5);
  EXPECT_EQ(r.spin_row(), 32);
  EXPECT_EQ(r.spin_floor(), 300);
  EXPECT_TRUE(car_entry(0).flags() & k_car_no_contact);
  EXPECT_EQ(effect_word, 0xFF29);
  EXPECT_EQ(controls & k_action_7, 0);

  uint32_t start = r.distance();
  for (int f = 0; f < 16; f++) car_track_step(r.base);
  EXPECT_EQ(uint32_t(r.distance()) - start, 32u * 256);
  EXPECT_EQ(r.spin_speed(), 256);
  EXPECT_TRUE(r.flags() & k_spinning);
  uint32_t before = r.distance();
  car_track_step(r.base);
  EXPECT_EQ(uint32_t(r.distance()), before);   // ends without moving
  EXPECT_EQ(r.flags() & (k_spinning | k_timed_spin | k_spin_ended), k_spin_ended);
  EXPECT_EQ(r.hit_state(), 4);
  EXPECT_EQ(effect_word, 0xFF2A);
  EXPECT_EQ(no_hits, 0xFFFF);
  EXPECT_TRUE(car_entry(0).flags() & k_car_no_contact);
  car_track_step(r.base);
  EXPECT_FALSE(r.flags() & k_spin_ended);
  EXPECT_FALSE(car_entry(0).flags() & k_car_no_contact);   // contacts again
}

TEST_F(PlayerCar, SpinTowardARowEndsThereOrAtTheLine) {
  struct Case {
    uint16_t row, stop, frames, ends_at;
  };
  const Case k_cases[] = {
      {10, 14, 2, 14},                  // 2 rows a frame at 256
      {297, 305, 2, k_length},          // past the length: the line ends it
      {50, 40, 1, 40},                  // behind: at once, on that row
  };
  for (const Case& c : k_cases) {
    r.row() = c.row;
    r.row_fraction() = 0;
    r.spin_row() = c.stop;
    r.spin_speed() = 256;
    r.flags() = k_spinning;
    r.laps_done() = 0;
    for (uint16_t f = 0; f < c.frames; f++) {
      EXPECT_TRUE(r.flags() & k_spinning) << c.row << " frame " << f;
      car_track_step(r.base);
    }
    EXPECT_FALSE(r.flags() & k_spinning) << c.row;
    EXPECT_EQ(r.row(), c.ends_at) << c.row;
    EXPECT_EQ(r.hit_state(), 4);
  }
}

TEST_F(PlayerCar, ItemTwoDrainsTheCarAheadForThirtyTwoRefreshes) {
  refreshes_last_frame = 1;
  r.item_count(2) = 1;
  r.charge() = 255;
  r.target_car() = k_table_car;
  CarEntry ahead{k_car_table + k_table_car};
  ahead.speed_long() = 0x00400000;
  frame(k_action_6);
  EXPECT_EQ(uint32_t(ahead.speed_long()), 0x00400000u - 0x4000);
  for (int f = 1; f < 31; f++) frame(k_action_6);
  EXPECT_EQ(r.item_count(2), 1);
  frame(k_action_6);
  EXPECT_EQ(r.item_count(2), 0);
  uint32_t left = ahead.speed_long();
  frame(k_action_6);
  EXPECT_EQ(uint32_t(ahead.speed_long()), left);   // none left: nothing more

  // Player 2 ahead in a two-player race loses by its own engine and loss factor.
  game_mode = 0x0011;
  r.item_count(2) = 1;
  r.target_car() = k_car_entry_bytes;
  player2.speed_table() = 0x00020000;
  player2.loss_kept() = 16;
  player2.speed32() = 0x00100000;
  frame(k_action_6);
  EXPECT_EQ(uint32_t(player2.speed32()), 0x00100000u - 2 * 16);
}

TEST_F(PlayerCar, NitroAndTheJump) {
  r.nitro_count() = 1;
  frame(k_nitro);
  EXPECT_EQ(r.nitro_count(), 0);
  EXPECT_EQ(r.nitro_timer(), rom_word(pm::k_nitro_time) - 2);
  EXPECT_EQ(effect_word, 0xFF1B);
  r.nitro_timer() = 0;
  frame(k_nitro);
  EXPECT_EQ(effect_word, 0xFF1C);

  r.bump_time() = 0xFFFF;
  frame(k_action_5);
  EXPECT_EQ(r.hit_state() & 0x7FFF, 1);
  EXPECT_EQ(r.bump_time(), 2);   // cleared, then the frame's two refreshes
  EXPECT_EQ(effect_word, 0xFF1D);
  r.bump_time() = 82;
  effect_word = 0;
  frame();
  EXPECT_EQ(effect_word, 0x7F21);   // past 83
}

TEST_F(PlayerCar, ControlsFromThePadAndTheButtonTable) {
  const uint16_t masks[5] = {0x0080, 0x8000, 0x0040, 0x0020, 0x0010};   // A, B, X, L, R
  for (uint32_t k = 0; k < 5; k++) ram_wr16(player1_keys.buttons + 2 * k, masks[k]);
  const uint8_t owned[5] = {1, 0, 1, 1, 0};
  for (uint32_t k = 0; k < 5; k++) ram_wr8(player1_keys.owned + k, owned[k]);
  for (uint32_t k = 0; k < 5; k++) r.item_count(k) = uint8_t(10 + k);

  struct Case {
    uint16_t held, pressed, selected;
    uint16_t bits, selected_after, light;
  };
  const Case k_cases[] = {
      {0x0080, 0, 0, k_accelerate, 0, k_brake_light_off},
      {0x8000, 0, 0, k_brake, 0, k_brake_light_on},
      {0x0300, 0, 0, k_steer_left | k_steer_right, 0, k_brake_light_off},
      {0x0040, 0x0040, 0, k_nitro, 0, k_brake_light_off},         // item 0 pressed
      {0x0040, 0, 0, 0, 0, k_brake_light_off},                     // held only
      {0x0040, 0, 2, k_action_6, 2, k_brake_light_off},            // item 2 held
      {0x0040, 0x0040, 3, k_action_7, 3, k_brake_light_off},
      {0x0010, 0x0010, 0, 0, 2, k_brake_light_off},                // next owned
      {0x0010, 0x0010, 3, 0, 3, k_brake_light_off},                // none higher
      {0x0020, 0x0020, 3, 0, 2, k_brake_light_off},                // previous owned
      {0x0020, 0x0020, 2, 0, 0, k_brake_light_off},
      {0x0020, 0x0020, 0, 0, 0, k_brake_light_off},
  };
  for (const Case& c : k_cases) {
    pad1.held = c.held;
    pad1.pressed = c.pressed;
    player1_keys.selected = c.selected;
    player_frame_setup();
    EXPECT_EQ(controls, c.bits) << c.held << " " << c.selected;
    EXPECT_EQ(player1_keys.selected, c.selected_after) << c.held << " " << c.selected;
    EXPECT_EQ(player1_keys.brake_light, c.light);
    EXPECT_EQ(r.selected_count(), 10 + c.selected_after);
    EXPECT_EQ(item_index, c.selected_after);
    EXPECT_EQ(pad1.pressed, 0);   // each press taken once
  }
}

TEST_F(PlayerCar, LapsCountToTheFinishOnce) {
  laps = 3;
  cars_finished = 4;
  r.laps_done() = 1;
  r.row() = k_length - 1;
  r.speed_word() = 0x0100;
  car_track_step(r.base);
  EXPECT_EQ(r.laps_done(), 2);
  EXPECT_EQ(r.message(), 3 - 2 + 9);

  r.row() = k_length - 1;
  r.nitro_timer() = 5;
  r.flags() = k_started;
  car_track_step(r.base);
  EXPECT_EQ(r.laps_done(), 3);
  EXPECT_EQ(r.message(), 18 + 4);
  EXPECT_EQ(ram_rd8(k_car_order + 4), 0);
  EXPECT_EQ(cars_finished, 5);
  EXPECT_EQ(r.flags(), k_driven | k_finished);
  EXPECT_EQ(r.row(), k_length);
  EXPECT_EQ(r.row_fraction(), 0);
  EXPECT_EQ(r.bonus_bits() & 1, 1);
  EXPECT_TRUE(car_entry(0).flags() & k_car_finished);

  for (int f = 0; f < 3; f++) car_track_step(r.base);
  EXPECT_EQ(r.laps_done(), 3);
  EXPECT_EQ(cars_finished, 5);

  // The lap back to the line from the grid is no lap: no message for lap 0.
  r.flags() = 0;
  r.laps_done() = 0xFFFF;
  r.message() = 0;
  r.row() = k_length - 1;
  car_track_step(r.base);
  EXPECT_EQ(r.laps_done(), 0);
  EXPECT_EQ(r.message(), 0);
}

TEST_F(PlayerCar, MessagesPassThePriorityRule) {
  uint16_t low = priority(10, 1), high = priority(11, 5), equal = priority(12, 5);
  race_message_request_0233(high);
  race_message_request_0233(low);
  EXPECT_EQ(player1.message(), high);
  race_message_request_0233(equal);
  EXPECT_EQ(player1.message(), equal);
  car_message_request(player1.base, low);
  EXPECT_EQ(player1.message(), equal);

  race_message_request_02e6(low);
  race_message_request_0295(high);
  race_message_request_0348(equal);
  EXPECT_EQ(player2.message(), low);
  EXPECT_EQ(ram_rd16(0x0295), high);
  EXPECT_EQ(ram_rd16(0x0348), equal);
}

TEST_F(PlayerCar, ObjectWalkMeetsEveryRowPassedAcrossTheLine) {
  constexpr uint8_t k_kind = 40;
  put_rom(om::k_object_handlers + 2 * k_kind - 2, {uint8_t(om::k_object_nitro), uint8_t(om::k_object_nitro >> 8)});
  put_rom(om::k_object_reach + 4 * k_kind, {0x00, 0x80, 0xFF, 0x7F});
  put_rom(om::k_object_heights + 4 * k_kind, {0x00, 0x80, 0xFF, 0x7F});
  for (uint16_t row : {uint16_t(k_length - 1), uint16_t(0), uint16_t(1), uint16_t(5)})
    put_ram(track_ram::k_rows + 4 * row, {0x01, k_kind, 0, 0});
  r.row() = k_length - 3;
  r.laps_done() = 0;
  r.speed_word() = 0x0200;   // 4 rows in two refreshes: up to the length + 1
  car_track_step(r.base);
  EXPECT_EQ(r.row(), k_length + 1);
  EXPECT_EQ(r.nitro_count(), 3);
  EXPECT_EQ(object_row, 4 * 1);
  EXPECT_EQ(ram_rd16(track_ram::k_rows + 4 * 5), 0x2801);   // not reached yet
  EXPECT_EQ(uint32_t(r.moved()), 0x400u);

  // Back a row (a spin's stop behind the car): nothing walked.
  r.row() = 6;
  r.spin_row() = 2;
  r.spin_speed() = 0;
  r.flags() = k_spinning;
  car_track_step(r.base);
  EXPECT_EQ(r.row(), 2);
  EXPECT_EQ(r.nitro_count(), 3);
}

TEST_F(PlayerCar, AMessageStaysForItsTimeWhileTheRaceFrameRuns) {
  using namespace text_ram;
  g_message_band = {};
  band_first_cell = 0x4000;
  game_mode = 0;   // the steering aid writes its limits over the direct page
  message_asked = 5;
  race_message_update();
  ASSERT_EQ(message_shown, 5);
  uint16_t time = message_time;
  ASSERT_GT(time, 20);
  for (int f = 0; f < 8; f++) {
    player_frame_setup();
    player_car_frame(r.base);
    car_track_step(r.base);
    race_message_update();
    EXPECT_EQ(message_shown, 5) << f;
    EXPECT_EQ(message_time, time - 2 * (f + 1)) << f;
  }
  clear_dp_scratch();   // between screens the band goes with the direct page
  EXPECT_EQ(message_shown, 0);
  EXPECT_EQ(message_time, 0);
}

// Any game memory: the car's frame ends, whatever its part bytes, gear, state and n.
TEST_F(PlayerCar, RandomMemoriesEndTheirFrames) {
  std::mt19937 rng(2222);
  for (int m = 0; m < 100; m++) {
    for (uint32_t i = 0; i < 0x2000; i++) g_ram[i] = uint8_t(rng());
    for (uint32_t i = k_car_table; i < k_car_table + 20 * k_car_entry_bytes; i++) g_ram[i] = uint8_t(rng());
    track_ram::track_length = uint16_t(1 + rng() % 1000);
    countdown = uint16_t(m == 0 || rng() % 2 ? 0 : rng() % 0x7FFF);   // the first: n = $FFFF racing
    refreshes_last_frame = uint16_t(m == 0 ? 0xFFFF : m % 10 == 0 ? rng() : rng() % 8);
    player_frame_setup();
    player_car_frame(r.base);
    car_track_step(r.base);
    if (countdown != 0) continue;
    EXPECT_LE(std::abs(int16_t(r.steering())), 128) << m;
    EXPECT_LE(std::abs(int16_t(r.lateral_word())), 640) << m;
  }
}

// 1,000 frames on the test cartridge's track 0 at n = 2, the steering aid at the wheel
// for 600 and the player braking after: the gears rise and fall by the tables.
TEST_F(PlayerCar, ThousandFramesOnTrackZero) {
  constexpr uint16_t k_dp = 0x0100;
  track_ram::race_track = 0;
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
  uint16_t length = track_ram::track_length;
  laps = 9;   // more than 1,000 frames can drive: the player brakes before the finish
  r.expanded_row() = uint16_t(-32);
  r.laps_done() = 0;
  r.fuel() = 0x00280000;
  r.target_car() = 0xFFFF;
  r.flags() = k_started;
  track_ram::fork_end = track_ram::k_no_fork_end;
  track_ram::surface_base = 0x2007;
  track_ram::left_limit = uint16_t(-200);
  track_ram::right_limit = 200;
  coproc_round_set(0x8000, 0x8000);
  road_rows_build();
  game_mode = 0;
  const uint16_t masks[5] = {0x0080, 0x8000, 0x0040, 0x0020, 0x0010};
  for (uint32_t k = 0; k < 5; k++) ram_wr16(player1_keys.buttons + 2 * k, masks[k]);

  uint16_t top_gear = 0, laps_seen = 0;
  uint32_t rows = 0;
  for (int f = 0; f < 1000; f++) {
    if (f == 600) {
      game_mode = 0x0010;
      pad1.held = 0x8000;   // the brake
    }
    refreshes_last_frame = 2;
    uint16_t row_before = r.row();
    player_frame_setup();
    player_car_frame(r.base);
    car_track_step(r.base);
    player_segment_step();
    road_rows_build();
    road_shift_frame();
    rows += uint16_t(r.row() - row_before + (r.row() < row_before ? length : 0));
    laps_seen = std::max<uint16_t>(laps_seen, uint16_t(r.laps_done() + 1));
    top_gear = std::max<uint16_t>(top_gear, r.gear());
    ASSERT_LE(std::abs(int16_t(r.lateral_word())), 640) << "frame " << f;
    ASSERT_LE(r.gear(), 4) << "frame " << f;
    ASSERT_LE(r.fuel_units(), 40) << "frame " << f;
    ASSERT_LE(std::abs(int16_t(frame_loss)), 128) << "frame " << f;
    if (f == 599) {
      EXPECT_GE(top_gear, 3);
      EXPECT_GE(r.gear(), 2);
    }
  }
  EXPECT_LE(r.gear(), 1);
  EXPECT_LT(r.speed_word(), 0x40);
  EXPECT_GE(laps_seen, 4);
  EXPECT_EQ(r.laps_done(), laps_seen - 1);
  EXPECT_GT(rows, 4u * length);
  EXPECT_FALSE(r.flags() & k_finished);
  EXPECT_LT(uint32_t(r.fuel()), 0x00280000u);
}

}  // namespace

// The race loop on prepared game memory and the test cartridge: the countdown's steps
// whatever the frame's length, the end after ten cars, contacts from behind and side by
// side, the places, the order list's repair and the lap wrap, the final order against a
// hand-sorted one, and the grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "cartridge/rom.h"
#include "game/objects_measured.h"
#include "game/race.h"
#include "game/race_ram.h"
#include "support/cartridge_fixture.h"

namespace {

using namespace race_ram;
namespace om = objects_measured;

// Lap length in rows. The expectations on the grid, the rolling start and the lap wrap depend on
// it, some through literal numbers: a car at row 500 wraps to row 100 only while this is 400.
constexpr uint16_t k_length = 400;

class Race : public CartridgeTest {
 protected:
  void SetUp() override {
    CartridgeTest::SetUp();
    refreshes_last_frame = 2;
    track_length = k_length;
    laps = 3;
    game_mode = 0x0010;
    // Every message equally urgent: the last asked for is shown.
    for (uint32_t m = 0; m < 80; m++) put_rom(om::k_message_priorities + 2 * m, {0, 0});
    // The list starts in car order and each entry carries its own number, so a test can turn a
    // slot back into a car by dividing by k_car_entry_bytes.
    for (uint32_t n = 0; n < k_car_count; n++) {
      order_at(n) = uint16_t(n * k_car_entry_bytes);
      ram_wr8(car(n).base + k_entry_number, uint8_t(n));
    }
  }
  // A slot is two bytes wide and holds the byte offset of a car's entry, not its number. The
  // returned RamWord can be both read and assigned.
  static RamWord order_at(uint32_t i) { return RamWord{k_order_list + 2 * i}; }
  static CarEntry car(uint32_t n) { return car_entry(n); }
  // Distance is fixed point with the row above an 8-bit fraction: row 70 with fraction 7 is stored
  // as 70 << 8 | 7. A negative lap is stored as its 16-bit pattern, so -1 becomes 0xFFFF.
  static void place(uint32_t n, int16_t lap, uint16_t row, uint8_t fraction = 0) {
    car(n).lap() = uint16_t(lap);
    car(n).distance() = uint32_t(row) << 8 | fraction;
  }
};

// ---- the countdown ----

struct Steps {
  std::vector<uint16_t> messages;   // the non-zero messages, in order
  // Counts the frames that asked for an effect, not separate requests within one frame.
  unsigned sounds = 0;
  unsigned frames = 0;
};

Steps count_down(uint16_t n) {
  Steps s;
  countdown = k_countdown_start;
  refreshes_last_frame = n;
  // Message and effect are cleared before each call, so a non-zero value afterwards was set by
  // that very frame. The limit of 400 frames keeps a countdown that never reaches zero from
  // hanging the test.
  while (countdown != 0 && s.frames < 400) {
    effect_word = 0;
    player1.message() = 0;
    race_countdown();
    s.frames++;
    if (player1.message() != 0) s.messages.push_back(player1.message());
    if (effect_word != 0) s.sounds++;
  }
  return s;
}

TEST_F(Race, CountdownStepsOnceEachWhateverTheFrameLength) {
  for (uint16_t n : {1, 2, 3, 7, 69}) {
    Steps s = count_down(n);
    EXPECT_EQ(s.messages, (std::vector<uint16_t>{2, 3, 4, k_message_go})) << "n = " << n;
    EXPECT_EQ(s.sounds, 4u) << "n = " << n;
    EXPECT_EQ(player1.flags() & k_started, k_started);
    EXPECT_EQ(countdown, 0);
  }
}

TEST_F(Race, CountdownFrom71ToOneStartsAtOnce) {
  // 71 less 70 refreshes leaves exactly 1, the value at which both players get the go message and
  // the started flag. The second call has 70 refreshes against 1 left, and the count must stop at
  // 0 instead of passing below it.
  countdown = 71;
  refreshes_last_frame = 70;
  race_countdown();
  EXPECT_EQ(countdown, 1);
  EXPECT_EQ(player1.message(), k_message_go);
  EXPECT_EQ(player2.message(), k_message_go);
  for (uint32_t f : k_player_flags) EXPECT_EQ(ram_rd16(f) & k_started, k_started) << std::hex << f;
  EXPECT_EQ(effect_word, k_sound_go);
  race_countdown();
  EXPECT_EQ(countdown, 0) << "racing from the next frame";
}

TEST_F(Race, RollToTheGridStartsTheCount) {
  countdown = k_rolling_one_car;
  player1.flags() = player_ram::k_driven;
  // Exactly on the car's grid row. race_countdown only shows the waiting message here; it is
  // follow_car_step that notices the arrival, restarts the countdown and clears k_driven.
  player1.distance() = uint32_t(k_length - k_grid_behind) << 8;
  race_countdown();
  EXPECT_EQ(player1.message(), k_message_wait1);
  follow_car_step(player1.base);
  EXPECT_EQ(countdown, k_countdown_start);
  EXPECT_EQ(player1.flags() & player_ram::k_driven, 0);

  // A car still short of its place rolls on toward it.
  countdown = k_rolling_one_car;
  player1.flags() = player_ram::k_driven;
  // Three rows short, and one step leaves the car one row short, so it advances two rows with the
  // two refreshes set in SetUp. The countdown must keep its rolling value until the row is
  // reached.
  player1.distance() = uint32_t(k_length - k_grid_behind - 3) << 8;
  follow_car_step(player1.base);
  EXPECT_EQ(countdown, k_rolling_one_car);
  EXPECT_EQ(player1.distance(), uint32_t(k_length - k_grid_behind - 1) << 8);
}

// ---- the end ----

TEST_F(Race, TenCarsBeforePlayerOneEndTheRace) {
  cars_finished = 10;
  race_refresh_counter = 2;
  // Each car gets its own distance, so a snapshot entry copied from the wrong car would show: car
  // 7 must give lap 2, row 70 and fraction 7.
  for (uint32_t n = 0; n < k_car_count; n++) place(n, 2, uint16_t(10 * n), uint8_t(n));
  car(4).flags() = k_car_finished;
  race_fade.brightness() = k_lit;
  EXPECT_EQ(race_frame_rest(), 0u);
  EXPECT_EQ(player1.message(), k_message_over);
  EXPECT_EQ(end_timer, 2 + k_end_timer_start);
  EXPECT_EQ(end_finished, 10);
  EXPECT_EQ(ram_rd16(k_end_distance_lo + 2 * 7), 70 << 8 | 7);
  EXPECT_EQ(ram_rd16(k_end_laps + 2 * 7), 2);
  EXPECT_EQ(ram_rd16(k_end_flags + 2 * 4), k_car_finished);
  EXPECT_EQ(race_frame_flags & k_frame_waits, k_frame_waits);
  EXPECT_EQ(refreshes_last_frame, 2);
  EXPECT_EQ(race_refresh_counter, 0);

  // The timer runs on by each frame's refreshes; negative, the fade-out starts and, at
  // black, the race loop ends.
  unsigned frames = 0;
  while (race_fade.step() == 0 && frames < 200) {
    // race_frame_rest moves this counter into refreshes_last_frame and zeroes it, so it has to be
    // refilled for every frame. 119 frames of 2 make 238 refreshes, plus the 2 of the first call.
    race_refresh_counter = 2;
    EXPECT_EQ(race_frame_rest(), 0u);
    frames++;
  }
  EXPECT_EQ(frames, 119u) << "about 240 refreshes";
  EXPECT_EQ(race_fade.step(), k_fade_out);
  EXPECT_EQ(music_fade, k_music_stop);
  // Sets the state of a completed fade by hand. Only then does the return value change from 0,
  // carry on, to 1, leave the race loop.
  race_fade.brightness() = 0;
  race_fade.step() = 0;
  EXPECT_EQ(race_frame_rest(), 1u);
}

// ---- contacts ----

TEST_F(Race, ContactFromBehindTradesSpeedsAndPutsTheCarBack) {
  // Car 0 (player 1) runs into car 5 from 100 units behind.
  CarEntry a = car(0), b = car(5);
  // At the frame's start the cars are 0x64, or 100, units apart; after their moves only 0x10. Car
  // 0 is therefore put back to 0x1080 - 96 = 0x1020, which makes moved_back 0x50.
  ram_wr16(a.base + k_entry_distance_before, 0x1000);
  ram_wr16(b.base + k_entry_distance_before, 0x1064);
  a.distance() = 0x1070;
  b.distance() = 0x1080;
  a.speed_long() = 0x00030000;
  b.speed_long() = 0x00010000;
  a.lateral_word() = 10;
  b.lateral_word() = 40;
  player1.gear_ratio() = 512;
  // Differs from the car entry's distance on purpose: the player's record must be reduced by the
  // same 0x50, to 0x5020, and not overwritten with the entry's value.
  player1.distance() = 0x5070;
  player1.bonus_bits() = 0xFF;
  // The arguments are byte offsets into the car table, not car numbers. The result is 1 for a
  // contact from behind; a sideways push returns 0, just as a miss does.
  EXPECT_EQ(car_pair_contact(0, 5 * k_car_entry_bytes), 1u);
  EXPECT_EQ(uint32_t(a.speed_long()), 0x00010000u);
  EXPECT_EQ(uint32_t(b.speed_long()), 0x00030000u);
  EXPECT_EQ(uint32_t(player1.speed32()), 0x00008000u) << "b's table speed through the gear ratio";
  EXPECT_EQ(uint32_t(a.distance()), 0x1080u - 96) << "96 behind the car ahead";
  EXPECT_EQ(moved_back, 0x1070 - (0x1080 - 96));
  EXPECT_EQ(uint32_t(player1.distance()), 0x5070u - (0x1070 - (0x1080 - 96)));
  EXPECT_EQ(player1.bonus_bits() & 0x04, 0) << "the clean-driving bonus lost";
  EXPECT_EQ(effect_word, k_sound_contact);

  // Never put back behind where it started the frame.
  a.distance() = 0x1010;
  b.distance() = 0x1020;
  ram_wr16(a.base + k_entry_distance_before, 0x1000);
  ram_wr16(b.base + k_entry_distance_before, 0x1070);
  EXPECT_EQ(car_pair_contact(0, 5 * k_car_entry_bytes), 1u);
  EXPECT_EQ(uint32_t(a.distance()), 0x1000u);
}

TEST_F(Race, ContactSideBySideAndMisses) {
  CarEntry a = car(2), b = car(3);
  const uint16_t ca = 2 * k_car_entry_bytes, cb = 3 * k_car_entry_bytes;
  a.distance() = b.distance() = 0x2000;
  a.lateral_word() = 20;
  b.lateral_word() = 0;
  ram_wr16(b.base + k_entry_lateral_before, 0);
  EXPECT_EQ(car_pair_contact(ca, cb), 0u);
  EXPECT_EQ(a.lateral_word(), 64) << "pushed off to the right of b";
  a.lateral_word() = uint16_t(-20);
  EXPECT_EQ(car_pair_contact(ca, cb), 0u);
  EXPECT_EQ(a.lateral_word(), uint16_t(-64)) << "and to its left";

  struct Miss {
    const char* name;
    int16_t dx, dh;
    uint8_t flags;
  };
  // Each row breaks one condition and leaves the others at zero, with both distances still equal.
  // dx is b's offset from a, and the limits are uneven: 64 on one side, -65 on the other.
  const Miss misses[] = {{"too far right", 64, 0, 0}, {"too far left", -65, 0, 0}, {"height", 0, 24, 0},
                         {"no contact", 0, 0, k_car_no_contact}, {"fork passed", 0, 0, 0x80}};
  for (const Miss& m : misses) {
    // Since a sideways push also returns 0, the unchanged lateral position is what proves the
    // miss.
    a.lateral_word() = 100;
    b.lateral_word() = uint16_t(100 + m.dx);
    a.height() = 0;
    b.height() = uint16_t(m.dh);
    a.flags() = m.flags;
    EXPECT_EQ(car_pair_contact(ca, cb), 0u) << m.name;
    EXPECT_EQ(a.lateral_word(), 100) << m.name;
  }
}

// ---- places ----

TEST_F(Race, PlacesCountTheCarsAtOrAhead) {
  for (uint32_t n = 0; n < k_car_count; n++) place(n, -1, uint16_t(100 + n));
  place(0, 0, 5);   // across the line: ahead of every car still on lap -1
  race_positions_update();
  EXPECT_EQ(place1_now, 1) << "a lone leader";
  EXPECT_EQ(place1_shown, 1);
  EXPECT_EQ(player1.message(), k_message_place + 1);

  // Car 10 level, nine cars ahead and car 0 itself make place 11, so a tie counts against the
  // player.
  place(0, -1, 110);   // level with car 10, behind cars 11-19
  player1.message() = 0;
  race_positions_update();
  EXPECT_EQ(place1_now, 11);
  EXPECT_EQ(player1.message(), k_message_place + 11);
  player1.message() = 0;
  race_positions_update();
  EXPECT_EQ(player1.message(), 0) << "no message while the place stays";
}

// ---- the order list ----

TEST_F(Race, OrderListRepairAndLapWrap) {
  for (uint32_t n = 0; n < k_car_count; n++) {
    place(n, 0, uint16_t(10 + 10 * n));
    car(n).handler() = 0xFFFE;   // no handler: the cars stand still
    // 200 apart sideways is well beyond the contact width, so no push or put-back disturbs the
    // rows under test.
    car(n).lateral_word() = uint16_t(200 * n);
  }
  place(3, 0, 500);    // car 3 past the line: the lap's length is 400
  place(12, 0, 15);    // car 12 dropped back
  race_cars_frame();
  std::vector<uint16_t> order;
  for (uint32_t i = 0; i < k_car_count; i++) order.push_back(uint16_t(order_at(i) / k_car_entry_bytes));
  // Rearmost first. Car 12 at row 15 moves between car 0 at 10 and car 1 at 20. Car 3 was furthest
  // along and goes to the start of the list as it wraps, not to the slot its new row 100 would
  // give.
  EXPECT_EQ(order, (std::vector<uint16_t>{3, 0, 12, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19}));
  EXPECT_EQ(car(3).row(), 100);
  EXPECT_EQ(car(3).lap(), 1);
  EXPECT_EQ(car(3).segment_at(), track_ram::segment_list);
  EXPECT_EQ(car(3).flags() & k_car_wrapped, 0);
  // Links are byte offsets taken from the list as it stood before the repair, so car 0 still
  // follows car 1 although car 12 now lies between them. An offset of 0 means car 0, not "none".
  EXPECT_EQ(car(0).followed(), k_car_entry_bytes) << "linked before the frame's moves";
  EXPECT_EQ(car(19).followed(), 0) << "the leader follows the rearmost";

  // A computer car completing its last lap finishes; a player's car is left to its record.
  laps = 1;
  car(7).distance() = uint32_t(k_length + 2) << 8;
  car(0).flags() = k_car_player;
  car(0).distance() = uint32_t(k_length + 4) << 8;
  race_cars_frame();
  EXPECT_EQ(cars_finished, 1);
  EXPECT_EQ(ram_rd8(k_car_order), 7);
  EXPECT_EQ(car(7).flags() & k_car_finished, k_car_finished);
  EXPECT_EQ(car(0).flags() & k_car_finished, 0);
}

// ---- the final order ----

TEST_F(Race, FinalOrderAgainstAHandSortedList) {
  // Cars 6 and 2 finished; the rest ranked by the snapshot's lap, then distance.
  const int16_t lap[20] = {1, 0, 2, 0, 1, -1, 2, 1, 0, 1, 1, 0, 0, 1, 1, 0, -1, 1, 0, 1};
  // 70000 and 0x10000 need the high word: by its low word alone, car 10 would rank last on its lap
  // instead of first. Cars 11 and 12 tie at 5 and keep their number order.
  const uint32_t dist[20] = {900, 50, 10, 70000, 800, 300, 20, 901, 60, 100, 0x10000, 5, 5, 3, 899, 40, 301, 7, 1, 2};
  for (uint32_t n = 0; n < k_car_count; n++) {
    ram_wr16(k_end_distance_lo + 2 * n, uint16_t(dist[n]));
    ram_wr16(k_end_distance_hi + 2 * n, uint16_t(dist[n] >> 16));
    ram_wr16(k_end_laps + 2 * n, uint16_t(lap[n]));
  }
  ram_wr16(k_end_flags + 2 * 6, k_car_finished);
  ram_wr16(k_end_flags + 2 * 2, k_car_finished);
  ram_wr8(k_car_order, 6);
  ram_wr8(k_car_order + 1, 2);
  // Tells the sort that the first two slots are already settled; it ranks the others after them
  // and raises this to 20.
  end_finished = 2;
  race_order_sort();
  const uint8_t expected[20] = {6, 2, 10, 7, 0, 14, 4, 9, 17, 13, 19, 3, 8, 1, 15, 11, 12, 18, 16, 5};
  for (uint32_t i = 0; i < k_car_count; i++) EXPECT_EQ(ram_rd8(k_car_order + i), expected[i]) << "place " << i;
  EXPECT_EQ(end_finished, 20);
  // Places count from zero, so 4 is the fifth car. Car 1 lands at index 13 and gets 0xFFFF.
  EXPECT_EQ(champ1.place(), 4) << "car 0's place";
  EXPECT_EQ(champ2.place(), 0xFFFF) << "car 1 not among the first ten";
}

// ---- the grid ----

TEST_F(Race, GridPlacesTwentyCarsBehindTheLine) {
  track_ram::segment_list = 0x9000;
  race_grid_setup();
  for (uint32_t n = 0; n < k_car_count; n++) {
    CarEntry e = car(n);
    // One row per car, from 380 for car 0 to 399 for car 19, so the list in car order is already
    // rearmost first. Lap -1 makes the first crossing of the line begin lap 0.
    EXPECT_EQ(e.row(), k_length - 20 + n) << n;
    EXPECT_EQ(e.lateral_word(), n % 2 ? 0xFFC0 : 0x0040) << n;
    EXPECT_EQ(e.lap(), 0xFFFF);
    EXPECT_EQ(ram_rd8(e.base + k_entry_number), n);
    EXPECT_EQ(e.segment_at(), 0x9000);
    EXPECT_EQ(e.branch_end(), 0x7000);
    EXPECT_GT(int16_t(e.cruise()), 31) << n;
    // Only bounds are checked: the sideways speed lies in -256 to 255 and is at least 16 in size,
    // never near zero.
    int16_t lateral = int16_t(e.lateral_speed());
    EXPECT_TRUE(lateral >= 16 || lateral <= -16) << n << ": " << lateral;
    EXPECT_LT(lateral, 256);
    EXPECT_GE(lateral, -256);
    EXPECT_EQ(order_at(n), n * k_car_entry_bytes);
  }
}

}  // namespace

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/boot.h"
#include "game/boot_ram.h"
#include "support/cartridge_fixture.h"

namespace {

using namespace boot_ram;

class Boot : public CartridgeTest {
 protected:
  void SetUp() override {
    CartridgeTest::SetUp();
    // The cartridge's cold-start block: a counting pattern, its check word slot $FFFF.
    for (uint32_t i = 0; i < 122; i++) defaults_.push_back(uint8_t(i == 0 || i == 1 ? 0xFF : 3 * i + 1));
    put_rom(0x8385A9, defaults_);
  }
  // A sealed block of the given fill at `at` (check word first), valid or not.
  static void write_block(uint32_t at, uint8_t fill, bool valid) {
    uint16_t sum = 0;
    for (uint32_t i = 0; i < 120; i++) {
      uint8_t b = uint8_t(fill + i);
      g_ram[at + 2 + i] = b;
      sum = uint16_t(sum + b);
    }
    ram_wr16(at, uint16_t((sum ^ 0x7645) + (valid ? 0 : 1)));
  }
  static uint16_t expected_check(const Bytes& block) {
    uint16_t sum = 0;
    for (size_t i = 2; i < block.size(); i++) sum = uint16_t(sum + block[i]);
    return uint16_t(sum ^ 0x7645);
  }
  Bytes defaults_;
};

struct CheckCase {
  const char* name;
  bool backup_good, live_good;
  uint8_t cold;                 // $045A afterwards
  enum { kBackup, kLive, kDefaults } block;
};

TEST_F(Boot, PersistentBlockCheck) {
  static const CheckCase k_cases[] = {
      {"good backup", true, false, 0x00, CheckCase::kBackup},
      {"good backup over a good live block", true, true, 0x00, CheckCase::kBackup},
      {"good live block, bad backup", false, true, 0x00, CheckCase::kLive},
      {"both bad: cold boot", false, false, 0xFF, CheckCase::kDefaults},
  };
  for (const CheckCase& c : k_cases) {
    std::memset(g_ram, 0, k_ram_size);
    write_block(0x0366, 0x40, c.live_good);
    write_block(0xFA3B, 0x90, c.backup_good);
    cheat_bits = 0x0007;
    g_ram[0x045B] = 0x5A;
    Bytes live_before = ram(0x0366, 122), backup_before = ram(0xFA3B, 122);
    save_data_check();
    EXPECT_EQ(cold_boot, c.cold) << c.name;
    EXPECT_EQ(cheat_bits, 0) << c.name;
    EXPECT_EQ(g_ram[0x045B], 0x5A) << c.name;
    switch (c.block) {
      case CheckCase::kBackup:
        EXPECT_EQ(ram(0x0368, 120), Bytes(backup_before.begin() + 2, backup_before.end())) << c.name;
        EXPECT_EQ(ram(0xFA3B, 122), backup_before) << c.name;
        break;
      case CheckCase::kLive:
        EXPECT_EQ(ram(0x0366, 122), live_before) << c.name;
        break;
      case CheckCase::kDefaults: {
        Bytes sealed = defaults_;
        uint16_t check = expected_check(defaults_);
        sealed[0] = uint8_t(check);
        sealed[1] = uint8_t(check >> 8);
        EXPECT_EQ(ram(0x0366, 122), sealed) << c.name;
        EXPECT_EQ(ram(0xFA3B, 122), sealed) << c.name;
        break;
      }
    }
  }
}

TEST_F(Boot, SealingWritesTheCheckWordAndTheBackup) {
  write_block(0x0366, 0x11, false);
  g_ram[0x03DC] = 0x42;
  save_data_seal();
  Bytes live = ram(0x0366, 122);
  EXPECT_EQ(ram_rd16(0x0366), expected_check(live));
  EXPECT_EQ(ram(0xFA3B, 122), live);
  // A sealed block passes the next boot's check as a warm start.
  save_data_check();
  EXPECT_EQ(cold_boot, 0x00);
}

TEST_F(Boot, NewChampionshipFromTheCartridge) {
  Bytes start(22), p1(15), p2(15);
  for (uint32_t i = 0; i < 22; i++) start[i] = uint8_t(0xA0 + i);
  for (uint32_t i = 0; i < 15; i++) {
    p1[i] = uint8_t(0x10 + i);
    p2[i] = uint8_t(0x30 + i);
  }
  put_rom(0x8385AB, start);
  put_rom(0x8385D1, p1);
  put_rom(0x838600, p2);
  current_track = 9;
  shop_cursor = 0x20;
  ram_wr16(0x0446, 0xFFFF);
  results_init();
  EXPECT_EQ(current_track, 0);
  Bytes expected_start = start;
  expected_start[4] = expected_start[5] = 0;   // the shop cursor, cleared after the start values
  EXPECT_EQ(ram(0x0368, 22), expected_start);
  EXPECT_EQ(ram(0x038E, 15), p1);
  EXPECT_EQ(ram(0x03BD, 15), p2);
  Bytes cars(20);
  for (uint8_t i = 0; i < 20; i++) cars[i] = i;
  EXPECT_EQ(ram(0x0446, 20), cars);

  // The shop cheat starts both players with four parts at level 1.
  cheat_bits = 0x0002;
  results_init();
  for (uint32_t at : {0x0398u, 0x0399u, 0x039Au, 0x039Cu, 0x03C7u, 0x03C8u, 0x03C9u, 0x03CBu})
    EXPECT_EQ(g_ram[at], 1) << std::hex << at;
  EXPECT_EQ(g_ram[0x039B], p1[13]);
}

TEST_F(Boot, AfterTheOptionsWithoutCredits) {
  struct Case {
    uint16_t mode;
    unsigned result;
    uint16_t mode_after;
    bool fresh;   // a new championship started
  };
  static const Case k_cases[] = {
      {0x0010, k_after_options_series, 0x0010, true},
      {0x2001, k_after_options_demo, 0x2001, true},
      {0x4012, k_after_options_series, 0x0012, false},   // a password keeps the championship
      {0x1010, k_after_options_series, 0x1010, false},   // so does a start at a later system
  };
  for (const Case& c : k_cases) {
    game_mode = c.mode;
    current_track = 12;
    EXPECT_EQ(top_after_options(), c.result) << std::hex << c.mode;
    EXPECT_EQ(game_mode, c.mode_after) << std::hex << c.mode;
    EXPECT_EQ(current_track, c.fresh ? 0 : 12) << std::hex << c.mode;
  }
}

TEST_F(Boot, DemoTrackPick) {
  struct Case {
    uint16_t mode;
    uint32_t state;   // the random state before the pick
    uint16_t track;
  };
  // Next states: $FFFFFFFF -> $FFFFFFFE; $7FFFFFFF -> $E278D4BB; 0 -> $1D872B45.
  static const Case k_cases[] = {
      {0x2000, 0xFFFFFFFF, 46},   // the largest: (($FFFE >> 1) x 94) >> 16
      {0x2000, 0x7FFFFFFF, 39},   // $D4BB >> 1 = $6A5D; x 94 >> 16 = 39
      {0x2002, 0x7FFFFFFF, 3},    // a VS demo takes the low three bits: tracks 0-7
      {0x2002, 0x00000000, 5},
  };
  for (const Case& c : k_cases) {
    game_mode = c.mode;
    ram_wr16(0x0110, uint16_t(c.state));
    ram_wr16(0x0112, uint16_t(c.state >> 16));
    ram_wr16(0x047B, 0xFFFF);
    demo_race = 0xFF;
    demo_track_pick();
    EXPECT_EQ(ram_rd16(0x047B), c.track) << std::hex << c.mode << " " << c.state;
    EXPECT_EQ(demo_race, 0xFF);
  }
}

// A finished championship raises the level (bits 8-9 of the mode word) up to 2 and
// leaves the other bits alone.
TEST_F(Boot, LevelRisesUpToTwo) {
  struct Case { uint16_t before, after; };
  static const Case k_cases[] = {
      {0x0010, 0x0110}, {0x0110, 0x0210}, {0x0210, 0x0210}, {0x0513, 0x0613}, {0x1633, 0x1633},
  };
  for (const Case& c : k_cases) {
    game_mode = c.before;
    champ_level_raise();
    EXPECT_EQ(game_mode, c.after) << std::hex << c.before;
  }
}

// Whether a human player is among the first five of the standings (car numbers, best
// first, as words at $0D00); the system points at $041C-$0443 are cleared on the way.
TEST_F(Boot, HumanPlayerAmongTheFirstFive) {
  struct Case {
    const char* name;
    uint16_t mode;
    int place0, place1;   // where cars 0 and 1 stand (0 = first)
    unsigned result;
  };
  static const Case k_cases[] = {
      {"player 1 fifth", 0x0010, 4, 10, 0},
      {"player 1 sixth", 0x0010, 5, 10, 1},
      {"player 2 first, one-player championship", 0x0030, 7, 0, 1},
      {"player 2 first, split race of two", 0x0031, 7, 0, 0},
      {"player 2 first, a mode naming one player", 0x0011, 7, 0, 1},
      {"player 2 fifth, VS series", 0x0032, 5, 4, 0},
      {"player 2 sixth, VS series", 0x0032, 6, 5, 1},
  };
  for (const Case& c : k_cases) {
    std::memset(g_ram, 0, k_ram_size);
    for (uint32_t k = 0; k < 20; k++) ram_wr16(0x0D00 + 2 * k, uint16_t(k + 2));
    ram_wr16(0x0D00 + 2 * c.place0, 0);
    ram_wr16(0x0D00 + 2 * c.place1, 1);
    std::memset(g_ram + 0x041C, 0x55, 42);
    game_mode = c.mode;
    EXPECT_EQ(standings_top5_check(), c.result) << c.name;
    EXPECT_EQ(ram(0x041C, 40), Bytes(40, 0)) << c.name;
    EXPECT_EQ(g_ram[0x0444], 0x55) << c.name;
  }
}

// After a championship race's title sequence: the list's end shows the ending, a track
// of the same system goes on to the championship screen, and a finished system asks
// the standings only when the cheat does not already let the players go on. Those
// screens are not converted yet: each branch is known by the first one it reaches. (The
// list's end runs the ending, which is converted and needs the refresh loop: it is not
// one of these cases.)
TEST_F(Boot, AfterTheTitleSequence) {
  put_rom(0x84A240 + 3, {5});
  put_rom(0x84A240 + 4, {6});
  struct Case {
    const char* name;
    uint16_t track, cheats;
    const char* reached;
  };
  static const Case k_cases[] = {
      {"the same system", 3, 0, "the game reached champ_screen, which is not converted"},
      // The password show is converted and waits for refreshes; a field table with no
      // end stops it before its first wait, which shows it was reached. With no points
      // yet player 1 stands first, inside the five.
      {"the system over, player 1 in the five", 4, 0, "the password's field table has no end mark"},
      {"the system over with the cheat", 4, 1, "the password's field table has no end mark"},
  };
  put_rom(0x8ACF61, Bytes(6 * 32, 0xFF));
  for (const Case& c : k_cases) {
    last_system = 5;
    current_track = c.track;
    cheat_bits = c.cheats;
    EXPECT_EXIT(top_after_title(), testing::ExitedWithCode(1), c.reached) << c.name;
  }
}

TEST(BootHelpers, ShiftsGiveTheLastBitOut) {
  struct Case {
    bool right;
    uint16_t value;
    unsigned n;
    uint16_t result;
    unsigned out;
  };
  static const Case k_cases[] = {
      {true, 0x1234, 0, 0x1234, 1}, {true, 0x0005, 1, 0x0002, 1}, {true, 0x0006, 2, 0x0001, 1},
      {true, 0x0004, 2, 0x0001, 0}, {false, 0x8001, 1, 0x0002, 1}, {false, 0x4000, 2, 0x0000, 1},
      {false, 0x00FF, 0, 0x00FF, 1}, {false, 0x0001, 3, 0x0008, 0},
  };
  for (const Case& c : k_cases) {
    unsigned out = 7;
    uint16_t r = c.right ? lsr_n(c.value, c.n, &out) : asl_n(c.value, c.n, &out);
    EXPECT_EQ(r, c.result) << c.right << " " << std::hex << c.value << " " << c.n;
    EXPECT_EQ(out, c.out) << c.right << " " << std::hex << c.value << " " << c.n;
  }
  std::memset(g_ram, 0, k_ram_size);
  ram_wr16(0x0D40, 0x0010);
  EXPECT_EQ(take_slot(0x0D40), 0x0010);
  EXPECT_EQ(take_slot(0x0D40), 0x0012);
  EXPECT_EQ(ram_rd16(0x0D40), 0x0014);
}

}  // namespace

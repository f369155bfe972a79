/*
 * Drives the menu and name entry routines directly on game memory: a test sets a panel's fields,
 * makes a call with the panel's base, then reads back the fields or raw bytes. Nothing is reset
 * between the steps of a test, so later checks build on what earlier ones left and their order
 * matters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/champ.h"
#include "game/champ_measured.h"
#include "game/champ_ram.h"
#include "support/cartridge_fixture.h"

namespace {

using namespace champ_ram;
using namespace champ_measured;

class Champ : public CartridgeTest {
 protected:
  static constexpr ChampPanel k_one{0x0100};
  // Reads up to the first zero byte, so comparing whole strings also checks that the terminator
  // follows the cursor or last letter.
  static std::string name(const ChampPanel& p) { return reinterpret_cast<const char*>(g_ram + p.name()); }
  // Drops the routine's return value; the ending key below is therefore sent by hand to check it.
  static void key(const ChampPanel& p, uint16_t cell) {
    p.item() = cell;
    name_entry_key(p.base);
  }
};

TEST_F(Champ, MenuPassesFollowEachPanelsFraction) {
  struct Case {
    uint32_t ctx;
    std::vector<uint16_t> counts;   // the counts after the first
  };
  // Counting the initial 3, the second panel runs 3, 3, 4, 3, 3, 4, while the first holds at 3 far
  // longer before its 4.
  const Case k_cases[] = {
      {0x0100, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4}},
      {0x0200, {3, 4, 3, 3, 4}},
  };
  for (const Case& c : k_cases) {
    ChampPanel p{c.ctx};
    champ_passes_init(c.ctx);
    EXPECT_EQ(p.passes_left(), 3);
    // The step returns true on the pass that loads a new count, so the count is read just after
    // its reload.
    for (uint16_t expected : c.counts) {
      uint16_t passes = 0;
      while (!champ_passes_step(c.ctx)) passes++;
      EXPECT_EQ(p.passes_left(), expected) << "panel " << std::hex << c.ctx;
    }
  }
}

TEST_F(Champ, NameEntryReplacesTheDefaultCapsThirteenAndRefusesAnEmptyDelete) {
  std::memcpy(g_ram + k_one.name(), "PLAYER\0", 7);
  k_one.name_flags() = k_default_name;
  key(k_one, 1);
  EXPECT_EQ(name(k_one), "B_") << "the first letter replaces the default name";
  EXPECT_EQ(k_one.sound(), k_sound_click);
  key(k_one, k_grid_delete);
  EXPECT_EQ(name(k_one), "_");
  // The cell after the delete cell deletes too.
  key(k_one, k_grid_delete + 1);
  EXPECT_EQ(k_one.sound(), k_sound_error) << "deleting from an empty name";
  // Cells number the letters from zero: 0 gives A and 12 gives M.
  for (int i = 0; i < 13; i++) key(k_one, uint16_t(i));
  EXPECT_EQ(name(k_one), "ABCDEFGHIJKLM_");
  key(k_one, 27);
  EXPECT_EQ(k_one.sound(), k_sound_error) << "a 14th letter";
  EXPECT_EQ(name(k_one), "ABCDEFGHIJKLM_");
  k_one.item() = k_grid_end + 1;
  EXPECT_TRUE(name_entry_key(k_one.base));
  EXPECT_EQ(name(k_one), "ABCDEFGHIJKLM") << "ending takes the cursor away";
  EXPECT_EQ(k_one.sound(), k_sound_confirm);
  // Player 2's panel writes player 2's name.
  ChampPanel two{0x0200};
  // The fixed address read below checks the destination independently of the panel's own name
  // accessor.
  two.record() = 47;
  key(two, 25);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(g_ram + 0x03AD)), "Z_");
}

TEST_F(Champ, AssigningAButtonSwapsWithItsHolderAndKeepsFiveDifferent) {
  const uint16_t start[5] = {0x8000, 0x4000, 0x0080, 0x0040, 0x0020};
  for (uint32_t a = 0; a < k_actions; a++) k_one.control(a) = start[a];
  struct Case {
    const char* name;
    uint16_t action, button;
    std::vector<uint16_t> after;
  };
  // Each case starts from the previous result: action 0 holds 0x0010 after the first, so giving it
  // to action 1 hands action 0 the 0x4000 that action 1 held. The refused cases must leave that
  // arrangement unchanged.
  const Case k_cases[] = {
      {"a free button", 0, 0x0010, {0x0010, 0x4000, 0x0080, 0x0040, 0x0020}},
      {"a held one swaps", 1, 0x0010, {0x4000, 0x0010, 0x0080, 0x0040, 0x0020}},
      {"a direction is not taken", 2, 0x0800, {0x4000, 0x0010, 0x0080, 0x0040, 0x0020}},
      {"two at once are not taken", 2, 0x8010, {0x4000, 0x0010, 0x0080, 0x0040, 0x0020}},
      {"the exit entry takes none", 5, 0x8000, {0x4000, 0x0010, 0x0080, 0x0040, 0x0020}},
  };
  for (const Case& c : k_cases) {
    k_one.item() = c.action;
    menu_button_assign(k_one.base, c.button);
    std::vector<uint16_t> now;
    for (uint32_t a = 0; a < k_actions; a++) now.push_back(k_one.control(a));
    EXPECT_EQ(now, c.after) << c.name;
  }
}

TEST_F(Champ, GearboxDownIsOneUpIsZeroAFaceButtonEnds) {
  // Down comes first, so the 0 expected after up has to be written over a 1.
  k_one.pressed() = 0x0400;
  EXPECT_FALSE(menu_gears_frame(k_one.base));
  EXPECT_EQ(g_ram[0x03A7], 1);
  k_one.pressed() = 0x0800;
  EXPECT_FALSE(menu_gears_frame(k_one.base));
  EXPECT_EQ(g_ram[0x03A7], 0);
  k_one.pressed() = 0x0080;
  EXPECT_TRUE(menu_gears_frame(k_one.base));
  EXPECT_EQ(k_one.sound(), k_sound_confirm);
}

}  // namespace

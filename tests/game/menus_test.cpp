/*
 * Exercises the menu code by setting up item states, pads and the sprite frame in RAM, calling one
 * menu routine and reading the same RAM back. An item's state word holds flags such as focus
 * together with its choice, shifted left by 2. Navigation tests draw the menu first, because a
 * confirmation is taken only once the frame has reached its target row. The remaining tests cover
 * the packing of options into game_mode, the choice of pads, the frame's sprite slots and the
 * fatal messages for bad tables.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/menus.h"
#include "game/menus_measured.h"
#include "game/menus_ram.h"
#include "game/sound_ram.h"
#include "game/text_ram.h"
#include "support/cartridge_fixture.h"

namespace {

using namespace menus_ram;
using namespace menus_measured;

constexpr uint16_t k_up = 0x0800, k_down = 0x0400, k_a = 0x0080;

class Menus : public CartridgeTest {
 protected:
  void SetUp() override {
    CartridgeTest::SetUp();
    // Pads 2-4 absent (all ones), pad 1 present.
    for (const PadSlot& pad : {pad2, pad3, pad4}) pad.held = 0xFFFF;
    menus_flags_init(zorvek_rom(k_menu_list));
    // An arbitrary start value, so a test can tell an untouched idle count from one set back to
    // k_options_idle.
    options_idle_count = 5;
  }
  // The result refers to the word in RAM, so assigning to it changes the item's state.
  static RamWord state(uint16_t offset) { return RamWord{k_item_states + offset}; }
  // The main menu's items: 0 (focused), 2, 4.
  static uint32_t main_menu() { return zorvek_rom(k_main_menu); }
  // One refresh of a menu with the frame already on the focused row.
  static void run_arrived(uint32_t menu) {
    menu_draw(menu);
    frame_y = frame_y_target;
    menu_run(menu);
  }
};

TEST_F(Menus, ChoicesCycleAndWrapPastTheLast) {
  struct Case {
    uint16_t action, offset, from, to;
  };
  // Difficulty has choices 0 to 2 and music 0 to 1. The row starting at 3 shows that an
  // out-of-range difficulty also goes to 0.
  static const Case k_cases[] = {
      {k_cycle_difficulty, k_difficulty_offset, 0, 1}, {k_cycle_difficulty, k_difficulty_offset, 1, 2},
      {k_cycle_difficulty, k_difficulty_offset, 2, 0}, {k_cycle_difficulty, k_difficulty_offset, 3, 0},
      {k_cycle_music, k_music_offset, 0, 1},           {k_cycle_music, k_music_offset, 1, 0},
  };
  for (const Case& c : k_cases) {
    state(c.offset) = uint16_t(k_state_focus | c.from << 2);
    menu_action(c.action);
    // Focus must survive the change, while choice_bits gets the shifted choice without it: from 1
    // to 2, the state is focus plus 8 and choice_bits is 8.
    EXPECT_EQ(state(c.offset), uint16_t(k_state_focus | c.to << 2)) << "action " << c.action << " from " << c.from;
    EXPECT_EQ(choice_bits, uint16_t(c.to << 2));
  }
}

TEST_F(Menus, OptionsGoIntoTheGameModeAndComeBack) {
  game_mode = 0x1510;
  state(k_difficulty_offset) = 2 << 2;
  state(k_music_offset) = 1 << 2 | k_state_focus;
  menu_options_apply();
  // Difficulty 2 replaces 1 in bits 8-9, music 1 keeps bit 10 set, and the other bits stay, giving
  // 0x1610.
  EXPECT_EQ(game_mode, 0x1610);
  // Clearing both choices first proves that the values below come back from game_mode. Focus is
  // left on music to show that restoring a choice keeps it.
  state(k_difficulty_offset) = 0;
  state(k_music_offset) = k_state_focus;
  variant_flags_apply();
  EXPECT_EQ(state(k_difficulty_offset), 2 << 2);
  EXPECT_EQ(state(k_music_offset), 1 << 2 | k_state_focus);
}

TEST_F(Menus, VsPlayersTakeTheFirstPresentPads) {
  pad1.held = 0;
  pad2.held = 0xFFFF;
  pad3.held = 0;
  pad4.held = 0xFFFF;
  struct Case {
    unsigned n;
    uint16_t mask;
  };
  // Pad 1 gives 0x10 and pad 3 gives 0x40. Absent pad 2 is passed over, so two players give 0x50,
  // and asking for four still yields just the two pads present.
  static const Case k_cases[] = {{1, 0x10}, {2, 0x50}, {4, 0x50}};
  for (const Case& c : k_cases) EXPECT_EQ(vs_players_mask(c.n), c.mask) << c.n << " players";
  game_mode = 0x2310;
  vs_players_set(2);
  // Difficulty and music stay; the demo bit and the rest go.
  EXPECT_EQ(game_mode, 0x0352);
  EXPECT_EQ(pads_count, 2);
}

TEST_F(Menus, PadDependentItemsFollowTheMaskForThePadCount) {
  struct Case {
    int pads;
    bool three, four;
  };
  static const Case k_cases[] = {{1, false, false}, {3, true, false}, {4, true, true}};
  for (const Case& c : k_cases) {
    // The copies still refer to the pads' RAM, so writing through the array changes what
    // menu_items_mask_apply sees.
    const PadSlot pads[4] = {pad1, pad2, pad3, pad4};
    for (int k = 0; k < 4; k++) pads[k].held = k < c.pads ? 0 : 0xFFFF;
    // The cases share the item states and the pad count rises, so a disabled bit left by an
    // earlier case has to be cleared again here.
    menu_items_mask_apply();
    EXPECT_EQ((state(0x18) & k_state_disabled) == 0, c.three) << c.pads << " pads";
    EXPECT_EQ((state(0x1A) & k_state_disabled) == 0, c.four) << c.pads << " pads";
  }
}

TEST_F(Menus, UpOnTheFirstAndDownOnTheLastDoNothing) {
  using sound_ram::menu_request;
  pad1.pressed = k_up;
  run_arrived(main_menu());
  EXPECT_EQ(pad1.pressed, 0) << "the press is taken";
  EXPECT_EQ(state(0) & k_state_focus, k_state_focus);
  EXPECT_EQ(menu_request, 0) << "no click";
  EXPECT_EQ(options_idle_count, 5);
  // Down twice reaches the last item, with a click and the idle count back each time.
  for (int k = 0; k < 2; k++) {
    pad1.pressed = k_down;
    run_arrived(main_menu());
  }
  // Both focus and highlight have left the first item; a state of exactly 0 would catch either one
  // staying behind.
  EXPECT_EQ(state(0), 0);
  EXPECT_EQ(state(4), k_state_focus | k_state_highlight);
  EXPECT_EQ(menu_request, 17);
  EXPECT_EQ(options_idle_count, k_options_idle);
  // The request is cleared by hand because the earlier click's 17 would otherwise hide whether
  // this press makes a new one.
  menu_request = 0;
  pad1.pressed = k_down;
  run_arrived(main_menu());
  EXPECT_EQ(state(4) & k_state_focus, k_state_focus);
  EXPECT_EQ(menu_request, 0);
}

TEST_F(Menus, AConfirmationWaitsForTheFrameToArrive) {
  menu_draw(main_menu());
  frame_y = uint16_t(frame_y_target + 4);
  pad1.pressed = k_a;
  menu_run(main_menu());
  EXPECT_EQ(pad1.pressed, k_a) << "the press stays pending";
  EXPECT_EQ(screen_done, 0);
  frame_y = frame_y_target;
  game_mode = 0x0500;
  // The press is not set again: the one left pending by the first call is used now that the frame
  // has arrived.
  menu_run(main_menu());
  EXPECT_EQ(pad1.pressed, 0);
  EXPECT_EQ(action_taken, k_start_one_player);
  EXPECT_EQ(game_mode, 0x0510);
  EXPECT_EQ(screen_done, 1);
  EXPECT_EQ(sound_ram::menu_request, 19);
}

TEST_F(Menus, TheFrameIsBuiltFromItsWidth) {
  using namespace text_ram;
  auto slot = [](uint32_t s) {
    return std::vector<uint16_t>{ram_rd16(k_object_shown + 2 * s), ram_rd16(k_object_x + 2 * s),
                                 ram_rd16(k_object_y + 2 * s), ram_rd16(k_object_tile + 2 * s)};
  };
  struct Case {
    uint16_t width;
    uint32_t slots;
  };
  // Left edge, a top and bottom piece every 8 pixels, right edge; X keeps 9 bits.
  for (const Case& c : {Case{64, 22}, Case{0, 6}}) {
    // Clearing the slots first makes the check after the last piece meaningful, since a leftover
    // from the wider case would look like an extra piece.
    for (uint32_t s = 0; s < 64; s++) ram_wr16(k_object_shown + 2 * s, 0);
    frame_base_x = 20;
    frame_y = 100;
    frame_y_target = 100;
    frame_width = c.width;
    frame_width_target = c.width;
    frame_sides = 8;
    sprite_frame(0);
    // For width 64 the left edge is 20 - 32 = -12, which wraps to 500 in 9 bits, and the right
    // edge is 52. The 22 slots are 3 per edge plus 8 pairs; width 0 leaves just the 6 edge pieces.
    uint16_t left = uint16_t((20 - c.width / 2) & 0x1FF);
    uint16_t right = uint16_t((20 + c.width / 2) & 0x1FF);
    EXPECT_EQ(slot(0), (std::vector<uint16_t>{k_used_small, left, 100, k_frame_top_left})) << c.width;
    EXPECT_EQ(slot(2), (std::vector<uint16_t>{k_used_small, left, 116, k_frame_bottom_left})) << c.width;
    EXPECT_EQ(slot(c.slots - 2), (std::vector<uint16_t>{k_used_small, right, 108, k_frame_right})) << c.width;
    EXPECT_EQ(ram_rd16(k_object_shown + 2 * c.slots), 0) << c.width;
  }
  // The width steps toward its target by its speed.
  frame_width = 0;
  frame_width_target = 64;
  speed_width = 7;
  sprite_frame(0);
  EXPECT_EQ(frame_width, 7);
}

TEST_F(Menus, BadTablesStopWithAMessage) {
  EXPECT_EXIT(menu_action(0x1234), testing::ExitedWithCode(1), "an options action the menus do not have");
  // Sixteen letters fill the bank up to its last byte, so the search for a string's end finds none
  // before the bank runs out.
  put_rom(0x8AFFF0, Bytes(16, 'A'));
  EXPECT_EXIT(string_list_nth(0x8AFFF0, 1), testing::ExitedWithCode(1), "no end within the bank");
  // The difficulty item's third string.
  uint32_t hard = string_list_nth(k_menu_bank | rom_word(zorvek_rom(k_options_menu) + k_menu_header_bytes), 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&g_rom[rom_bus_offset(hard)]), 4), "HARD");
}

}  // namespace

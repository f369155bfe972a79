#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/ending.h"
#include "game/race_frame.h"
#include "game/results.h"
#include "game/stars.h"
#include "game/text_ram.h"
#include "game/title.h"
#include "game/title_measured.h"
#include "game/title_ram.h"
#include "game/wipe.h"
#include "support/cartridge_fixture.h"

namespace {

using namespace title_ram;
using namespace title_measured;

class Title : public CartridgeTest {};

TEST_F(Title, FadeStepFollowsTheSubPhase) {
  struct Case {
    uint16_t s, level;
  };
  static const Case k_cases[] = {{0, 64}, {31, 79}, {32, 32}, {62, 32}, {63, 32}, {126, 64}};
  for (const Case& c : k_cases) EXPECT_EQ(title_fade_level(c.s), c.level) << "s " << c.s;
  // The step counts the sub-phase up first, sets the colours from the level and moves
  // the phase on once the sub-phase reaches 126.
  intro_phase = 29;
  sub_phase = 30;
  title_fade_step();
  EXPECT_EQ(sub_phase, 31);
  EXPECT_EQ(zoom_step, 79);
  EXPECT_EQ(intro_phase, 29);
  EXPECT_TRUE(work_flags & k_upload_colours);
  // Colour 1 of the fade tables at level 79 of 64: red 2 x 79 / 64 = 2, green 30 saturates at 31.
  uint16_t red = rom_word(k_intro_fade_red + 2), green = rom_word(k_intro_fade_green + 2), blue = rom_word(k_intro_fade_blue + 2);
  auto scaled = [](uint16_t c) { return std::min<uint32_t>(31, (c & 31) * 79u / 64); };
  EXPECT_EQ(ram_rd16(k_colour_buffer + 2), scaled(red) | scaled(green) << 5 | scaled(blue) << 10);
  sub_phase = 125;
  title_fade_step();
  EXPECT_EQ(zoom_step, 64);
  EXPECT_EQ(intro_phase, 30);
}

TEST_F(Title, InverseScaleGivesAnEightBitQuotient) {
  struct Case {
    uint16_t scale, q;
  };
  // The zoom factor falls to 0 and a scale of 256 divides to 256, past 8 bits: both
  // give the plane at its own size.
  static const Case k_cases[] = {{0, 256}, {1, 256}, {256, 256}, {257, 255}, {512, 128}, {2048, 32}, {0xFFFF, 1}};
  for (const Case& c : k_cases) {
    zoom_scale = c.scale;
    inverse_scale(0x0100);
    EXPECT_EQ(zoom_inverse, c.q) << "scale " << c.scale;
    EXPECT_EQ(zoom_inverse_42, uint16_t(c.q * 42)) << "scale " << c.scale;
  }
}

TEST_F(Title, ScatteredStarsMultiplyAsTheConsoleDoes) {
  struct Case {
    uint16_t k;
    int8_t r;
    int16_t coordinate;
  };
  // s = 8192 + 190k; the product's shift floors, negatives too.
  static const Case k_cases[] = {{0, 1, 32}, {0, -1, -32}, {127, 127, 16034}, {127, -127, -16035}, {5, -128, -4571}};
  for (const Case& c : k_cases) EXPECT_EQ(stars_scatter_coordinate(c.k, c.r), c.coordinate) << "k " << c.k;
  stars_scatter_8a();
  int16_t largest = 0;
  for (uint32_t k = 0; k < k_scatter_stars; k++) largest = std::max<int16_t>(largest, int16_t(uint16_t(scatter_x(k))));
  EXPECT_GT(largest, 0);
  EXPECT_LE(largest, 16256);
}

TEST_F(Title, LayeredStarsDriftAndComeBackAtTheRight) {
  star_layers_init();
  uint32_t total = 0;
  for (const StarLayer& layer : k_star_layers) total += layer.stars;
  ASSERT_EQ(star_count, total);
  for (uint32_t n = 0; n < total; n++) ASSERT_LT(star(n).y(), k_star_height_limit) << n;
  // The first star moves by its layer's speed; one too close to the left edge comes
  // back at the right at a new height inside the field.
  star(0).x() = 0x8000;
  star(1).x() = 0x0010;
  star_layers_move();
  EXPECT_EQ(star(0).x(), 0x8000 - k_star_layers[0].speed);
  EXPECT_EQ(star(1).x(), 0xFF00);
  EXPECT_LT(star(1).y(), k_star_height_limit);
  // Drawn from slot 64 on with the table's tiles, lowered by the offset.
  stars_draw(0, 4);
  EXPECT_EQ(g_ram[text_ram::k_oam_low + 4 * 64], 0x7F);
  EXPECT_EQ(g_ram[text_ram::k_oam_low + 4 * 64 + 1], (star(0).y() >> 8) + 4);
  EXPECT_EQ(ram(text_ram::k_oam_low + 4 * 64 + 2, 2), Bytes({rom_byte(k_star_sprites), rom_byte(k_star_sprites + 1)}));
}

TEST_F(Title, WipeShutsAndOpensAColumnAStep) {
  unsigned steps = 0;
  while (!wipe_columns_step(true) && steps < 100) steps++;
  EXPECT_EQ(steps + 1, k_wipe_columns);
  EXPECT_EQ(wipe_shut, k_wipe_columns);
  EXPECT_TRUE(wipe_columns_step(true)) << "stays shut";
  steps = 0;
  while (!wipe_columns_step(false) && steps < 100) steps++;
  EXPECT_EQ(steps + 1, k_wipe_columns);
  EXPECT_EQ(wipe_shut, 0);
}

TEST_F(Title, TurnReadsTheSineTableTwice) {
  // Angle $0800 is a quarter turn: the cosine view reads 0, the sine view 256.
  struct Case {
    uint16_t angle;
    int16_t a, b;
  };
  static const Case k_cases[] = {{0, 256, 0}, {0x0800, 0, 256}, {0x1000, -256, 0}, {0x1800, 0, -256}};
  for (const Case& c : k_cases) {
    angle = c.angle;
    rotation_from_angle();
    EXPECT_EQ(int16_t(uint16_t(matrix_a)), c.a) << c.angle;
    EXPECT_EQ(int16_t(uint16_t(matrix_d)), c.a) << c.angle;
    EXPECT_EQ(int16_t(uint16_t(matrix_b)), c.b) << c.angle;
    EXPECT_EQ(int16_t(uint16_t(matrix_c)), int16_t(-c.b)) << c.angle;
  }
}

TEST_F(Title, ViewWritesTheScrollTablesLayout) {
  scroll_v = 0x1234;
  scroll_h = 0x0408;
  mode7_view(0x0100);
  EXPECT_EQ(ram(k_m7_vofs_table, 13), Bytes({1, 0x34, 0x12, 0x7F, 0x34, 0x12, 0x28, 0x34, 0x12, 1, 0xF7, 0xFF, 0}));
  EXPECT_EQ(ram(k_m7_hofs_table, 13), Bytes({1, 0x08, 0x04, 0x7F, 0x08, 0x04, 0x28, 0x08, 0x04, 1, 0x02, 0x01, 0}));
}

TEST_F(Title, WindowTablesCoverTheZoomLines) {
  for (uint16_t radius : {0, 40, 500}) {
    view_speed = radius;
    uint16_t before = pos_x;
    zoom_line_tables_build();
    ASSERT_NE(pos_x, before);
    ASSERT_TRUE(pos_x == 0 || pos_x == 0x0100);
    for (uint32_t table : {k_window_1 + pos_x, k_window_2 + pos_x}) {
      uint32_t lines = 0, n = 0;
      for (; g_ram[table + n] != 0; n += 3) {
        ASSERT_LT(g_ram[table + n], 0x80) << "no repeat entries";
        lines += g_ram[table + n];
      }
      EXPECT_EQ(lines, 184u) << "radius " << radius;
      EXPECT_LE(n + 1, 64u);
    }
    // The disc's middle line is empty with no radius and full width with a large one.
    uint32_t middle = k_window_1 + pos_x + 3 * 7;
    if (radius == 0) {
      EXPECT_EQ(g_ram[middle + 1], 255);
    }
    if (radius == 500) {
      EXPECT_EQ(ram(middle + 1, 2), Bytes({0, 255}));
    }
  }
}

TEST_F(Title, SceneStatesPassOnWithTheirStepsAndWaits) {
  struct Case {
    uint16_t state, steps, next, next_steps, wait;
  };
  static const Case k_cases[] = {
      {k_state_glide, 1, k_state_slow, 64, 0},         {k_state_slow, 1, k_state_sprite_in, 54, 8},
      {k_state_picture, 1, k_state_rise, 90, 0},       {k_state_band, 1, k_state_climb, 880, 6},
      {k_state_climb, 1, k_state_drift, 70, 0},        {k_state_drift, 1, k_state_end, 0, 0},
  };
  for (const Case& c : k_cases) {
    scene_state = c.state;
    scene_steps = c.steps;
    scene_wait = 0;
    scene_step();
    EXPECT_EQ(scene_state, c.next) << std::hex << c.state;
    EXPECT_EQ(scene_steps, c.next_steps) << std::hex << c.state;
    EXPECT_EQ(scene_wait, c.wait) << std::hex << c.state;
  }
  // The stepping sprite passes on at index 34, whatever the steps say.
  scene_state = k_state_sprite_steps;
  anim_index = 30;
  scene_step();
  EXPECT_EQ(scene_state, k_state_sprite_steps);
  scene_step();
  EXPECT_EQ(scene_state, k_state_picture);
  EXPECT_EQ(scene_steps, 14);
  EXPECT_EQ(scene_wait, 32);
  // The end counts up and stays.
  scene_state = k_state_end;
  scene_step();
  scene_step();
  EXPECT_EQ(scene_ended, 2);
  EXPECT_EQ(scene_state, k_state_end);
  scene_state = 0x8000;
  EXPECT_EXIT(scene_step(), testing::ExitedWithCode(1), "the title scene in a state past its table");
}

TEST_F(Title, ConfirmationsFadeOutOnce) {
  screen_fade.brightness() = k_fade_full;
  screen_fade.target() = k_fade_full;
  pad2.pressed = 0x0040;   // X
  pad3.pressed = 0x8000;
  fade_out_on_confirm_once();
  EXPECT_EQ(screen_fade.step(), k_fade_out_step);
  // The target goes to 0 too, or the fade would snap back to full at once.
  EXPECT_EQ(screen_fade.target(), 0);
  EXPECT_EQ(pad2.pressed, 0);
  EXPECT_EQ(pad3.pressed, 0);
  screen_fade.step() = 0;
  pad1.pressed = 0x0080;
  fade_out_on_confirm_once();
  EXPECT_EQ(screen_fade.step(), 0) << "a second confirmation changes nothing";
  EXPECT_EQ(pad1.pressed, 0x0080);
  pad1.pressed = 0x0F0F;   // pad directions and shoulders are not confirmations
  fade_out_on_confirm();
  EXPECT_EQ(screen_fade.step(), 0);
}

class EndingScript : public CartridgeTest {
 protected:
  void run_script(const std::string& text, unsigned steps) {
    put_rom(k_ending_scripts[0], Bytes(text.begin(), text.end()));
    game_mode = 0;
    ending_script_choose();
    for (unsigned k = 0; k < steps; k++) ending_text_step();
  }
  static uint16_t cell(uint16_t column, uint16_t row) { return ram_rd16(text_ram::k_text_map + (row * 32 + column) * 2); }
};

TEST_F(EndingScript, BytesPrintMoveAndPause) {
  run_script("AB^C#", 4);
  EXPECT_EQ(cell(2, 1), k_ending_text_base | 'A');
  EXPECT_EQ(cell(3, 1), k_ending_text_base | 'B');
  EXPECT_EQ(cell(2, 2), k_ending_text_base | 'C');
  EXPECT_EQ(text_column, 3);
  ending_text_step();   // '#': the cursor, then 32 steps of waiting
  EXPECT_EQ(cell(3, 2), k_ending_cursor_word);
  EXPECT_EQ(script_wait, k_ending_cursor_wait);
  uint16_t at = script_at;
  for (unsigned k = 0; k < k_ending_cursor_wait; k++) ending_text_step();
  EXPECT_EQ(script_at, at);
  EXPECT_EQ(script_wait, 0);
}

TEST_F(EndingScript, ClearStartsAgainAtTheTop) {
  run_script("XY^^Z%Q", 7);
  EXPECT_EQ(cell(2, 1), k_ending_text_base | 'Q');
  EXPECT_EQ(cell(3, 1), k_ending_text_base | ' ');
  EXPECT_EQ(cell(2, 3), k_ending_text_base | ' ');
  EXPECT_EQ(text_column, 3);
  EXPECT_EQ(text_row, 1);
}

TEST_F(EndingScript, LevelsChooseTheirScripts) {
  for (uint16_t level = 0; level < 3; level++) {
    game_mode = uint16_t(level << 8);
    ending_script_choose();
    EXPECT_EQ(ending_difficulty(), level);
    EXPECT_EQ(script_at, uint16_t(k_ending_scripts[level]));
  }
  // Level 3 has no script: the steps wait for a button and read nothing.
  game_mode = 0x0300;
  ending_script_choose();
  EXPECT_EQ(script_at, 0);
  ending_text_step();
  EXPECT_EQ(script_at, 0);
  EXPECT_EQ(script_done, 0);
}

TEST_F(EndingScript, AScriptWithoutItsEndStopsAtItsRoom) {
  EXPECT_EXIT(run_script(std::string(244, 'A'), 245), testing::ExitedWithCode(1),
              "the ending's script runs past its room without reaching its end");
}

TEST_F(EndingScript, AJumpPastTheCommandsIsFatal) {
  EXPECT_EXIT(run_script("A$\x12\x34", 2), testing::ExitedWithCode(1),
              "the ending's script, a jump past its commands");
}

}  // namespace

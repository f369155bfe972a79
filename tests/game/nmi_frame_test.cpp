/*
 * Tests the work done at each refresh: the prologue's uploads and fade against RAM, then the wait
 * functions inside the port's refresh loop. Uploads are compared as lines of a text log with hex
 * addresses and sizes. The waits run in small registered screens that leave their results in file
 * statics, which the tests read once port_run has returned.
 */
#include <gtest/gtest.h>

#include "support/upload_log_fixture.h"

#include <cstring>
#include <sstream>
#include <string>

#include "game/game_api.h"
#include "game/frame.h"
#include "host/frame.h"
#include "host/game_memory.h"
#include "host/interrupts.h"
#include "host/test_options.h"
#include "video/asset_hooks.h"
#include "game/platform.h"

namespace {

class NmiFrame : public UploadLogTest {};

TEST_F(NmiFrame, PrologueUploadsShadowsAndDrainsTheRest) {
  ram_wr16(0x0026, 0x0013);   // both shadows, and the pause bit that is not the prologue's
  vram_queue_push(2000, 0x4000, 0x0000, 0x7F);
  vram_queue_push(2000, 0x5000, 0x1000, 0x7F);
  nmi_prologue();
  EXPECT_EQ(upload_lines(),
            "cgram 0 810500 200\noam 810900 220\nupload_at 4000 7F0000 7D0\nupload_at 5000 7F1000 330\n");
  EXPECT_EQ(ram_rd16(0x0026), 0x0010);
  EXPECT_EQ(ram_rd16(0x002C), 0);
  // Restarts the log, so the next expectation covers the second call alone.
  asset_hooks_log(true);
  nmi_prologue();
  // The first call sent 816 (0x330) of the second block's 2000 bytes. VRAM addresses count words,
  // so the rest resumes at 0x5000 + 408 = 0x5198, while the source moves on by the full 816.
  EXPECT_EQ(upload_lines(), "upload_at 5198 7F1330 4A0\n");
  EXPECT_EQ(ram_rd16(0x002C), 4096 - 1184);
}

TEST_F(NmiFrame, FadeSteps) {
  struct Case {
    const char* name;
    uint16_t step, target, brightness;
    uint16_t brightness_after, step_after;
  };
  // The step is added as a signed word. 0x0E80 + 0x0100 = 0x0F80 passes the target, so the
  // brightness is held at 0x0F00 and the step becomes 0, which ends the fade; 0x0080 + 0xFF00
  // counts as below zero and is held at 0.
  const Case cases[] = {
      {"no fade", 0, 0x0F00, 0x0300, 0x0300, 0},
      {"fading in", 0x0100, 0x0F00, 0x0000, 0x0100, 0x0100},
      {"reaches the target", 0x0100, 0x0F00, 0x0E00, 0x0F00, 0},
      {"passes the target", 0x0100, 0x0F00, 0x0E80, 0x0F00, 0},
      {"fading out", 0xFF00, 0x0000, 0x0F00, 0x0E00, 0xFF00},
      {"passes zero", 0xFF00, 0x0000, 0x0080, 0x0000, 0},
  };
  for (const Case& c : cases) {
    ram_wr16(0x0196, c.step);
    ram_wr16(0x0198, c.target);
    ram_wr16(0x019A, c.brightness);
    nmi_prologue();
    EXPECT_EQ(ram_rd16(0x019A), c.brightness_after) << c.name;
    EXPECT_EQ(ram_rd16(0x0196), c.step_after) << c.name;
    ram_wr16(0x0146, c.step);   // the race's fade steps the same way
    ram_wr16(0x0148, c.target);
    ram_wr16(0x014A, c.brightness);
    fade_step(0x0146);
    EXPECT_EQ(ram_rd16(0x014A), c.brightness_after) << c.name;
    EXPECT_EQ(ram_rd16(0x0146), c.step_after) << c.name;
  }
}

// ---- the waits, on the refresh loop -------------------------------------------------

uint32_t s_after_zero, s_after_three, s_after_one;
// Set as a screen's last act, so false after the run means the screen was still waiting when the
// refresh limit ended it.
bool s_returned;
uint16_t s_flag_word;

void screen_nmi_off() {
  platform_set_interrupts(0x01);
  wait_frames(0);
  s_after_zero = port_frame_number();
  wait_frames(1);
  s_returned = true;
}

void screen_counted() {
  ram_wr16(0x01EC, 0xB94F);   // the two-task hook that does nothing
  wait_frames(3);
  s_after_three = port_frame_number();
  wait_one_frame();
  s_after_one = port_frame_number();
  // The other half already waits; the two-task tail releases both.
  g_ram[0x0276] = 0x10;
  // This half now waits as well, so the next tail finds bit 4 set in both and adds bit 3, turning
  // 0x10 into 0x18 and ending the wait.
  s_flag_word = wait_flag_76(0x0100);
  s_returned = true;
}

// The game's refresh interrupt as far as the waits need it: the counter and the
// two-task release.
void counting_dispatch() {
  ram_wr16(0x0024, uint16_t(ram_rd16(0x0024) + 1));
  nmi_menu_frame_tail();
}

// The constructor of the static object runs before main, so both names are known when a test calls
// port_run.
struct RegisterScreens {
  RegisterScreens() {
    game_add_test_screen("t_nmi_off", screen_nmi_off);
    game_add_test_screen("t_nmi_counted", screen_counted);
  }
} s_register;

TEST(NmiWaits, WithTheNmiOffAWaitNeverEnds) {
  port_set_fast(true);
  port_set_test_options(0, false);
  s_returned = false;
  s_after_zero = 99;
  EXPECT_EQ(port_run(nullptr, "t_nmi_off", 20), 0);
  EXPECT_EQ(s_after_zero, 0u) << "wait_frames(0) returns at once";
  EXPECT_FALSE(s_returned);
  EXPECT_EQ(port_frame_number(), 20u);
  EXPECT_EQ(ram_rd16(0x0024), 0);
}

TEST(NmiWaits, WaitsCountTheHandlersRefreshes) {
  port_set_fast(true);
  port_set_test_options(0, false);
  s_returned = false;
  interrupt_set_dispatch_override(counting_dispatch);
  port_run(nullptr, "t_nmi_counted", 20);
  // The override outlives the run, so it is removed before another test can meet it.
  interrupt_set_dispatch_override(nullptr);
  EXPECT_EQ(s_after_three, 3u);
  EXPECT_EQ(s_after_one, 4u);
  EXPECT_TRUE(s_returned);
  EXPECT_EQ(s_flag_word & 0x18, 0x18);
  EXPECT_EQ(g_ram[0x0276] & 0x18, 0x18);
}

}  // namespace

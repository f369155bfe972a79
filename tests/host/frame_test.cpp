/*
 * Tests the refresh loop that drives the game's screens, the rules for how many refreshes a wait
 * lasts, the pacing arithmetic and the test options. Small screens registered at start-up are run
 * by name through port_run, which stops at a refresh limit. The wait rules are tested without a
 * run: a test lays out game memory as a race would leave it, then asks for the length. Settings
 * and game memory are global, so tests set what they depend on first.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/game_api.h"
#include "host/frame.h"
#include "host/game_memory.h"
#include "host/interrupts.h"
#include "host/test_options.h"

namespace {

int s_runs;

// The test screens run with the game's interrupt handlers off: the refresh loop itself
// is under test, not the handlers.
void screen_three_waits() {
  platform_set_interrupts(0);
  // Counted before the first wait, so a run cut off after one refresh still shows that the screen
  // started.
  s_runs++;
  for (int i = 0; i < 3; i++) platform_wait_vblank();
}

void screen_forever() {
  platform_set_interrupts(0);
  for (;;) platform_wait_vblank();
}

// The constructor of the static object below registers the screens before main, so the tests can
// name them in port_run.
struct RegisterScreens {
  RegisterScreens() {
    game_add_test_screen("t_three", screen_three_waits);
    game_add_test_screen("t_forever", screen_forever);
  }
} s_register;

// Game memory as the one-player race leaves it while a finished race frame waits for
// its vertical blank.
void set_race_waiting(uint32_t target, uint16_t sub) {
  // Clearing everything also zeroes the pause byte at 0x26, the counter at 0xBA and the fade word
  // at 0x146, so nothing carries over from an earlier case. Each value written below is one
  // condition of a race step.
  std::memset(g_ram, 0, k_ram_size);
  nmi_enabled = 1;
  g_ram[0x0000] = 0x5C;
  ram_wr24(0x0001, target);
  ram_wr16(0x0008, sub);
  ram_wr16(0x00B8, 1);
  // The high byte is what makes the screen count as lit: the broken case 0x00FF below is treated
  // as dark.
  ram_wr16(0x014A, 0x0F00);
}

class FrameLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    s_runs = 0;
    port_set_fast(true);
    port_set_test_options(0, false);
    port_set_race_refreshes(2);
    port_set_race_60(false);
    port_set_split_smooth(false);
  }
};

TEST_F(FrameLoop, RefreshLimitOfOneRunsToTheFirstWaitAndOneRefresh) {
  EXPECT_EQ(port_run(nullptr, "t_three", 1), 0);
  EXPECT_EQ(port_frame_number(), 1u);
  EXPECT_EQ(s_runs, 1);
}

TEST_F(FrameLoop, ScreenNamedTwiceRunsTwiceAndReportsEachReturn) {
  testing::internal::CaptureStdout();
  port_set_test_options(0, true);
  // Each screen returns after its three waits, at frames 3 and 6, and the run then carries on to
  // its limit of 20.
  EXPECT_EQ(port_run(nullptr, "t_three,t_three", 20), 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(s_runs, 2);
  EXPECT_NE(out.find("screen t_three returned at frame 3 (game frame counter 0)\n"), std::string::npos) << out;
  EXPECT_NE(out.find("screen t_three returned at frame 6 (game frame counter 0)\n"), std::string::npos) << out;
  EXPECT_EQ(port_frame_number(), 20u);
}

TEST_F(FrameLoop, ExpectReturnFailsWhenTheScreenNeverReturns) {
  port_set_test_options(0, true);
  testing::internal::CaptureStdout();
  // A missed return gives 2, distinct from the 0 of a good run and the exit code 1 of a fatal
  // error.
  EXPECT_EQ(port_run(nullptr, "t_forever", 5), 2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "FAIL: screen t_forever did not return within 5 frames\n");
}

TEST_F(FrameLoop, UnknownScreenIsFatal) {
  // The names are not checked in advance: t_three first uses its three refreshes, hence frame 3 in
  // the message.
  EXPECT_EXIT(port_run(nullptr, "t_three,nope", 50), testing::ExitedWithCode(1),
              "FATAL \\(frame 3\\): unknown screen: nope");
}

TEST_F(FrameLoop, RaceStepLengthFollowsThePacingSettings) {
  struct Case {
    int refreshes;
    bool race_60;
    int step;
  };
  // The 60 setting overrides the refresh count: 3 gives a step of 3 without it and 1 with it.
  for (const Case& c : {Case{2, false, 2}, Case{3, false, 3}, Case{3, true, 1}}) {
    port_set_race_refreshes(c.refreshes);
    port_set_race_60(c.race_60);
    set_race_waiting(0x858377, 0x83CE);
    EXPECT_EQ(port_vblank_wait_length(), c.step) << c.refreshes << " " << c.race_60;
    set_race_waiting(0x858AF2, 0x8B49);  // the split race's steps follow the same setting
    EXPECT_EQ(port_vblank_wait_length(), c.step) << c.refreshes << " " << c.race_60;
  }
  // With a step of 3 for an intact race, the 1 expected from each broken condition cannot be
  // mistaken for the normal answer.
  port_set_race_refreshes(3);
  port_set_race_60(false);
  // Each condition of a race step, broken in turn, leaves a single refresh.
  struct Broken {
    const char* name;
    void (*apply)();
  };
  const Broken broken[] = {
      {"NMI off", [] { nmi_enabled = 0; }},
      {"not a long jump", [] { g_ram[0x0000] = 0x00; }},
      {"another sub-handler", [] { ram_wr16(0x0008, 0x83CF); }},
      {"another handler", [] { ram_wr24(0x0001, 0x858378); }},
      {"frame not finished", [] { ram_wr16(0x00B8, 0); }},
      {"paused", [] { g_ram[0x0026] = 0x10; }},
      {"dark and no fade", [] { ram_wr16(0x014A, 0x00FF); }},
  };
  for (const Broken& b : broken) {
    // Rebuilt for every case, so that exactly one condition is broken at a time.
    set_race_waiting(0x858377, 0x83CE);
    b.apply();
    EXPECT_EQ(port_vblank_wait_length(), 1) << b.name;
  }
  // A running fade counts as a lit race.
  set_race_waiting(0x858377, 0x83CE);
  // A zero here alone would be dark and give 1; the nonzero fade word in the next line brings the
  // step back to 3.
  ram_wr16(0x014A, 0);
  ram_wr16(0x0146, 2);
  EXPECT_EQ(port_vblank_wait_length(), 3);
}

TEST_F(FrameLoop, OverrunWaitsOneMoreStepOnlyWhenTheRaceIsIdle) {
  port_set_race_refreshes(3);
  set_race_waiting(0x858377, 0x83CE);
  // Unlike the ordinary wait, the overrun wait is asked for while no finished frame is pending.
  ram_wr16(0x00B8, 0);
  ram_wr16(0x014A, 0x0F00);
  EXPECT_EQ(port_overrun_wait_length(), 3);
  ram_wr16(0x00BA, 1);  // the race's refresh counter has moved: no extra wait
  EXPECT_EQ(port_overrun_wait_length(), 0);
  // A fade that reached its target is stopped, even outside the one-player race.
  set_race_waiting(0x858AF2, 0x8B49);
  // The fade's target equals the level 0x0F00 that set_race_waiting stored, so it has arrived. The
  // call itself clears the fade word, which is why the word is read after it.
  ram_wr16(0x0146, 4);
  ram_wr16(0x0148, 0x0F00);
  EXPECT_EQ(port_overrun_wait_length(), 0);
  EXPECT_EQ(ram_rd16(0x0146), 0);
}

TEST_F(FrameLoop, SplitRaceViews) {
  set_race_waiting(0x858AF2, 0x8B49);
  port_set_split_smooth(true);
  g_split_flags = 0;
  std::vector<int> lengths;
  // Nothing the test sets changes between these calls, yet the answers differ, so the function
  // keeps its place from call to call. The four lengths add up to 5 refreshes.
  for (int i = 0; i < 4; i++) lengths.push_back(port_view_wait_length());
  EXPECT_EQ(lengths, (std::vector<int>{1, 1, 1, 2}));
  port_set_split_smooth(false);
  port_set_race_refreshes(3);
  EXPECT_EQ(port_view_wait_length(), 3);
  // Paused, a view waits 0 refreshes, whereas port_vblank_wait_length gives 1.
  g_ram[0x0026] = 0x10;
  EXPECT_EQ(port_view_wait_length(), 0);
}

TEST_F(FrameLoop, RaceRefreshesAcceptsOnlyTwoOrThree) {
  port_set_race_refreshes(3);
  port_set_race_refreshes(4);
  EXPECT_EQ(port_race_refreshes(), 3);
  // A refused value leaves the setting as it was. Zero shows this best: clamping it into range
  // would give 2, not 3.
  port_set_race_refreshes(0);
  EXPECT_EQ(port_race_refreshes(), 3);
}

TEST(Pacing, AbsoluteScheduleWithResynchronisation) {
  const uint64_t P = k_refresh_ns;
  struct Case {
    const char* name;
    // A next of 0 means that no schedule exists yet.
    uint64_t now, next;
    // A sleep_until of 0 means no sleep. At 12P with 10P due, the next due time is 11P, already
    // past, so the loop catches up; at 13P + 1 it drops the backlog and takes now + P = 14P + 1.
    uint64_t sleep_until, next_after;
  };
  const Case cases[] = {
      {"first refresh schedules one period ahead", 1000, 0, 1000 + P, 1000 + 2 * P},
      {"early: sleep to the due time", 5000, 9000, 9000, 9000 + P},
      {"late by less than three periods: keep the schedule", 10 * P + 2 * P, 10 * P, 0, 11 * P},
      {"late by exactly three periods: keep the schedule", 13 * P, 10 * P, 0, 11 * P},
      {"late by more than three periods: start again", 13 * P + 1, 10 * P, 0, 14 * P + 1},
  };
  for (const Case& c : cases) {
    PaceStep s = port_pace_step(c.now, c.next);
    EXPECT_EQ(s.sleep_until, c.sleep_until) << c.name;
    EXPECT_EQ(s.next_due, c.next_after) << c.name;
  }
}

TEST(TestOptions, GameMemoryHandOverAndOutput) {
  std::string dir = testing::TempDir();
  std::string in = dir + "/handover.bin", out = dir + "/out.bin", bad = dir + "/short.bin";
  {
    std::vector<uint8_t> image(k_ram_size, 0);
    // A marker to follow: read in at frame 2, it must come out in the file written at frame 3.
    image[0x1234] = 0x77;
    FILE* f = std::fopen(in.c_str(), "wb");
    std::fwrite(image.data(), 1, image.size(), f);
    std::fclose(f);
    f = std::fopen(bad.c_str(), "wb");
    // One byte short, 131071 instead of 131072, the nearest size that must be refused.
    std::fwrite(image.data(), 1, image.size() - 1, f);
    std::fclose(f);
  }
  port_set_fast(true);
  port_set_wram_at(2, in.c_str());
  port_set_wram_out(3, out.c_str());
  testing::internal::CaptureStdout();
  port_run(nullptr, "t_forever", 5);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "game memory handed over at frame 2\n");
  FILE* f = std::fopen(out.c_str(), "rb");
  ASSERT_TRUE(f);
  // One byte larger than the expected file, so an output that is too long shows in the count fread
  // returns.
  std::vector<uint8_t> written(k_ram_size + 1);
  EXPECT_EQ(std::fread(written.data(), 1, written.size(), f), k_ram_size);
  std::fclose(f);
  EXPECT_EQ(written[0x1234], 0x77);

  EXPECT_EXIT(
      {
        port_set_wram_at(1, bad.c_str());
        port_run(nullptr, "t_forever", 5);
      },
      testing::ExitedWithCode(1), "FATAL \\(frame 1\\): --wram-at: cannot read a 131072-byte game memory file");
}

TEST(TestOptions, SoundEffectRequestWritesTheRequestBytes) {
  port_set_fast(true);
  port_add_test_effect(2, 0x21);
  port_add_test_effect(2, 0x35);  // the last request of a refresh wins
  port_run(nullptr, "t_forever", 4);
  // The screen runs with the interrupt handlers off, so the request made at refresh 2 is still
  // there to read after refresh 4.
  EXPECT_EQ(g_ram[0x0463], 0x35);
  EXPECT_EQ(ram_rd16(0x0464), 0x00FF);
  EXPECT_EQ(ram_rd16(0x0466), 0x00FF);
}

}  // namespace

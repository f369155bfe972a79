/*
 * Runs small endless game routines on the game task and checks that saving, loading and resetting
 * bring them back to the same refreshes. Most tests capture standard output, start a routine with
 * start_run, step it with run_until or run_refreshes and look for the exact messages. Requests are
 * only carried out at the state point of the next refresh, so tests ask first and then step. A
 * load or reset also sets the refresh number back, which decides which of the two stepping helpers
 * fits.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "services/savestate_support.h"

namespace {

using namespace savestate_support;

// Kept outside the saved sections on purpose: a state cannot bring it back.
uint32_t s_unsaved_counter;

// The counter goes on across a load. With a save at 5 and a load at 9 it stands at 10 when the
// load happens, so the next pass writes 11 where the first run wrote 7, and frames 6 to 8 differ.
void leaky_task() {
  for (;;) {
    ram_wr16(0x0100, uint16_t(++s_unsaved_counter));
    platform_wait_vblank();
  }
}

// A two-task screen: the game task runs the first half and, from refresh 6 on, a
// second task runs the other; each half keeps its own count on its own stack.
void second_half(uint32_t base) {
  // Seeded from `base`, so the numbers depend on the half of memory it is given. The
  // multiplication is done in 32 bits and then widened.
  uint64_t y = base * 977u;
  for (uint32_t n = 0;; n++) {
    // Unsigned overflow wraps by the language's rules, so the sequence is the same on each run;
    // bits 40 to 55 are shown because the low bits of such a generator vary poorly.
    y = y * 2862933555777941757ull + 3037000493ull;
    ram_wr16(base + 0x20, uint16_t(y >> 40));
    ram_wr16(base + 0x22, uint16_t(n));
    platform_wait_vblank();
  }
}

void two_task_screen() {
  uint64_t x = 17;
  for (uint32_t n = 0;; n++) {
    // In a run without a load, `n` equals the refresh number, so saves at 3 and 12 fall on either
    // side of the split. Both `x` and `n` live on the game stack and must come back with it.
    if (n == 6) platform_task_split(second_half);
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    ram_wr16(0x0100 + 0x20, uint16_t(x >> 40));
    ram_wr16(0x0100 + 0x22, uint16_t(n));
    platform_wait_vblank();
  }
}

class SaveStateRun : public StateFixture {};

struct ReplayCase {
  const char* name;
  void (*entry)();
  // A state is saved at refresh `save` and loaded at `load`, which sets the number back to `save`.
  // `frames` must lie above `load`, or the run would end before the replay is judged: 10, 30 and
  // 60 replay refreshes 10 to 29, which makes 20 pictures.
  uint32_t save, load, frames;
  const char* expect;
};

const ReplayCase k_replays[] = {
    {"busy task", busy_task, 10, 30, 60,
     "state test: PASS, frames 10-29 after the load are the first run's (20 pictures, game memory, sound)\n"},
    {"two-task screen, saved during the split", two_task_screen, 12, 25, 50,
     "state test: PASS, frames 12-24 after the load are the first run's (13 pictures, game memory, sound)\n"},
    {"two-task screen, saved before the split, loaded during it", two_task_screen, 3, 20, 50,
     "state test: PASS, frames 3-19 after the load are the first run's (17 pictures, game memory, sound)\n"},
    {"state kept outside the saved sections", leaky_task, 5, 9, 20,
     // The saved refresh itself matches: the game has not run since the state point.
     "state test: FAIL, 3 of 4 frames differ after the load (first: frame 6, game memory)\n"},
};

TEST_F(SaveStateRun, StateTestReplaysTheRecordedRefreshes) {
  for (const ReplayCase& c : k_replays) {
    SCOPED_TRACE(c.name);
    // The fixture sets up once for the whole table, so each case clears the save states itself,
    // before the test mode is set.
    savestate_reset_for_tests();
    savestate_set_test(c.save, c.load);
    testing::internal::CaptureStdout();
    start_run(c.entry);
    run_until(c.frames);
    std::string out = testing::internal::GetCapturedStdout();
    // The routines never return, and the two-task screen is still split when the run stops; its
    // second task has to be ended before the next case starts.
    coro_split_cleanup();
    EXPECT_NE(out.find(c.expect), std::string::npos) << out;
    EXPECT_EQ(savestate_loaded_slot(), 0);
  }
}

TEST_F(SaveStateRun, LoadDuringASplitEndsTheRunningSecondTaskFirst) {
  savestate_set_test(3, 20);
  testing::internal::CaptureStdout();
  start_run(two_task_screen);
  // Stops with the number at 20 but before that refresh's state point, so the split is still
  // active here and the load is yet to come.
  run_until(20);
  EXPECT_EQ(g_split_active, 1);
  // A plain count is needed: the load puts the number back to 3, so run_until(21) would play on
  // through the whole replay.
  run_refreshes(1);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Saved to slot 1 at frame 3\n"), std::string::npos) << out;
  // One search string for both lines makes their order part of the test: the second task ends
  // before the state is put back.
  EXPECT_NE(out.find("loading on a two-task screen: its second task ended at frame 20\n"
                     "Loaded slot 1 at frame 20\n"),
            std::string::npos)
      << out;
  // The state came from before the split: the second task is gone until the game
  // splits again, and the refresh number is the saved one's again.
  EXPECT_EQ(g_frame_count, 3u + 1u);
  EXPECT_EQ(g_split_active, 0);
}

TEST_F(SaveStateRun, ResetTestGoesBackToTheFirstRefresh) {
  savestate_set_reset_test(15);
  testing::internal::CaptureStdout();
  start_run(busy_task);
  run_until(40);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Game reset at frame 15\n"), std::string::npos) << out;
  EXPECT_NE(out.find("state test: PASS, frames 0-14 after the reset are the first run's (15 pictures, game memory, "
                     "sound)\n"),
            std::string::npos)
      << out;
  // A reset uses the boot snapshot and not a slot, so no slot counts as loaded.
  EXPECT_EQ(savestate_loaded_slot(), -1);
}

TEST_F(SaveStateRun, TestModeArgumentsAreChecked) {
  // Equal frames are the edge of the rule, since nothing would lie between save and load. Each
  // call runs in a child process, so no test mode is left set here.
  EXPECT_EXIT(savestate_set_test(30, 30), testing::ExitedWithCode(1),
              "--state-test: the load frame must come after the save frame");
  EXPECT_EXIT(savestate_set_reset_test(1), testing::ExitedWithCode(1),
              "--reset-test: the reset frame must come after the first refreshes");
  EXPECT_EXIT(savestate_set_file_test("copy", 1, 2), testing::ExitedWithCode(1),
              "--state-file-test: the mode is save, load, build, damage or twin");
}

TEST_F(SaveStateRun, GameMemoryOutsideTheSectionsTurnsSaveStatesOff) {
  // Same size as the game memory, so its place is the only thing that differs from a normal start.
  static uint8_t elsewhere[k_ram_size];
  testing::internal::CaptureStdout();
  savestate_init(coro_game_stack(), k_game_stack_size, &g_game_ctx, elsewhere);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "save states: the game memory is not in the saved sections; save states are off\n");
  EXPECT_FALSE(savestate_available());
  EXPECT_EQ(savestate_save(0, "Race", 1), -1);
  EXPECT_FALSE(savestate_load_ready(0));
  EXPECT_STREQ(savestate_last_note(), "Save states are off in this build");
  // In a test mode that is a failed test.
  savestate_set_test(1, 2);
  EXPECT_EXIT(savestate_init(coro_game_stack(), k_game_stack_size, &g_game_ctx, elsewhere),
              testing::ExitedWithCode(1), "");
}

// Slots count from 0 in calls and from 1 in messages, so slot 9 is reported as slot 10. Each
// request is followed by a step to the next refresh, which carries it out.
TEST_F(SaveStateRun, RequestsAtTheStatePointAndTheirMessages) {
  testing::internal::CaptureStdout();
  start_run(busy_task);
  run_until(4);
  savestate_ask_load(-1);     // the current slot, slot 1: empty
  run_until(5);
  savestate_set_current_slot(-1);
  EXPECT_EQ(savestate_current_slot(), 9);
  // 42 is no slot, so the request falls back to the current one, 9, and the save is made there at
  // frame 5.
  savestate_request(1, 42);   // out of range: the current slot
  run_until(6);
  savestate_ask_save(2);
  savestate_ask_reset();      // the newer request replaces the older one
  EXPECT_TRUE(savestate_pending());
  run_refreshes(1);
  EXPECT_FALSE(savestate_pending());
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Nothing in slot 1 at frame 4\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Saved to slot 10 at frame 5\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Game reset at frame 6\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("Saved to slot 3"), std::string::npos) << out;
  // The boot snapshot put the refresh number back to 0.
  EXPECT_EQ(g_frame_count, 1u);
  char label[32];
  uint32_t refresh = 0;
  // The reset at frame 6 must not touch the slots: the save from frame 5 is still described in
  // full.
  ASSERT_TRUE(savestate_slot_info(9, label, sizeof label, &refresh));
  EXPECT_STREQ(label, "Black screen");
  EXPECT_EQ(refresh, 5u);
}

TEST_F(SaveStateRun, SlotNumbersWrapAndDescribeTheirContents) {
  savestate_set_current_slot(0);
  savestate_set_current_slot(savestate_current_slot() - 1);
  EXPECT_EQ(savestate_current_slot(), 9);
  savestate_set_current_slot(savestate_current_slot() + 1);
  EXPECT_EQ(savestate_current_slot(), 0);
  char text[64];
  savestate_describe(9, text, sizeof text);
  EXPECT_STREQ(text, "empty");

  // start_run hands the save states the game's stack, context and memory, which the direct saves
  // below rely on.
  start_run(busy_task);
  // The clock goes by about 60.0988 refreshes per second: 216356 / 60.0988 is 3600 seconds.
  // Dividing by 60 would give 3605 and show 1:00:05.
  ASSERT_EQ(savestate_save(9, "Championship", 216356), 0);   // an hour of refreshes
  savestate_describe(9, text, sizeof text);
  EXPECT_STREQ(text, "Championship, 1:00:00");
  // Saving to the same slot again replaces both label and time. 3663 seconds are 1 hour, 1 minute
  // and 3 seconds.
  ASSERT_EQ(savestate_save(9, "Race", 220142), 0);   // 3,663 seconds
  savestate_describe(9, text, sizeof text);
  EXPECT_STREQ(text, "Race, 1:01:03");
}

TEST_F(SaveStateRun, ScreenNamesGiveTheSavedLabels) {
  const char* pairs[][2] = {{"race", "Race"},       {"race_start", "Pre-race"}, {"shop", "Shop"},
                            {"champ", "Championship"}, {"ticker", "Ticker"}, {"results", "Results"},
                            {"title", "Title"},     {"intro", "Intro"},         {"credits", "Credits"},
                            {"ending", "Ending"},   {"vs", "VS race"},          {"none", "Black screen"},
                            {"options", "Menu"},    {"password", "Menu"}};
  for (auto& p : pairs) EXPECT_STREQ(savestate_label_for_screen(p[0]), p[1]) << p[0];
}

TEST_F(SaveStateRun, NoticeShowsInTheWindowTitleFor120Refreshes) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("Zorvek", 0, 0, 256, 224, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr);
  std::vector<std::string> notes;
  // The lambda captures nothing, so it reaches this test's list through a static pointer.
  static std::vector<std::string>* s_notes;
  s_notes = &notes;
  SavestateHooks hooks{};
  hooks.report_note = [](uint32_t refresh, const char* text) {
    s_notes->push_back(std::to_string(refresh) + " " + text);
  };
  savestate_set_hooks(hooks);
  testing::internal::CaptureStdout();
  savestate_notify(window, 40, "Saved to slot 1");
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "Saved to slot 1 at frame 40\n");
  EXPECT_STREQ(SDL_GetWindowTitle(window), "Zorvek - Saved to slot 1");
  EXPECT_EQ(notes, std::vector<std::string>{"40 Saved to slot 1"});
  // 119 refreshes, numbered 41 to 159, leave the notice up; the next one, 160 = 40 + 120, restores
  // the plain title.
  for (int i = 0; i < 119; i++) savestate_frame_end(window, 41 + i, nullptr, 0, g_ram, k_ram_size, s_sound, 0);
  EXPECT_STREQ(SDL_GetWindowTitle(window), "Zorvek - Saved to slot 1");
  savestate_frame_end(window, 160, nullptr, 0, g_ram, k_ram_size, s_sound, 0);
  EXPECT_STREQ(SDL_GetWindowTitle(window), "Zorvek");
  // The hook writes through s_notes into a local list, so it must be taken out before this test
  // returns.
  savestate_set_hooks(SavestateHooks{});
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

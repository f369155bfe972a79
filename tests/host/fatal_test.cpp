#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <string>

#include "host/fatal.h"
#include "host/frame.h"

namespace {

TEST(Fatal, HeadlessFatalPrintsTheLineAndExits) {
  g_frame_count = 17;
  EXPECT_EXIT(port_fatal("the upload did not match"), testing::ExitedWithCode(1),
              "^FATAL \\(frame 17\\): the upload did not match\n$");
  g_frame_count = 0;
}

TEST(Fatal, UnportedNamesTheRoutineWithinTheLimit) {
  EXPECT_EXIT(platform_unported("race_wrapper"), testing::ExitedWithCode(1),
              "FATAL \\(frame 0\\): the game reached race_wrapper, which is not converted yet");
  // A very long name is cut so the whole message stays within 159 characters.
  std::string long_name(400, 'x');
  EXPECT_EXIT(platform_unported(long_name.c_str()), testing::ExitedWithCode(1),
              "FATAL \\(frame 0\\): the game reached x{142}\n");
}

// The hooks are all a fatal error knows of the program around it: without them the
// refresh reads 0 and no report is closed; with them the report hears the refresh and
// the message before the process ends.
TEST(Fatal, HooksGiveTheRefreshAndCloseTheReport) {
  g_frame_count = 17;
  EXPECT_EXIT((fatal_set_hooks(FatalHooks{}), port_fatal("no hooks")), testing::ExitedWithCode(1),
              "^FATAL \\(frame 0\\): no hooks\n$");
  auto with_report = [] {
    FatalHooks hooks{};
    hooks.frame_number = [] { return uint32_t(23); };
    hooks.report_folder = [] { return "reports/x/"; };
    hooks.report_stop = [](unsigned long frame, const char* message) {
      std::fprintf(stderr, "report stopped at %lu: %s\n", frame, message);
    };
    fatal_set_hooks(hooks);
    port_fatal("with a report");
  };
  EXPECT_EXIT(with_report(), testing::ExitedWithCode(1),
              "^FATAL \\(frame 23\\): with a report\nreport stopped at 23: with a report\n$");
  g_frame_count = 0;
}

// A renderer drawing under the guard: the failure skips its picture and is noted once.
int draw_guarded(const char* screen) {
  g_guard_screen = screen;
  if (setjmp(g_screen_guard) != 0) return 0;  // picture skipped
  g_screen_guard_on = true;
  port_fatal("a slice of unexpected size");
}

TEST(Fatal, ScreenGuardNotesEachRendererOnceUntilTheListIsFull) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(draw_guarded("the shop renderer"), 0);
  EXPECT_EQ(draw_guarded("the shop renderer"), 0);
  EXPECT_FALSE(g_screen_guard_on);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err,
            "release USA: the shop renderer not drawn (frame 0, a fact measured on the USA cartridge: a slice of "
            "unexpected size)\n");

  // Fill the list of 32 noted renderers; a 33rd different one is printed every time.
  static std::string names[40];
  testing::internal::CaptureStderr();
  for (int i = 0; i < 31; i++) {
    names[i] = "renderer " + std::to_string(i);
    draw_guarded(names[i].c_str());
  }
  testing::internal::GetCapturedStderr();
  testing::internal::CaptureStderr();
  draw_guarded("one too many");
  draw_guarded("one too many");
  draw_guarded("renderer 3");
  err = testing::internal::GetCapturedStderr();
  size_t first = err.find("one too many not drawn");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(err.find("one too many not drawn", first + 1), std::string::npos);
  EXPECT_EQ(err.find("renderer 3 not drawn"), std::string::npos);
}

}  // namespace

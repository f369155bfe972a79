#include <gtest/gtest.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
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

// What the calls print on standard error. The death test below holds gtest's own
// capture of it, so the file descriptor is redirected by hand.
template <class Calls>
std::string stderr_of(Calls calls) {
  std::fflush(stderr);
  FILE* file = std::tmpfile();
  int saved = dup(2);
  dup2(fileno(file), 2);
  calls();
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::string text;
  std::rewind(file);
  for (int c; (c = std::fgetc(file)) != EOF;) text += char(c);
  std::fclose(file);
  return text;
}

// The noted renderers are remembered for the rest of the process, so these checks run in
// a child process of their own and the tests after them find the list as a run starts.
// The child exits 0 when every check holds, else with the number of the first that
// failed, after printing what it saw.
int screen_guard_checks() {
  g_frame_count = 0;
  int first = -1, again = -1;
  std::string err = stderr_of([&] {
    first = draw_guarded("the shop renderer");
    again = draw_guarded("the shop renderer");
  });
  if (first != 0 || again != 0) return 1;
  if (g_screen_guard_on) return 2;
  if (err != "release USA: the shop renderer not drawn (frame 0, a fact measured on the USA cartridge: a slice of "
             "unexpected size)\n") {
    std::fprintf(stderr, "%s", err.c_str());
    return 3;
  }

  // Fill the list of 32 noted renderers; a 33rd different one is printed every time.
  static std::string names[40];
  stderr_of([] {
    for (int i = 0; i < 31; i++) {
      names[i] = "renderer " + std::to_string(i);
      draw_guarded(names[i].c_str());
    }
  });
  err = stderr_of([] {
    draw_guarded("one too many");
    draw_guarded("one too many");
    draw_guarded("renderer 3");
  });
  size_t once = err.find("one too many not drawn");
  bool twice = once != std::string::npos && err.find("one too many not drawn", once + 1) != std::string::npos;
  bool noted_stays_quiet = err.find("renderer 3 not drawn") == std::string::npos;
  if (!twice || !noted_stays_quiet) {
    std::fprintf(stderr, "%s", err.c_str());
    return twice ? 5 : 4;
  }
  return 0;
}

TEST(Fatal, ScreenGuardNotesEachRendererOnceUntilTheListIsFull) {
  EXPECT_EXIT(std::exit(screen_guard_checks()), testing::ExitedWithCode(0), "");
}

}  // namespace

#include <gtest/gtest.h>
#include <signal.h>

#include "host/coroutine.h"
#include "host/fatal.h"
#include "host/frame.h"

namespace {

void crash_start_game_task(void (*entry)()) {
  coro_clear_stack(coro_game_stack(), k_game_stack_size);
  coro_start(&g_host_ctx, coro_game_stack(), k_game_stack_size, entry);
}

// The faults are made in assembly so that no compiler check gets there first.
void null_write_task() {
  asm volatile("movq $1, 0" ::: "memory");
}

void returning_task() {}

void divide_by_zero() {
  asm volatile("xorl %%edx, %%edx\n\tmovl $1, %%eax\n\txorl %%ecx, %%ecx\n\tdivl %%ecx" ::: "eax", "ecx", "edx");
}

#if !defined(__SANITIZE_ADDRESS__)
// Without the sanitizer, the game stack has an inaccessible page below it.
volatile int s_keep_going = 1;

int run_off_the_stack(int depth) {
  volatile char frame[512];
  frame[0] = char(depth);
  if (s_keep_going) return run_off_the_stack(depth + 1) + frame[0];
  return 0;
}

void overflowing_task() { run_off_the_stack(0); }
#endif

struct CrashCase {
  const char* name;
  void (*run)();
  int signal;
  const char* report;
  const char* offsets;  // what the stack line must list
};

const CrashCase k_crash_cases[] = {
    {"null write on the game stack", [] { crash_start_game_task(null_write_task); }, SIGSEGV,
     "FATAL \\(frame 42\\): crash C0000005 at .*\\+0x[0-9a-f]+ \\(thread [0-9]+\\), writing 0x0\n", "( 0x[0-9a-f]+)+"},
    {"task entry returning", [] { crash_start_game_task(returning_task); }, SIGILL,
     "FATAL \\(frame 42\\): crash C000001D at .*\\+0x[0-9a-f]+ \\(thread [0-9]+\\)\n",
     ""},  // nothing is left on a task's stack once its entry has returned
    {"division by zero on the host", divide_by_zero, SIGFPE,
     "FATAL \\(frame 42\\): crash C0000094 at .*\\+0x[0-9a-f]+ \\(thread [0-9]+\\)\n", "( 0x[0-9a-f]+)+"},
#if !defined(__SANITIZE_ADDRESS__)
    {"game stack run out", [] { crash_start_game_task(overflowing_task); }, SIGSEGV,
     "FATAL \\(frame 42\\): crash C00000FD at .*\\+0x[0-9a-f]+ \\(thread [0-9]+\\)\n",
     "( 0x[0-9a-f]+)*"},  // the scan stops where the stack ends
#endif
};

TEST(CrashReport, ReportsTheRefreshThePlaceAndProgramAddressesOnTheStack) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const CrashCase& c : k_crash_cases) {
    SCOPED_TRACE(c.name);
    std::string pattern =
        std::string(c.report) + "FATAL stack \\(program offsets\\):" + c.offsets + "\n";
    EXPECT_EXIT(
        {
          crash_handler_install();
          g_frame_count = 42;
          c.run();
        },
        ::testing::KilledBySignal(c.signal), pattern);
  }
}

}  // namespace

/*
 * Tests the hand-over of control between the host and the tasks it runs on their own stacks. A
 * test starts the game task, gets control back at that task's first coro_wait_refresh, and then
 * resumes it once per pass; the task leaves its findings in file-level variables for the host to
 * check. The two-task cases add a task that platform_task_split sets up and coro_run_task2 runs
 * until it waits or returns. That state outlives a test, so each one resets what it uses. The
 * fatal cases end their process and so run in children.
 */
#include "host/coroutine.h"

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cstdlib>

#include "host/program_image.h"

namespace {

constexpr int k_switches = 1000;

uint16_t x87_control() {
  uint16_t cw;
  asm volatile("fnstcw %0" : "=m"(cw));
  return cw;
}

void set_x87_control(uint16_t cw) { asm volatile("fldcw %0" : : "m"(cw)); }

void wait_refresh() { coro_wait_refresh(); }

// Comes back when the game task next waits for a refresh, so one call is one full round trip.
void resume_game_task() {
  coro_switch(&g_host_ctx, &g_game_ctx, coro_game_stack(), k_game_stack_size);
}

// The stack is cleared before the start because the entry runs on it at once; control returns here
// at the entry's first wait.
void start_game_task(void (*entry)()) {
  coro_clear_stack(coro_game_stack(), k_game_stack_size);
  coro_start(&g_host_ctx, coro_game_stack(), k_game_stack_size, entry);
}

// Both sides keep six integers live across every switch (so in the registers a call
// must preserve) and a few doubles; each side's values differ from the other's.
struct Tally {
  uint64_t sums[6];
  double product;
};
Tally s_task_tally;

void counting_task() {
  uint64_t a = 1, b = 2, c = 3, d = 4, e = 5, f = 6;
  double x = 1.0;
  for (int i = 0; i < k_switches; i++) {
    // The empty asm claims to read and change all six values in registers, so the compiler can
    // neither work out the sums in advance nor drop the values across the switch.
    asm volatile("" : "+r"(a), "+r"(b), "+r"(c), "+r"(d), "+r"(e), "+r"(f));
    wait_refresh();
    a += 1, b += 2, c += 3, d += 4, e += 5, f += 6;
    x *= 2.0;
    if (x > 1e100) x = 1.0;
  }
  // Reached during the host's 1000th resume: the start covers the first wait, and each resume
  // completes one pass. With fewer resumes the host would read an unfilled tally.
  s_task_tally = {{a, b, c, d, e, f}, x};
  // A task's entry must not return, so it goes on waiting after its work is done.
  for (;;) wait_refresh();
}

TEST(Coroutine, ValuesSurviveManySwitchesBetweenTwoTasks) {
  start_game_task(counting_task);
  uint64_t a = 1001, b = 1002, c = 1003, d = 1004, e = 1005, f = 1006;
  double y = 3.0;
  for (int i = 0; i < k_switches; i++) {
    // The record of a task that left: its stack pointer twice, on its own stack, and a
    // resume address in the program.
    auto* stack = coro_game_stack();
    // The record is current here because the task is suspended. These are ASSERTs so that a bad
    // record ends the test before the switch below jumps through it.
    ASSERT_EQ(g_game_ctx.words[5], g_game_ctx.words[2]);
    ASSERT_GE(g_game_ctx.words[2], uintptr_t(stack));
    ASSERT_LT(g_game_ctx.words[2], uintptr_t(stack) + k_game_stack_size);
    ASSERT_TRUE(program_image_contains(g_game_ctx.words[1]));
    asm volatile("" : "+r"(a), "+r"(b), "+r"(c), "+r"(d), "+r"(e), "+r"(f));
    resume_game_task();
    // The host steps by 7 where the task steps by 1 to 6, so a value leaking from one side to the
    // other spoils a total. Here a ends at 1001 + 7000 = 8001.
    a += 7, b += 7, c += 7, d += 7, e += 7, f += 7;
    y += 0.5;
  }
  EXPECT_EQ(a, 1001u + 7 * k_switches);
  EXPECT_EQ(f, 1006u + 7 * k_switches);
  EXPECT_EQ(b + c + d + e, 1002u + 1003 + 1004 + 1005 + 4 * 7 * k_switches);
  EXPECT_DOUBLE_EQ(y, 3.0 + 0.5 * k_switches);
  const uint64_t n = k_switches;
  // Each sum starts at i + 1 and grows by i + 1 a thousand times; for i = 2 that is 3 + 3000 =
  // 3003.
  for (int i = 0; i < 6; i++) EXPECT_EQ(s_task_tally.sums[i], uint64_t(i + 1) * (n + 1)) << "value " << i;
  double x = 1.0;
  // Replays the task's doubling without switches. The 333rd doubling passes 1e100 and resets x to
  // 1, so 1000 passes make three resets and end at 2.0.
  for (int i = 0; i < k_switches; i++) {
    x *= 2.0;
    if (x > 1e100) x = 1.0;
  }
  EXPECT_DOUBLE_EQ(s_task_tally.product, x);
  coro_check_game_stack_guard();  // an ordinary task leaves its guard alone
  EXPECT_FALSE(coro_on_own_stack(uintptr_t(&a)));
}

// Rounding mode and x87 precision are each task's own.
constexpr unsigned k_mxcsr_rounding = 0x6000, k_round_down = 0x2000, k_round_up = 0x4000;
constexpr uint16_t k_x87_precision = 0x0300, k_x87_single = 0x0000;
int s_task_fp_ok;

// Sets its own modes before the first wait, then checks them after every resume. The flag starts
// at 1 and a mismatch clears it for good, so the host need read it just once, at the end.
void rounding_task() {
  _mm_setcsr((_mm_getcsr() & ~k_mxcsr_rounding) | k_round_down);
  set_x87_control(uint16_t((x87_control() & ~k_x87_precision) | k_x87_single));
  s_task_fp_ok = 1;
  for (;;) {
    wait_refresh();
    bool ok = (_mm_getcsr() & k_mxcsr_rounding) == k_round_down &&
              (x87_control() & k_x87_precision) == k_x87_single;
    if (!ok) s_task_fp_ok = 0;
    // On the task's own stack while it runs.
    int local = 0;
    if (!coro_on_own_stack(uintptr_t(&local))) s_task_fp_ok = 0;
  }
}

TEST(Coroutine, FloatingPointControlIsKeptPerTask) {
  const unsigned host_mxcsr = _mm_getcsr();
  const uint16_t host_x87 = x87_control();
  start_game_task(rounding_task);
  EXPECT_EQ(_mm_getcsr(), host_mxcsr);
  EXPECT_EQ(x87_control(), host_x87);
  // The host now rounds up while the task rounds down, so a leak in either direction shows.
  _mm_setcsr((host_mxcsr & ~k_mxcsr_rounding) | k_round_up);
  for (int i = 0; i < 10; i++) {
    resume_game_task();
    EXPECT_EQ(_mm_getcsr() & k_mxcsr_rounding, k_round_up);
    EXPECT_EQ(x87_control(), host_x87);
  }
  // Later tests share this thread's rounding mode. The checks above are EXPECTs, which do not
  // leave the function, so a failed one does not skip this.
  _mm_setcsr(host_mxcsr);
  EXPECT_EQ(s_task_fp_ok, 1);
}

// The second task of a two-task screen, driven the way the host drives it: the game
// task splits, then each refresh the host runs the second task once.
struct SplitLog {
  int task2_refreshes;
  uint32_t base;
  int half_inside;
};
SplitLog s_split_log;
// Number of waits task2_body makes before it returns. It is set ahead of the split, because the
// body takes no such argument.
int s_task2_waits;

// Counts once before each wait and once after the last, so N waits take N + 1 runs: 3 waits give a
// count of 4, and 0 waits give 1.
void task2_body(uint32_t base) {
  s_split_log.base = base;
  s_split_log.half_inside = port_current_task_half();
  for (int i = 0; i < s_task2_waits; i++) {
    s_split_log.task2_refreshes++;
    wait_refresh();
  }
  s_split_log.task2_refreshes++;
}

void splitting_task() {
  platform_task_split(task2_body);
  for (;;) wait_refresh();
}

// TearDown also runs when an ASSERT leaves the test early, so a split left active cannot make the
// next test's split a nested one, which is fatal.
class SecondTask : public ::testing::TestWithParam<int> {
 protected:
  void TearDown() override { coro_split_cleanup(); }
};

TEST_P(SecondTask, RunsOncePerRefreshAndEndsWhenItsFunctionReturns) {
  s_task2_waits = GetParam();
  s_split_log = {};
  // Joining with no split is nothing.
  platform_task_join();
  EXPECT_EQ(port_split_active(), 0);

  start_game_task(splitting_task);
  ASSERT_EQ(port_split_active(), 1);
  EXPECT_EQ(g_task2_running, 1);
  // The split merely records the function; its body first runs inside coro_run_task2.
  EXPECT_EQ(g_task2_started, 0);
  // The two passes beyond waits + 1 show that running a finished task does nothing. With 3 waits
  // the counts go 1, 2, 3, 4, 4, 4.
  for (int refresh = 0; refresh < s_task2_waits + 3; refresh++) {
    coro_run_task2();
    EXPECT_EQ(g_in_task2, 0);
    EXPECT_EQ(port_current_task_half(), 0);
    EXPECT_EQ(s_split_log.task2_refreshes, std::min(refresh + 1, s_task2_waits + 1)) << "refresh " << refresh;
    resume_game_task();
  }
  EXPECT_EQ(s_split_log.base, 0x0200u);
  EXPECT_EQ(s_split_log.half_inside, 1);
  // Finished, but the screen is still a two-task screen until the game joins.
  EXPECT_EQ(g_task2_running, 0);
  EXPECT_EQ(port_split_active(), 1);
  platform_task_join();
  EXPECT_EQ(port_split_active(), 0);
  EXPECT_EQ(g_task2_fn, nullptr);
}

// With 0 the body returns on its first run without ever being suspended; with 3 it is suspended
// and resumed.
INSTANTIATE_TEST_SUITE_P(Waits, SecondTask, ::testing::Values(0, 3));

TEST(SecondTaskCleanup, ClearsTheSplitMidway) {
  s_task2_waits = 5;
  platform_task_split(task2_body);
  // Leaves the body suspended at the first of its five waits, so the cleanup has to drop a task
  // that is still alive.
  coro_run_task2();
  ASSERT_EQ(g_task2_running, 1);
  coro_split_cleanup();
  EXPECT_EQ(port_split_active(), 0);
  EXPECT_EQ(g_task2_running, 0);
  EXPECT_EQ(g_task2_started, 0);
  EXPECT_EQ(g_in_task2, 0);
  // A new split afterwards starts afresh.
  s_task2_waits = 0;
  s_split_log = {};
  platform_task_split(task2_body);
  coro_run_task2();
  EXPECT_EQ(s_split_log.task2_refreshes, 1);
  coro_split_cleanup();
}

// Fatal errors, each in a process of its own.
void overrunning_game_task() {
  // The stack grows downwards, so its bottom, and the guard, lie at the low indexes.
  coro_game_stack()[100] = 0;  // what a task running past its stack's bottom leaves
  for (;;) wait_refresh();
}

void overrunning_task2(uint32_t) {
  // Flipping a bit changes the guard whatever value it holds. The host makes no separate check:
  // coro_run_task2 itself must report it.
  g_task2_stack[3] ^= 1;
  wait_refresh();
}

void joining_task2(uint32_t) { platform_task_join(); }
void race_waiting_task2(uint32_t) { coro_check_race_wait(); }

// The message becomes part of a regular expression, so special characters in it would need
// escaping.
struct FatalCase {
  const char* name;
  void (*run)();
  const char* message;
};

const FatalCase k_fatal_cases[] = {
    {"game stack guard",
     [] {
       start_game_task(overrunning_game_task);
       coro_check_game_stack_guard();
     },
     "the game's code ran past the bottom of its stack"},
    {"second task's stack guard",
     [] {
       platform_task_split(overrunning_task2);
       coro_run_task2();
     },
     "the two-task screen's second task ran past the bottom of its stack"},
    {"nested split",
     [] {
       platform_task_split(task2_body);
       platform_task_split(task2_body);
     },
     "nested platform_task_split is not supported"},
    {"no task", [] { platform_task_split(nullptr); }, "platform_task_split called with NULL task"},
    {"join from the second task",
     [] {
       platform_task_split(joining_task2);
       coro_run_task2();
     },
     "platform_task_join called from task 2"},
    {"race wait in the second task",
     [] {
       platform_task_split(race_waiting_task2);
       coro_run_task2();
     },
     "a refresh asked from the two-task screen's second task"},
};

TEST(CoroutineFatal, FaultsEndTheRunWithTheirMessage) {
  // This style runs the test binary afresh for each death test instead of carrying on from a fork,
  // so the child goes through this loop again up to its own case.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const FatalCase& c : k_fatal_cases) {
    SCOPED_TRACE(c.name);
    // The closing newline makes the message match to its end; the frame number may be anything.
    std::string pattern = std::string("FATAL \\(frame [0-9]+\\): ") + c.message + "\n";
    EXPECT_EXIT(
        {
          setenv("ZORVEK_HEADLESS", "1", 1);
          c.run();
        },
        ::testing::ExitedWithCode(1), pattern);
  }
}

}  // namespace

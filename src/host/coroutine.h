// The game task and the two-task screens' second task: our own stack switch.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/platform.h"

// Eight 64-bit words. Word 0 the frame pointer, 1 the resume address, 2 the stack
// pointer, 5 a second copy of the stack pointer (where the live part of a saved stack
// begins); everything else a switch preserves lives on the task's own stack.
struct CoroContext {
  uint64_t words[8];
};

inline constexpr size_t k_game_stack_size = 1 << 20;
inline constexpr size_t k_task2_stack_size = 128 << 10;
inline constexpr uint64_t k_stack_guard_word = 0x5441534B32475244ull;  // "DRG2KSAT"
inline constexpr int k_stack_guard_words = 16;

extern CoroContext g_host_ctx;    // host side while the game task runs
extern CoroContext g_task1_ctx;   // host side while the second task runs
extern CoroContext g_game_ctx;    // saved section
extern CoroContext g_task2_ctx;   // saved section
extern uint8_t g_task2_stack[k_task2_stack_size];  // saved section

extern void (*g_task2_fn)(uint32_t);
extern int g_split_active, g_task2_running, g_task2_started, g_in_task2;

void coro_start(CoroContext* save, void* stack, size_t size, void (*entry)());
void coro_switch(CoroContext* save, CoroContext* to, void* stack, size_t size);
[[noreturn]] void coro_jump(CoroContext* to, void* stack, size_t size);
uint8_t* coro_game_stack();
bool coro_on_own_stack(uintptr_t address);

// Stack guards: 16 pattern words at the bottom of a task stack.
void coro_write_guard(void* stack);
bool coro_guard_intact(const void* stack);
// A run's fresh task stack: all zero, guard words at the bottom.
void coro_clear_stack(void* stack, size_t size);
// Host side, each time the game task has switched back: fatal when the game's code
// wrote into its stack's guard.
void coro_check_game_stack_guard();

// One refresh wait from the task that runs now (the game task, or the second task of a
// two-task screen): one switch to the host side that runs it.
void coro_wait_refresh();
// The race's waits have no meaning on a two-task screen's second task: fatal there.
void coro_check_race_wait();

// Bounds of the stack that holds `address`: the task stack in use, or the main
// thread's own stack. False when neither holds it. Safe inside a crash report.
bool coro_stack_bounds_of(uintptr_t address, uintptr_t* lo, uintptr_t* hi);
// Remembers the calling thread's own stack bounds (done once, before the first task
// starts; start-up does it early so that a crash report always knows them).
void coro_remember_thread_stack();
// True for addresses in the inaccessible page just below the game stack: the game's
// code ran off its stack.
bool coro_in_game_stack_guard_page(uintptr_t address);

int port_split_active();
int port_current_task_half();

// Host side of a two-task screen: run the second task until it waits (or starts it the
// first time); and end a split when the run ends, a reset or a state load.
void coro_run_task2();
void coro_split_cleanup();

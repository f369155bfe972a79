// The game task and the two-task screens' second task: our own stack switch.
#pragma once
#include <cstddef>
#include <cstdint>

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

void platform_task_split(void (*fn)(uint32_t));
void platform_task_join();
int port_split_active();
int port_current_task_half();

// Host side of a two-task screen: run the second task until it waits (or starts it the
// first time); and end a split when the run ends, a reset or a state load.
void coro_run_task2();
void coro_split_cleanup();

#include "host/coroutine.h"

#include <pthread.h>
#include <sys/mman.h>

#include <cstring>

#include "host/fatal.h"
#include "host/state_section.h"

#if defined(__SANITIZE_ADDRESS__) || defined(ZORVEK_SANITIZE)
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#define CORO_ASAN 1
#else
#define CORO_ASAN 0
#endif

extern "C" {
void coro_switch_raw(CoroContext* save, const CoroContext* to);
[[noreturn]] void coro_jump_raw(const CoroContext* to);
void coro_start_raw(CoroContext* save, void* top, void (*begin)(void (*)()), void (*entry)());
}

namespace {
constexpr size_t k_page_size = 4096;
// The game stack sits right above a page that is never accessible, so a game task
// that runs far past its stack's bottom faults at once (and is reported as a crash)
// instead of silently overwriting the host's data below it.
struct alignas(k_page_size) GameStackArea {
  uint8_t guard_page[k_page_size];
  uint8_t bytes[k_game_stack_size];
};
}  // namespace

static GameStackArea s_game_stack;
static bool s_game_stack_guarded = false;

CoroContext g_host_ctx;
CoroContext g_task1_ctx;
ZV_SAVED_BSS CoroContext g_game_ctx;
ZV_SAVED_BSS CoroContext g_task2_ctx;
alignas(64) ZV_SAVED_BSS uint8_t g_task2_stack[k_task2_stack_size];

ZV_SAVED_BSS void (*g_task2_fn)(uint32_t);
ZV_SAVED_BSS int g_split_active;
ZV_SAVED_BSS int g_task2_running;
ZV_SAVED_BSS int g_task2_started;
ZV_SAVED_BSS int g_in_task2;

// The task stack in use (both 0 on the thread's own stack) and the thread's own stack,
// high end (base) and low end (limit).
static uintptr_t s_lo, s_hi;
static uintptr_t s_thread_base, s_thread_limit;

uint8_t* coro_game_stack() {
  if (!s_game_stack_guarded) {
    s_game_stack_guarded = true;
#if !CORO_ASAN
    // The sanitizers' leak check reads all static data at exit; only unsanitized
    // builds can afford a hole in it.
    mprotect(s_game_stack.guard_page, k_page_size, PROT_NONE);
#endif
  }
  return s_game_stack.bytes;
}

bool coro_in_game_stack_guard_page(uintptr_t address) {
  uintptr_t page = uintptr_t(s_game_stack.guard_page);
  return !CORO_ASAN && s_game_stack_guarded && address >= page && address < page + k_page_size;
}

bool coro_on_own_stack(uintptr_t address) { return s_lo != 0 && address >= s_lo && address < s_hi; }

void coro_remember_thread_stack() {
  if (s_thread_base != 0) return;
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return;
  void* low = nullptr;
  size_t size = 0;
  if (pthread_attr_getstack(&attr, &low, &size) == 0) {
    s_thread_limit = uintptr_t(low);
    s_thread_base = s_thread_limit + size;
  }
  pthread_attr_destroy(&attr);
}

bool coro_stack_bounds_of(uintptr_t address, uintptr_t* lo, uintptr_t* hi) {
  if (coro_on_own_stack(address)) {
    *lo = s_lo;
    *hi = s_hi;
    return true;
  }
  if (s_thread_base != 0 && address >= s_thread_limit && address < s_thread_base) {
    *lo = s_thread_limit;
    *hi = s_thread_base;
    return true;
  }
  return false;
}

// Every switch records which stack is about to run: a task stack, or (stack 0) the
// thread's own one.
static void coro_enter_stack(void* stack, size_t size) {
  if (stack != nullptr) {
    coro_remember_thread_stack();
    s_lo = uintptr_t(stack);
    s_hi = s_lo + size;
  } else {
    s_lo = 0;
    s_hi = 0;
  }
}

#if CORO_ASAN
// The address sanitizer keeps its own idea of the running stack; it must hear of every
// switch or it reports the other stacks' frames as errors. Its view of the thread's own
// stack is learnt from the first switch away from it.
static const void* s_asan_host_bottom;
static size_t s_asan_host_size;
static bool s_asan_leaving_host;

static void coro_asan_leave(void** fake_stack, bool from_host, void* stack, size_t size) {
  s_asan_leaving_host = from_host;
  if (stack == nullptr) {
    if (s_asan_host_bottom != nullptr) {
      stack = const_cast<void*>(s_asan_host_bottom);
      size = s_asan_host_size;
    } else {
      stack = reinterpret_cast<void*>(s_thread_limit);
      size = s_thread_base - s_thread_limit;
    }
  }
  __sanitizer_start_switch_fiber(fake_stack, stack, size);
}

static void coro_asan_arrived(void* fake_stack) {
  const void* bottom = nullptr;
  size_t size = 0;
  __sanitizer_finish_switch_fiber(fake_stack, &bottom, &size);
  if (s_asan_leaving_host) {
    s_asan_host_bottom = bottom;
    s_asan_host_size = size;
  }
}
#endif

// A stack reused for a new task may still carry the marks the sanitizer left for the
// frames of a task that was abandoned on it.
static void coro_forget_old_frames(void* stack, size_t size) {
#if CORO_ASAN
  ASAN_UNPOISON_MEMORY_REGION(stack, size);
#else
  (void)stack;
  (void)size;
#endif
}

static void coro_task_begin(void (*entry)()) {
#if CORO_ASAN
  coro_asan_arrived(nullptr);
#endif
  entry();
}

void coro_start(CoroContext* save, void* stack, size_t size, void (*entry)()) {
  bool from_host = s_lo == 0;
  coro_forget_old_frames(stack, size);
  coro_enter_stack(stack, size);
#if CORO_ASAN
  void* fake_stack = nullptr;
  coro_asan_leave(&fake_stack, from_host, stack, size);
#else
  (void)from_host;
#endif
  coro_start_raw(save, static_cast<uint8_t*>(stack) + size, coro_task_begin, entry);
#if CORO_ASAN
  coro_asan_arrived(fake_stack);
#endif
}

void coro_switch(CoroContext* save, CoroContext* to, void* stack, size_t size) {
  bool from_host = s_lo == 0;
  coro_enter_stack(stack, size);
#if CORO_ASAN
  void* fake_stack = nullptr;
  coro_asan_leave(&fake_stack, from_host, stack, size);
#else
  (void)from_host;
#endif
  coro_switch_raw(save, to);
#if CORO_ASAN
  coro_asan_arrived(fake_stack);
#endif
}

void coro_jump(CoroContext* to, void* stack, size_t size) {
  bool from_host = s_lo == 0;
  coro_enter_stack(stack, size);
#if CORO_ASAN
  // The leaving task is never resumed: nothing of it to keep.
  coro_asan_leave(nullptr, from_host, stack, size);
#else
  (void)from_host;
#endif
  coro_jump_raw(to);
}

void coro_write_guard(void* stack) {
  coro_forget_old_frames(stack, k_stack_guard_words * 8);
  auto* bytes = static_cast<uint8_t*>(stack);
  for (int i = 0; i < k_stack_guard_words; i++) std::memcpy(bytes + 8 * i, &k_stack_guard_word, 8);
}

// Reads what an overrunning task left there, whatever the sanitizer thinks of it.
__attribute__((no_sanitize_address)) bool coro_guard_intact(const void* stack) {
  auto* bytes = static_cast<const volatile uint8_t*>(stack);
  for (int i = 0; i < k_stack_guard_words * 8; i++)
    if (bytes[i] != uint8_t(k_stack_guard_word >> (8 * (i & 7)))) return false;
  return true;
}

void coro_clear_stack(void* stack, size_t size) {
  coro_forget_old_frames(stack, size);
  std::memset(stack, 0, size);
  coro_write_guard(stack);
}

void coro_check_game_stack_guard() {
  if (!coro_guard_intact(coro_game_stack())) port_fatal("the game's code ran past the bottom of its stack");
}

void coro_wait_refresh() {
  if (g_in_task2)
    coro_switch(&g_task2_ctx, &g_task1_ctx, nullptr, 0);
  else
    coro_switch(&g_game_ctx, &g_host_ctx, nullptr, 0);
}

void coro_check_race_wait() {
  if (g_in_task2) port_fatal("a refresh asked from the two-task screen's second task");
}

// The second task runs the second player's half: its variables start at $0200 (the
// first half's code, run by the game task itself, uses $0100).
static void task2_main() {
  g_task2_fn(0x0200);
  g_task2_running = 0;
  g_in_task2 = 0;
  coro_jump(&g_task1_ctx, nullptr, 0);
}

void platform_task_split(void (*fn)(uint32_t)) {
  if (g_split_active) port_fatal("nested platform_task_split is not supported");
  if (fn == nullptr) port_fatal("platform_task_split called with NULL task");
  g_task2_fn = fn;
  g_task2_running = 1;
  g_task2_started = 0;
  g_in_task2 = 0;
  g_split_active = 1;
}

void platform_task_join() {
  if (!g_split_active) return;
  if (g_in_task2) port_fatal("platform_task_join called from task 2");
  g_task2_running = 0;
  g_task2_fn = nullptr;
  g_task2_started = 0;
  g_split_active = 0;
}

int port_split_active() { return g_split_active; }

int port_current_task_half() { return g_split_active && g_in_task2 ? 1 : 0; }

void coro_run_task2() {
  if (!g_task2_running) return;
  g_in_task2 = 1;
  if (!g_task2_started) {
    g_task2_started = 1;
    coro_write_guard(g_task2_stack);
    coro_start(&g_task1_ctx, g_task2_stack, k_task2_stack_size, task2_main);
  } else {
    coro_switch(&g_task1_ctx, &g_task2_ctx, g_task2_stack, k_task2_stack_size);
  }
  g_in_task2 = 0;
  if (!coro_guard_intact(g_task2_stack))
    port_fatal("the two-task screen's second task ran past the bottom of its stack");
}

void coro_split_cleanup() {
  if (!g_split_active) return;
  g_task2_running = 0;
  g_task2_fn = nullptr;
  g_task2_started = 0;
  g_in_task2 = 0;
  g_split_active = 0;
  // The second task's stack is abandoned where it stood.
  coro_forget_old_frames(g_task2_stack, k_task2_stack_size);
}

// `--present-timing F N`: how long the stages of presenting take, summed over N
// pictures from refresh F, and what a whole refresh costs in wall and CPU time.
#include <SDL.h>
#include <time.h>

#include <cstdio>

#include "screens/presenter.h"

namespace {

struct Timing {
  bool on, done;
  uint32_t first, pictures, counted;
  uint64_t pending[4];  // this refresh's stages, ticks
  uint64_t sums[4];
  uint64_t last_end;    // when the previous picture was presented
  double last_process, last_thread;
  uint64_t start;       // the first timed refresh's beginning
  double start_process, start_thread;
} s_timing;

double ticks_ms(uint64_t ticks) { return double(ticks) * 1000.0 / double(SDL_GetPerformanceFrequency()); }

double clock_ms(clockid_t clock) {
  timespec t{};
  if (clock_gettime(clock, &t) != 0) return 0;
  return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

void print_result() {
  const Timing& t = s_timing;
  double n = double(t.pictures);
  static const char* const k_stages[4] = {"upload", "draw", "menu", "present"};
  std::printf("present timing: %s, %lu pictures from frame %lu (ms a picture, main thread's wall time):",
              gpu_present_in_use(), (unsigned long)t.pictures, (unsigned long)t.first);
  double total = 0;
  for (int i = 0; i < 4; i++) {
    double ms = ticks_ms(t.sums[i]) / n;
    total += ms;
    std::printf(" %s %.3f", k_stages[i], ms);
  }
  std::printf(" total %.3f\n", total);
  double process, thread;
  cpu_times_ms(&process, &thread);
  std::printf("present timing: whole refresh %.3f ms wall; CPU a refresh: process %.3f ms, main thread %.3f ms\n",
              ticks_ms(SDL_GetPerformanceCounter() - t.start) / n, (process - t.start_process) / n,
              (thread - t.start_thread) / n);
  std::fflush(stdout);
}

}  // namespace

void cpu_times_ms(double* process, double* thread) {
  *process = clock_ms(CLOCK_PROCESS_CPUTIME_ID);
  *thread = clock_ms(CLOCK_THREAD_CPUTIME_ID);
}

void present_timing_start(uint32_t first_refresh, uint32_t pictures) {
  s_timing = Timing{};
  s_timing.first = first_refresh;
  s_timing.pictures = pictures;
  // Nothing to time: N of 0 prints nothing rather than dividing by it.
  s_timing.on = pictures > 0;
}

uint64_t present_timing_now() { return s_timing.on ? SDL_GetPerformanceCounter() : 0; }

void present_timing_add(int stage, uint64_t start) {
  if (!s_timing.on || stage < 0 || stage > 3) return;
  s_timing.pending[stage] += SDL_GetPerformanceCounter() - start;
}

void present_timing_frame(uint32_t refresh) {
  Timing& t = s_timing;
  if (!t.on) return;
  uint64_t now = SDL_GetPerformanceCounter();
  if (!t.done && refresh >= t.first) {
    if (t.counted == 0) {
      // The first timed refresh began when the picture before it was presented.
      t.start = t.last_end ? t.last_end : now;
      t.start_process = t.last_process;
      t.start_thread = t.last_thread;
      if (!t.last_end) cpu_times_ms(&t.start_process, &t.start_thread);
    }
    for (int i = 0; i < 4; i++) t.sums[i] += t.pending[i];
    if (++t.counted == t.pictures) {
      print_result();
      t.done = true;
      t.on = false;
    }
  }
  for (uint64_t& p : t.pending) p = 0;
  t.last_end = SDL_GetPerformanceCounter();
  cpu_times_ms(&t.last_process, &t.last_thread);
}

// zorvek-bench-mixer [SECONDS]: mixes SECONDS (default 600) of sound with all eight
// voices sounding looped samples at different pitches, half of them into a 240 ms echo,
// and prints how many seconds of output one second of CPU time makes.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "sound/mixer.h"

static double cpu_seconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

int main(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 600.0;
  if (seconds <= 0) seconds = 600.0;
  std::vector<int16_t> wave(4096);
  for (size_t i = 0; i < wave.size(); i++) wave[i] = int16_t(12000 * std::sin(double(i) * 0.049));
  ConvertedSample sample{wave.data(), wave.size(), 1024, 1};
  EnvelopeTimes env{0.01f, 0.5f, 0.75f, 0.0f, 0.008f};
  mixer_set_echo(0.24, 0.6f, 0.4f);
  for (int v = 0; v < k_mixer_voices; v++)
    mixer_start(v, &sample, 11000.0 + 3517.0 * v, 0.4f, 0.3f, &env, 0, v & 1);

  const long refreshes = long(seconds * 60.0988);
  float out[k_mixer_max_frames * 2];
  uint64_t hash = 0, frames = 0;
  double start = cpu_seconds();
  for (long r = 0; r < refreshes; r++) {
    int n = mixer_next_frame_count();
    hash ^= mixer_render(out, n);
    frames += uint64_t(n);
  }
  double cpu = cpu_seconds() - start;
  double mixed = double(frames) / k_mixer_rate;
  std::printf("mixer: %.1f s of 48 kHz stereo (8 voices, echo) in %.3f s of CPU: %.0fx real time (hash %016llx)\n",
              mixed, cpu, cpu > 0 ? mixed / cpu : 0.0, (unsigned long long)hash);
  return 0;
}

// Race refresh replays (--race-refresh-replay): any text as the replay, then its
// counts asked for race step by race step, as the race's waits do.
#include "host/test_options.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzz_path("race.txt");
  fuzz_write_file(path, data, size);
  test_options_reset();
  bool read = false;
  if (fuzz_unless_fatal([&] { read = port_set_race_refresh_replay(path.c_str()); }) && read) {
    test_reset_playback();
    for (int step = 0; step < 300; step++) {
      int n = test_race_refresh_replay_next(step & 1);
      if (n < 0 || n > 15) fuzz_fail("a replayed step of %d refreshes", n);
    }
  }
  test_options_reset();
  return 0;
}

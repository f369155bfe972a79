// Input recordings (--movie): any text as the recording, then played through the
// refreshes its events name, as a run applies it.
#include <cstdio>

#include "host/test_options.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzz_path("movie.txt");
  fuzz_write_file(path, data, size);
  // The offset of --movie-offset comes from the input's first byte, so early and late
  // recordings are both played.
  long offset = size ? long(int8_t(data[0])) : 0;
  test_options_reset();
  if (fuzz_unless_fatal([&] { port_set_movie(path.c_str(), offset); })) {
    test_reset_playback();
    for (uint32_t refresh = 0; refresh < 300; refresh++) test_apply_input(refresh);
    test_apply_input(0xFFFFFFFFu);
  }
  test_options_reset();
  return 0;
}

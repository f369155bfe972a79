// The reference picture reader of --compare on any bytes as the PNG file. A picture it
// accepts fills exactly the 256x224 pixels asked for.
//
// Built once the presentation offers the reader as a function of its own
// (present_read_png in screens/present.h); fuzz/CMakeLists.txt leaves the target out
// until then.
#include <vector>

#include "screens/present.h"
#include "support/fuzz_support.h"

namespace {

constexpr int k_width = 256, k_height = 224;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzz_path("reference.png");
  fuzz_write_file(path, data, size);
  // One row more than the picture, marked: a reader that writes past the picture
  // changes the mark (the sanitizer sees writes past the whole buffer).
  std::vector<uint32_t> pixels((k_height + 1) * k_width, 0xDEADBEEF);
  bool read = false;
  fuzz_unless_fatal([&] { read = present_read_png(path.c_str(), pixels.data(), k_width, k_height); });
  for (int i = k_width * k_height; i < (k_height + 1) * k_width; i++)
    if (pixels[i] != 0xDEADBEEF) fuzz_fail("the reader wrote past the picture (read: %d)", int(read));
  return 0;
}

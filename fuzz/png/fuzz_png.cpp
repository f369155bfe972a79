// The reference picture reader of --compare on any bytes as the PNG file. A picture it
// accepts fills exactly the 256x224 RGB pixels asked for, and nothing past them.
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
  constexpr size_t k_picture_bytes = size_t(k_width) * k_height * 3;
  std::vector<uint8_t> rgb(k_picture_bytes + size_t(k_width) * 3, 0xA5);
  int read = -1;
  fuzz_unless_fatal([&] { read = present_read_png(path.c_str(), rgb.data(), k_width, k_height); });
  for (size_t i = k_picture_bytes; i < rgb.size(); i++)
    if (rgb[i] != 0xA5) fuzz_fail("the reader wrote past the picture (result %d)", read);
  return 0;
}

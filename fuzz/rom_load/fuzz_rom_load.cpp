// The cartridge loader on files of any size near a cartridge's: with or without a
// copier header, a byte short or long, the test cartridges (USA and the European one
// with its map) or other bytes. The input is a recipe:
//   byte 0     bit 0: the USA test cartridge, bit 1: the European one (else zeros);
//              bit 2: a 512-byte copier header in front; bit 3: no file at all;
//              bit 4: a folder in place of the file
//   bytes 1-2  a signed change of the file's size (little-endian)
//   the rest   bytes laid over the file's start (after the header)
// A verified image is always 1 MiB and a known release, and its release map applies
// or is refused with a reason.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "cartridge/rom.h"
#include "cartridge/rom_release.h"
#include "support/fuzz_support.h"

namespace {

std::vector<uint8_t> s_europe;
std::string s_path, s_folder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_setup();
  s_europe = fuzz_read_file(ZORVEK_TEST_CARTRIDGE_EU);
  if (s_europe.size() != k_rom_size) fuzz_fail("the European test cartridge %s cannot be read", ZORVEK_TEST_CARTRIDGE_EU);
  s_path = fuzz_path("cartridge.sfc");
  s_folder = fuzz_path("folder.sfc");
  mkdir(s_folder.c_str(), 0755);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  uint8_t mode = data[0];
  int16_t change = int16_t(data[1] | data[2] << 8);
  const uint8_t* patch = data + 3;
  size_t patch_size = size - 3;

  const char* path = s_path.c_str();
  std::remove(path);
  if (mode & 0x10) {
    path = s_folder.c_str();
  } else if (!(mode & 0x08)) {
    std::vector<uint8_t> file;
    size_t header = (mode & 0x04) ? k_rom_copier_header : 0;
    file.assign(header, 0);
    if (mode & 0x01) {
      const std::vector<uint8_t>& usa = fuzz_test_cartridge();
      file.insert(file.end(), usa.begin(), usa.end());
    } else if (mode & 0x02) {
      file.insert(file.end(), s_europe.begin(), s_europe.end());
    } else {
      file.resize(header + k_rom_size, 0);
    }
    long wanted = long(file.size()) + change;
    file.resize(size_t(wanted < 0 ? 0 : wanted), 0xFF);
    for (size_t i = 0; i < patch_size && header + i < file.size(); i++) file[header + i] ^= patch[i];
    fuzz_write_file(s_path, file.data(), file.size());
  }

  uint8_t* image = nullptr;
  size_t image_size = 0;
  uint32_t release = 99;
  int status = rom_load_release(path, &image, &image_size, &release);
  if (status < 0 || status > 4) fuzz_fail("the loader returned %d", status);
  if (status != 0) {
    if (image || image_size) fuzz_fail("a refused cartridge left an image");
    return 0;
  }
  if (!image || image_size != k_rom_size) fuzz_fail("a verified image of %zu bytes", image_size);
  if (release > k_release_europe) fuzz_fail("a verified image of release %u", release);
  char detail[256];
  if (!rom_release_apply(image, release, detail, sizeof detail) && !detail[0])
    fuzz_fail("a refused release map gives no reason");
  rom_release_apply(image, k_release_usa, nullptr, 0);
  rom_free(image);
  return 0;
}

/*
 * Loads the test cartridge once, keeps it as a shared image and installs it in the fixed copy
 * before the first test runs. Static initialisers choose dummy video and sound drivers and
 * register that installation, so both are settled before main.
 */
#include "support/test_cartridge.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "cartridge/rom.h"
#include "cartridge/rom_release.h"

const std::vector<uint8_t>& test_cartridge_image() {
  static std::vector<uint8_t> image = [] {
    uint8_t* loaded = nullptr;
    size_t size = 0;
    uint32_t release = 0;
    int status = rom_load_release(ZORVEK_TEST_CARTRIDGE, &loaded, &size, &release);
    if (status != 0) {
      std::fprintf(stderr, "the test cartridge %s does not load: %s\n", ZORVEK_TEST_CARTRIDGE, rom_status_text(status));
      std::exit(1);
    }
    // The loader's buffer goes back through rom_free, so the lasting image has to be a copy.
    std::vector<uint8_t> copy(loaded, loaded + size);
    rom_free(loaded);
    return copy;
  }();
  return image;
}

void test_cartridge_install() {
  const std::vector<uint8_t>& image = test_cartridge_image();
  g_rom = rom_fixed_copy(image.data(), image.size());
  rom_release_apply(nullptr, k_release_usa, nullptr, 0);
  g_rom_release = k_release_usa;
}

namespace {

// Unit tests never open a real window or sound device, however they are started.
const bool s_headless_sdl = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("ZORVEK_HEADLESS", "1", 1);
  return true;
}();

class TestCartridge : public ::testing::Environment {
 public:
  void SetUp() override { test_cartridge_install(); }
};

// GoogleTest takes ownership of the environment and deletes it.
const auto* s_environment = ::testing::AddGlobalTestEnvironment(new TestCartridge);

}  // namespace

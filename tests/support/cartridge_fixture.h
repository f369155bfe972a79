// A cartridge image of the test's own under g_rom (a copy of the test cartridge that the
// test changes where it needs) and cleared game memory, for tests of converted code that
// reads both. Both are given back as they were when the test ends, so the tests after it
// in the same process start from what they would find alone.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cartridge/rom.h"
#include "host/game_memory.h"
#include "support/test_cartridge.h"

class CartridgeTest : public ::testing::Test {
 protected:
  using Bytes = std::vector<uint8_t>;

  void SetUp() override {
    saved_rom_ = g_rom;
    saved_ram_.assign(g_ram, g_ram + k_ram_size);
    image_ = test_cartridge_image();
    g_rom = image_.data();
    std::memset(g_ram, 0, k_ram_size);
  }
  void TearDown() override {
    g_rom = saved_rom_;
    std::memcpy(g_ram, saved_ram_.data(), k_ram_size);
  }

  // Bytes at a bus address; a run past $FFFF goes on in the next bank's lower half of
  // the file, as rom_bus_offset maps it.
  void put_rom(uint32_t address, const Bytes& b) {
    for (size_t i = 0; i < b.size(); i++) image_[rom_bus_offset(address + uint32_t(i))] = b[i];
  }
  static void put_ram(uint32_t index, const Bytes& b) {
    for (size_t i = 0; i < b.size(); i++) ram_wr8(index + uint32_t(i), b[i]);
  }
  static Bytes ram(uint32_t index, size_t n) {
    Bytes out(n);
    for (size_t i = 0; i < n; i++) out[i] = ram_rd8(index + uint32_t(i));
    return out;
  }

  std::vector<uint8_t> image_;
  const uint8_t* saved_rom_ = nullptr;
  std::vector<uint8_t> saved_ram_;
};

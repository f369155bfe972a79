// Cleared game memory and the asset capture's entry points recording every note, for
// tests that check which uploads a handler made and in what order. Game memory is given
// back as it was when the test ends.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "host/game_memory.h"
#include "video/asset_hooks.h"

class UploadLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ram_.assign(g_ram, g_ram + k_ram_size);
    std::memset(g_ram, 0, k_ram_size);
    asset_hooks_log(true);
  }
  void TearDown() override {
    asset_hooks_log(false);
    std::memcpy(g_ram, saved_ram_.data(), k_ram_size);
  }

  // The recorded uploads alone (VRAM, colours, sprite table), a line each.
  static std::string upload_lines() {
    std::istringstream in(asset_hooks_text());
    std::string line, out;
    while (std::getline(in, line))
      if (line.rfind("upload_at", 0) == 0 || line.rfind("cgram", 0) == 0 || line.rfind("oam", 0) == 0)
        out += line + "\n";
    return out;
  }

 private:
  std::vector<uint8_t> saved_ram_;
};

// A small refresh loop for the save-state tests: the game task runs a test routine, and
// between its refreshes the host does what the refresh loop does around the state
// point (guard check, state point, second task, end of refresh).
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cartridge/rom.h"
#include "host/coroutine.h"
#include "host/frame.h"
#include "host/game_memory.h"
#include "services/savestate.h"
#include "services/savestate_file.h"
#include "services/state_heap.h"
#include "support/test_cartridge.h"

namespace savestate_support {

inline uint8_t s_sound[16];

// Starts a run of `entry`; returns with the game task in its first wait.
inline void start_run(void (*entry)()) {
  g_frame_count = 0;
  nmi_enabled = 0;
  std::memset(g_ram, 0, k_ram_size);
  state_heap_reset();
  savestate_init(coro_game_stack(), k_game_stack_size, &g_game_ctx, g_ram);
  coro_clear_stack(coro_game_stack(), k_game_stack_size);
  coro_start(&g_host_ctx, coro_game_stack(), k_game_stack_size, entry);
}

// One refresh of the host, from the state point to the switch back into the game.
inline void one_refresh() {
  coro_check_game_stack_guard();
  state_point();
  if (g_split_active && g_task2_running) coro_run_task2();
  s_sound[0] = g_ram[0x0100];
  savestate_frame_end(nullptr, g_frame_count, nullptr, 0, g_ram, k_ram_size, s_sound, g_ram[0x0102]);
  g_frame_count++;
  coro_switch(&g_host_ctx, &g_game_ctx, coro_game_stack(), k_game_stack_size);
}

// Refreshes until the refresh number reaches `until`.
inline void run_until(uint32_t until) {
  while (g_frame_count < until) one_refresh();
}

// Exactly `count` refreshes, whatever a load or reset does to the refresh number.
inline void run_refreshes(uint32_t count) {
  for (uint32_t i = 0; i < count; i++) one_refresh();
}

// The game task's work: numbers kept in its own locals (so on its stack across every
// wait) and in state heap blocks, all of it showing in game memory.
inline void busy_task() {
  uint64_t x = 0x9E3779B97F4A7C15ull;
  uint8_t* ring[4] = {};
  for (uint32_t n = 0;; n++) {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    ram_wr16(0x0100 + uint32_t(x >> 59) * 2, uint16_t(x >> 32));
    int at = int(n & 3);
    state_heap_free(ring[at]);
    size_t size = size_t(x >> 40) & 511;
    ring[at] = static_cast<uint8_t*>(state_heap_alloc(size + 1));
    std::memset(ring[at], uint8_t(x >> 24), size + 1);
    uint16_t sum = 0;
    for (uint8_t* p : ring)
      if (p) sum = uint16_t(sum * 31 + p[0] + uintptr_t(p - g_heap));
    ram_wr16(0x0140, sum);
    ram_wr16(0x0142, uint16_t(n));
    platform_wait_vblank();
  }
}

inline const uint8_t* test_cartridge() {
  static std::vector<uint8_t> image;
  if (image.empty()) {
    image.resize(k_rom_size);
    for (size_t i = 0; i < image.size(); i++) image[i] = uint8_t(i * 7 + (i >> 12));
  }
  return image.data();
}

// A cartridge, an empty slot folder and the save states' own state cleared.
class StateFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    old_rom_ = g_rom;
    g_rom = rom_fixed_copy(test_cartridge(), k_rom_size);
    char pattern[] = "/tmp/zorvek-states-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    savestate_reset_for_tests();
    savestate_use_dir("");
  }
  void TearDown() override {
    coro_split_cleanup();
    savestate_reset_for_tests();
    savestate_use_dir("");
    state_heap_reset();
    std::filesystem::remove_all(dir);
    // The fixed image held this fixture's own cartridge: the tests after it read the
    // test cartridge there again.
    test_cartridge_install();
    g_rom = old_rom_;
  }
  std::string path(const char* name) const { return dir + "/" + name; }
  std::string dir;

 private:
  const uint8_t* old_rom_ = nullptr;
};

inline std::vector<uint8_t> read_file(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    uint8_t piece[65536];
    size_t n;
    while ((n = std::fread(piece, 1, sizeof piece, f)) > 0) bytes.insert(bytes.end(), piece, piece + n);
    std::fclose(f);
  }
  return bytes;
}

inline void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

}  // namespace savestate_support

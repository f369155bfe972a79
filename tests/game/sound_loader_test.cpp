#include <gtest/gtest.h>

#include "support/test_cartridge.h"

#include <vector>

#include "cartridge/rom.h"
#include "game/game_api.h"
#include "game/sound.h"
#include "host/frame.h"
#include "host/game_memory.h"
#include "host/interrupts.h"
#include "host/test_options.h"
#include "pack/pack.h"
#include "sound/sequencer.h"
#include "sound/sound_sets.h"

namespace {

uint32_t s_loaded_at;

// The refresh handler's sound work, as the game's handlers do it.
void sound_refresh() {
  sound_frame();
  ram_wr16(0x0024, uint16_t(ram_rd16(0x0024) + 1));
}

void screen_load_set() {
  sound_load_set(0x0100, 0);
  s_loaded_at = port_frame_number();
}

struct RegisterScreen {
  RegisterScreen() { game_add_test_screen("t_sound_load", screen_load_set); }
} s_register;

// The test cartridge with set 0 moved to $86:F000: one packed block (a silent songs
// block and the instruments) and no samples; `spare` is the byte after the end entry.
std::vector<uint8_t> cartridge(uint8_t spare) {
  std::vector<uint8_t> image = test_cartridge_image();
  auto put = [&](uint32_t address, const std::vector<uint8_t>& bytes) {
    std::copy(bytes.begin(), bytes.end(), image.begin() + rom_bus_offset(address));
  };
  std::vector<uint8_t> list = {14, 0, 0x00, 0x16, 12, 0, 0, 0, 0, 0, 0, 0, 0x7F, 0, 0, 0, 0, 0};
  std::vector<uint8_t> instruments(1062, 0);
  list.insert(list.end(), {0x26, 0x04, 0x00, 0x04});
  list.insert(list.end(), instruments.begin(), instruments.end());
  list.insert(list.end(), {0, 0});
  put(0x8B8000, pack_block(list));
  put(0x86EFAB, {0x00, 0xF0});
  put(0x86F000, {0x00, 0x80, 0x8B, 0x00, 0x00, 0x00, spare, 0x00, 0x00, 0x20, 0x00, 0x00});
  return image;
}

void run_load(const std::vector<uint8_t>& image) {
  const uint8_t* saved = g_rom;
  g_rom = image.data();
  port_set_fast(true);
  port_set_test_options(0, false);
  interrupt_set_dispatch_override(sound_refresh);
  port_run(nullptr, "t_sound_load", 12);
  interrupt_set_dispatch_override(nullptr);
  g_rom = saved;
}

TEST(SoundLoader, ASetWithoutSamplesStillSendsItsDirectory) {
  sequencer_reset_for_tests();
  sound_sets_reset_for_tests();
  s_loaded_at = 0;
  uint8_t balance[16] = {};
  sequencer_balance_loaded(balance);
  std::vector<uint8_t> image = cartridge(0);
  run_load(image);
  // One refresh before the block's upload and one before the directory's.
  EXPECT_EQ(s_loaded_at, 2u);
  EXPECT_EQ(ram_rd16(0x10000), 4);        // the directory upload: 4 bytes
  EXPECT_EQ(ram_rd16(0x10002), 0x2000);   // ... to the directory's place
  EXPECT_EQ(ram_rd16(0x10008), 0);        // ... then the end of the list
  EXPECT_EQ(ram_rd16(0x0475), 0x2004);
  EXPECT_EQ(ram_rd16(0x046D), 0xFFFF);
  EXPECT_EQ(ram_rd16(0x0471), 0);
  EXPECT_EQ(g_ram[0x045B], 0);
  EXPECT_EQ(g_ram[0x045D], 0xFF);
  EXPECT_EQ(g_songs_size, 14u);
  EXPECT_EQ(g_instruments_size, 1062u);
  EXPECT_FALSE(g_in_upload);
  // The refreshes after the load sent song 0's request, and song 0 (the silence) ran.
  EXPECT_EQ(g_ram[0x045F], 0xFF);
  EXPECT_EQ(g_song_step, 12 - 3);
  sequencer_reset_for_tests();
  sound_sets_reset_for_tests();
}

TEST(SoundLoader, UncompressedBlocksAreFatal) {
  std::vector<uint8_t> image = cartridge(1);
  EXPECT_EXIT(run_load(image), testing::ExitedWithCode(1),
              "FATAL \\(frame 1\\): sound_load_set: uncompressed blocks \\(\\$86:DE6F\\)");
}

}  // namespace

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "cartridge/rom.h"
#include "game/sound.h"
#include "host/frame.h"
#include "host/game_memory.h"
#include "pack/pack.h"
#include "sound/sequencer.h"
#include "sound/sound_sets.h"

namespace {

class GameSound : public testing::Test {
 protected:
  void SetUp() override {
    std::memset(g_ram, 0, sizeof g_ram);
    sequencer_reset_for_tests();
    sound_sets_reset_for_tests();
  }
  void TearDown() override {
    std::memset(g_ram, 0, sizeof g_ram);
    sequencer_reset_for_tests();
  }
  static std::vector<uint8_t> last_message() {
    const uint8_t* m = port_sound_last_message();
    return std::vector<uint8_t>(m, m + 16);
  }
};

TEST_F(GameSound, TheMessageIsBuiltFromTheSoundBlock) {
  const uint8_t block[] = {0x01, 0x40, 0x7F, 0x7E, 0x03, 0x56, 0x34, 0xF2, 0x11, 0xFF,
                           0x99, 0x0F, 0x00, 0x80, 0x0A, 0x00, 0x0B, 0x0C};
  std::memcpy(g_ram + 0x045B, block, sizeof block);
  sound_send_message();
  EXPECT_EQ(last_message(), (std::vector<uint8_t>{0x40, 0x7F, 0x03, 0x81, 0x34, 0x7E, 0x56, 0x72, 0xFF, 0x00, 0x0F,
                                                  0x91, 0x0A, 0x0C, 0x0B, 0x00}));
  // The requests go once: the next message asks for nothing.
  EXPECT_EQ(g_ram[0x0463], 0);
  EXPECT_EQ(g_ram[0x0468], 0);
  EXPECT_EQ(g_ram[0x045F], 0xFF);
}

TEST_F(GameSound, TheRefreshSendsOnlyWhenAllowedAndFades) {
  g_ram[0x045F] = 5;
  ram_wr16(0x03E0, 1);
  sound_frame();   // loading: the fade runs, no message
  EXPECT_EQ(g_ram[0x045F], 5);
  EXPECT_EQ(g_ram[0x045C], 2);
  ram_wr16(0x046D, 0xFFFF);
  for (int i = 1; i < 63; i++) sound_frame();
  EXPECT_EQ(g_ram[0x045F], 0xFF);
  EXPECT_EQ(g_ram[0x045C], 126);
  EXPECT_EQ(ram_rd16(0x03E0), 1);
  sound_frame();   // the 64th step passes 127: the fade ends at full volume
  EXPECT_EQ(g_ram[0x045C], 127);
  EXPECT_EQ(ram_rd16(0x03E0), 0);
  EXPECT_EQ(last_message()[0], 127);
  sound_frame();
  EXPECT_EQ(g_ram[0x045C], 127);

  ram_wr16(0x03E0, 0xFFFF);
  int steps = 0;
  while (ram_rd16(0x03E0) != 0 && steps < 100) {
    sound_frame();
    steps++;
  }
  EXPECT_EQ(steps, 64);
  EXPECT_EQ(g_ram[0x045C], 0);
}

TEST_F(GameSound, TheMenuQueueSendsOneEffectARefresh) {
  g_ram[0x01FB] = 17;   // the menu's click
  g_ram[0x02FC] = 30;   // a second source on the same refresh
  sfx_queue_send();
  EXPECT_EQ(g_ram[0x0463], 17);
  EXPECT_EQ((std::vector<uint8_t>(g_ram + 0x0464, g_ram + 0x0468)), (std::vector<uint8_t>{0xFF, 0x00, 0xFF, 0x00}));
  EXPECT_EQ(g_ram[0x01FB], 0);
  EXPECT_EQ(g_ram[0x02FC], 0);
  g_ram[0x0463] = 0;
  sfx_queue_send();
  EXPECT_EQ(g_ram[0x0463], 30);
  g_ram[0x0463] = 0;
  sfx_queue_send();
  EXPECT_EQ(g_ram[0x0463], 0);

  // Eight pending: the write index has caught up with the read index and the queue
  // reads as empty.
  ram_wr16(0x1B24, 4);
  ram_wr16(0x1B26, 0);
  g_ram[0x01FB] = 1;
  g_ram[0x01FC] = 2;
  g_ram[0x02FB] = 3;
  g_ram[0x02FC] = 4;
  sfx_queue_send();
  EXPECT_EQ(ram_rd16(0x1B24), 0);
  EXPECT_EQ(g_ram[0x0463], 0);

  menu_sfx_error();
  EXPECT_EQ(g_ram[0x01FB], 18);
  EXPECT_EQ(ram_rd16(0x0D7E), 2700);
  sfx_confirm_at(0x0200);
  EXPECT_EQ(g_ram[0x02FB], 19);
}

TEST_F(GameSound, RaceRequestsAndTheirCooldown) {
  ram_wr16(0x047C, 0x8000);   // the attract race asks for nothing
  sound_request(0xFF1B, 0x4000);
  EXPECT_EQ(ram_rd16(0x0463), 0);
  ram_wr16(0x047C, 0);
  g_ram[0x0467] = 9;
  sound_request(0xFF1B, 0x4000);
  EXPECT_EQ(ram_rd16(0x0463), 0xFF1B);
  EXPECT_EQ(ram_rd16(0x0465), 0x4000);
  EXPECT_EQ(g_ram[0x0467], 0);

  ram_wr16(0x1E9E, 2);
  ram_wr16(0x0223, 3);
  std::vector<uint16_t> sent;
  for (int i = 0; i < 3; i++) {
    ram_wr16(0x0463, 0);
    sound_request_cooldown(0x0200, 0xFF23, 0x2000, 10);
    sent.push_back(ram_rd16(0x0463));
  }
  // 3 - 2 = 1: dropped; 1 - 2 < 0: sent, and the cooldown starts again at 10.
  EXPECT_EQ(sent, (std::vector<uint16_t>{0, 0xFF23, 0}));
  EXPECT_EQ(ram_rd16(0x0223), 8);
}

TEST_F(GameSound, EngineSoundFromSpeedAndDistance) {
  struct Case { int16_t speed; uint32_t leader, car; uint16_t flags; uint16_t pitch; uint8_t volume; };
  const Case cases[] = {
      {0x1000, 0x00050000, 0x00020000, 5, 0x1D60, 168},   // 3 rows behind: k = 19
      {0x1000, 0x00050000, 0x00020000, 1, 0x2500, 168},   // pitch from speed alone
      {0x2000, 0x00010000, 0x00020000, 5, 0x5500, 176},   // ahead of the leader: full volume, k = 16
      {0x1000, 0x00640000, 0x00000000, 1, 0x2500, 0},     // far behind: silent
      {-16, 0, 0, 5, 0xF500, 176},                        // reversing
      {0x1800, 0, 0, 0, 0x3000, 0},                       // capped at $3B00 - $0B00
  };
  for (const Case& c : cases) {
    ram_wr16(0x0213, uint16_t(c.speed));
    ram_wr16(0xFAB4, uint16_t(c.leader));
    ram_wr16(0xFAB6, uint16_t(c.leader >> 16));
    ram_wr16(0x0224, uint16_t(c.car));
    ram_wr16(0x0226, uint16_t(c.car >> 16));
    ram_wr16(0x0244, c.flags);
    g_ram[0x4E35] = 0;
    engine_sound_update();
    EXPECT_EQ(ram_rd16(0x4E2D), c.pitch) << c.speed << " " << c.flags;
    EXPECT_EQ(g_ram[0x4E35], c.volume) << c.speed << " " << c.flags;
  }
  g_ram[0x4E35] = 0xA5;
  ram_wr16(0x4E2D, 0x1234);
  engine_sound_refresh();
  EXPECT_EQ(g_ram[0x045B], 0x20);
  EXPECT_EQ(g_ram[0x0460], 0xA6);
  EXPECT_EQ(ram_rd16(0x0461), 0x1234);
}

TEST_F(GameSound, AnUploadListStaysInItsBank) {
  // A songs block of 14 bytes, then a block of driver data ($2000, ignored) whose count
  // takes the list to the end of bank $7F or past it. A count of $FFFC at the start
  // would bring the walk back to the same entry.
  struct Case { const char* name; uint16_t first, second; const char* fatal; };
  const Case cases[] = {
      {"ends with the bank's last word", 14, 0xFFE8, nullptr},
      {"one byte past the bank", 14, 0xFFE9, "sound: an upload list's count runs past its block \\(\\$FFE9 at \\$7F:0012\\)"},
      {"back to its own entry", 0xFFFC, 0, "sound: an upload list's count runs past its block \\(\\$FFFC at \\$7F:0000\\)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::memset(g_ram + 0x10000, 0, 0x10000);
    const uint8_t list[] = {uint8_t(c.first), uint8_t(c.first >> 8), 0x00, 0x16, 12, 0, 0, 0, 0, 0, 0, 0, 0x7F, 0,
                            0, 0, 0, 0, uint8_t(c.second), uint8_t(c.second >> 8), 0x00, 0x20};
    std::memcpy(g_ram + 0x10000, list, sizeof list);
    if (c.fatal) {
      EXPECT_EXIT((sound_upload_list(0x7F0000), std::exit(0)), testing::ExitedWithCode(1), c.fatal);
    } else {
      sound_upload_list(0x7F0000);
      EXPECT_EQ(g_songs_size, 14u);
      EXPECT_FALSE(g_in_upload);
    }
  }
}

TEST_F(GameSound, BootUnpacksTheDriverAndKeepsItsBalance) {
  // The driver: one block of 16 bytes at $1333 (the balance), then the end.
  std::vector<uint8_t> list = {0x10, 0x00, 0x33, 0x13};
  std::vector<uint8_t> balance(16, 0);
  balance[7] = 0x50;
  balance[8] = 0x60;
  list.insert(list.end(), balance.begin(), balance.end());
  list.push_back(0);
  list.push_back(0);
  std::vector<uint8_t> image(k_rom_size, 0);
  std::vector<uint8_t> packed = pack_block(list);
  std::copy(packed.begin(), packed.end(), image.begin() + rom_bus_offset(0x86E478));
  const uint8_t* saved = g_rom;
  g_rom = image.data();
  std::memset(g_ram + 0x045B, 0x77, 0x10);
  sound_boot(0x0100);
  g_rom = saved;
  EXPECT_TRUE(g_set.balance_loaded);
  EXPECT_EQ(g_set.balance_left, 0x60);
  EXPECT_EQ(g_set.balance_right, 0x50);
  EXPECT_EQ(ram_rd16(0x046D), 0xFFFF);
  for (uint32_t cleared : {0x045B, 0x045C, 0x045D, 0x045F, 0x0463, 0x0464, 0x0468, 0x0469})
    EXPECT_EQ(g_ram[cleared], 0) << std::hex << cleared;
  EXPECT_EQ(g_ram[0x045E], 0x77);
}

}  // namespace

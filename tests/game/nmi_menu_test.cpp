/*
 * Tests the menu's refresh work, in which the screen has two halves with state of their own: the
 * words at 0x0100 and at 0x0200, and a ring of upload slots for each. The tests fill slots or
 * state words in RAM, call one drain or frame function, and compare the upload log and what is
 * left in RAM.
 */
#include <gtest/gtest.h>

#include "support/upload_log_fixture.h"

#include <cstring>
#include <sstream>
#include <string>

#include "game/frame.h"
#include "host/game_memory.h"
#include "host/interrupts.h"
#include "video/asset_hooks.h"

namespace {

// A slot is spread over four parallel word tables, and i is a byte offset into them, so it must be
// even. The first half uses 0 to 62 and the second starts at 256. Counts are in bytes, VRAM
// addresses in words.
void slot(uint32_t i, uint16_t count, uint16_t source, uint8_t bank, uint16_t vram) {
  ram_wr16(0x1900 + i, count);
  ram_wr16(0x1940 + i, source);
  ram_wr16(0x1980 + i, bank);
  ram_wr16(0x19C0 + i, vram);
}

class NmiMenu : public UploadLogTest {};

TEST_F(NmiMenu, RingDrainSplitsASlotAtTheBudget) {
  slot(0, 1000, 0x8000, 0x7F, 0x1000);
  slot(2, 3000, 0xF000, 0x7F, 0x2000);
  slot(4, 10, 0x0000, 0x7E, 0x3000);
  ram_wr16(0x018E, 0);
  ram_wr16(0x018C, 6);
  // The budget is 3072 bytes. The first slot takes 1000, which leaves 2072 (0x818) for the second,
  // so 928 bytes of it remain. Its source, count and VRAM address are moved on in place, and the
  // read index stays at 2 until the slot is finished.
  EXPECT_EQ(menu_ring_drain(0x018E, 0x018C, 0), 0);
  EXPECT_EQ(upload_lines(), "upload_at 1000 7F8000 3E8\nupload_at 2000 7FF000 818\n");
  EXPECT_EQ(ram_rd16(0x018E), 2);
  EXPECT_EQ(ram_rd16(0x1902), 3000 - 2072);
  EXPECT_EQ(ram_rd16(0x1942), 0xF818);
  EXPECT_EQ(ram_rd16(0x1982), 0x7F);
  EXPECT_EQ(ram_rd16(0x19C2), 0x2000 + 1036);
  asset_hooks_log(true);
  EXPECT_EQ(menu_ring_drain(0x018E, 0x018C, 0), 3072 - 928 - 10);
  EXPECT_EQ(upload_lines(), "upload_at 240C 7FF818 3A0\nupload_at 3000 7E0000 A\n");
  EXPECT_EQ(ram_rd16(0x018E), 6);
}

TEST_F(NmiMenu, SecondHalfRingWrapsInsideItsOwnSlots) {
  // Offset 62 is the last slot of a ring, so the next one read is 256 and not 320.
  slot(256 + 62, 16, 0x1000, 0x7F, 0x0100);
  slot(256, 0, 0x2000, 0x7F, 0x0200);   // an empty slot: nothing to send
  slot(258, 32, 0x3000, 0x7F, 0x0300);
  ram_wr16(0x028E, 256 + 62);
  ram_wr16(0x028C, 260);
  EXPECT_EQ(menu_ring_drain(0x028E, 0x028C, 256), 3072 - 48);
  EXPECT_EQ(upload_lines(), "upload_at 100 7F1000 10\nupload_at 300 7F3000 20\n");
  EXPECT_EQ(ram_rd16(0x028E), 260);
}

TEST_F(NmiMenu, SlotDrainSendsSevenKilobytesARefresh) {
  ram_wr16(0x0164, 10000);
  ram_wr16(0x0166, 0xF000);
  ram_wr16(0x0168, 0x007F);
  ram_wr16(0x016A, 0x1000);
  // The first call sends 7168 bytes (0x1C00) and the second the remaining 2832 (0xB10); the third
  // finds a count of 0 and logs nothing.
  for (int i = 0; i < 3; i++) upload_slot_drain(0x0100);
  // The offset carries on the first piece, and that piece already takes the next bank.
  EXPECT_EQ(upload_lines(), "upload_at 1000 80F000 1C00\nupload_at 1E00 800C00 B10\n");
  EXPECT_EQ(ram_rd16(0x0164), 0);
  EXPECT_EQ(ram_rd16(0x0168), 0x80);
}

TEST_F(NmiMenu, PadEdgesParityAndBudget) {
  struct Case {
    const char* name;
    uint16_t held, pressed, pad;
    uint16_t pressed_after;
  };
  // The rows fit pad & (pressed | ~held): a button counts as pressed if it is new, or if it is
  // still down and its mark was not yet cleared. For the third row that is 0x8000 & (0x0000 |
  // 0x7FFF) = 0.
  const Case cases[] = {
      {"a new press", 0x0000, 0x0000, 0x8080, 0x8080},
      {"held and still marked", 0x8000, 0x8000, 0x8000, 0x8000},
      {"held after the game took it", 0x8000, 0x0000, 0x8000, 0x0000},
      {"released", 0x8000, 0x8000, 0x0000, 0x0000},
  };
  for (const Case& c : cases) {
    for (uint32_t half : {0x0100u, 0x0200u}) {
      ram_wr16(half + 0x0C, c.held);
      ram_wr16(half + 0x0E, c.pressed);
    }
    ram_wr16(0x000C, c.pad);
    ram_wr16(0x0010, c.pad);
    nmi_menu_frame();
    EXPECT_EQ(ram_rd16(0x010E), c.pressed_after) << c.name;
    EXPECT_EQ(ram_rd16(0x020E), c.pressed_after) << c.name;
    EXPECT_EQ(ram_rd16(0x010C), c.pad) << c.name;
  }
  // An even counter gives the first half 1 and the second 0, an odd one the reverse. The 0xFF
  // bytes show that the byte above each is cleared too.
  for (uint16_t counter : {0x0010, 0x0011}) {
    ram_wr16(0x0024, counter);
    g_ram[0x0191] = g_ram[0x0291] = 0xFF;
    nmi_menu_frame();
    EXPECT_EQ(g_ram[0x0190], counter & 1 ? 0 : 1);
    EXPECT_EQ(g_ram[0x0290], counter & 1 ? 1 : 0);
    EXPECT_EQ(g_ram[0x0191] | g_ram[0x0291], 0);
    EXPECT_EQ(ram_rd16(0x002C), 3072) << "empty rings leave the whole budget";
    EXPECT_EQ(g_irq_v, 108);
  }
}

TEST_F(NmiMenu, RaisterSideUploadsTheSecondHalf) {
  ram_wr16(0x026E, 0x0B00);
  irq_menu_frame();
  EXPECT_EQ(upload_lines(), "oam 810B00 220\ncgram 0 810700 200\n");
}

TEST_F(NmiMenu, TailReleasesBothWaitingHalvesTogether) {
  ram_wr16(0x01EC, 0xB94F);
  // Bit 4 marks a half as waiting and bit 3 as released.
  g_ram[0x0176] = 0x10;
  nmi_menu_frame_tail();
  EXPECT_EQ(g_ram[0x0176], 0x10) << "one half waiting alone stays";
  g_ram[0x0276] = 0x10;
  nmi_menu_frame_tail();
  EXPECT_EQ(g_ram[0x0176], 0x18);
  EXPECT_EQ(g_ram[0x0276], 0x18);
}

TEST_F(NmiMenu, FrameHooks) {
  struct Case {
    uint16_t hook;
    const char* message;
  };
  const Case cases[] = {
      {0xB149, "the game reached shop_panel_frame, which is not converted yet"},
      {0xC5E0, "the game reached menu_bar_lines, which is not converted yet"},
      {0xB150, "the game reached a task's frame hook other than \\$80:B94F, \\$80:B149 and \\$80:C5E0"},
  };
  for (const Case& c : cases) {
    ram_wr16(0x02EC, c.hook);
    // The hook ends the process, so it runs in a child process. The message is matched as a
    // regular expression, hence the escaped dollar signs.
    EXPECT_EXIT(task_frame_hook(0x0200), testing::ExitedWithCode(1), c.message) << std::hex << c.hook;
  }
}

}  // namespace

/*
 * Exercises the upload queue, the menu rings, the fixed uploads and the screen load. A test pushes
 * entries or writes cells in game memory, runs the code, then compares the text log of the asset
 * hooks and the cells left behind. Upload lines give the VRAM address, the source with its bank
 * and the byte count, all in hex. Switching the log on also empties it, so a test can look at one
 * refresh at a time.
 */
#include "game/platform.h"

#include <gtest/gtest.h>

#include "support/cartridge_fixture.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "cartridge/rom.h"
#include "game/frame.h"
#include "host/frame.h"
#include "host/game_memory.h"
#include "host/interrupts.h"
#include "video/asset_hooks.h"
#include "video/video_events.h"
#include "video/video_ram.h"

namespace {

using namespace video_ram;

class VideoDma : public CartridgeTest {
 protected:
  void SetUp() override {
    CartridgeTest::SetUp();
    // Results are set back to 0 before each test so that one test's choice cannot steer the next.
    for (int r = 0; r < k_note_kinds; r++) asset_hooks_set_result(AssetNote(r), 0);
    asset_hooks_log(true);
  }
  void TearDown() override {
    asset_hooks_log(false);
    CartridgeTest::TearDown();
  }
  // The log's lines that start with `prefix`.
  static std::string lines(const char* prefix) {
    // Matching at position 0 makes this a starts-with test. The prefix "upload_at" therefore
    // leaves out the plain "upload" lines, while "upload" would take both.
    std::istringstream in(asset_hooks_text());
    std::string line, out;
    while (std::getline(in, line))
      if (line.rfind(prefix, 0) == 0) out += line + "\n";
    return out;
  }
  // Plays one refresh: an empty log, a full budget of 4096 bytes, then a drain. What an earlier
  // refresh left in the queue stays there.
  static void refresh_drain() {
    asset_hooks_log(true);
    upload_budget = 4096;
    vram_queue_drain();
  }
};

TEST_F(VideoDma, QueueDrainsWithinTheBudgetAcrossRefreshes) {
  vram_queue_push(1000, 0x2000, 0xF000, 0x7E);
  vram_queue_push(5000, 0x3000, 0xFC00, 0x7F);   // its pieces cross $FFFF inside bank $7F
  vram_queue_push(100, 0x5000, 0x0000, 0x7F);
  refresh_drain();
  // The first entry takes 1000 (0x3E8) of 4096 bytes, so the second is cut to 3096 (0xC18).
  EXPECT_EQ(lines("upload_at"), "upload_at 2000 7EF000 3E8\nupload_at 3000 7FFC00 C18\n");
  EXPECT_EQ(upload_budget, 0);
  // Indices count in bytes, two to a slot, so 2 is the second entry, still current because part of
  // it remains.
  EXPECT_EQ(queue_read, 2);
  EXPECT_EQ(queue_count(2), 5000 - 3096);
  EXPECT_EQ(queue_source(2), uint16_t(0xFC00 + 3096));
  EXPECT_EQ(queue_vram(2), 0x3000 + 3096 / 2);
  refresh_drain();
  // The remaining 1904 (0x770) bytes go on at source 0xFC00 + 0xC18, which wraps to 0x0818. VRAM
  // addresses count words, so 3096 bytes move the target by 0x60C.
  EXPECT_EQ(lines("upload_at"), "upload_at 360C 7F0818 770\nupload_at 5000 7F0000 64\n");
  EXPECT_EQ(upload_budget, 4096 - 1904 - 100);
  EXPECT_EQ(queue_read, queue_write);
  refresh_drain();
  EXPECT_EQ(lines("upload_at"), "");
}

TEST_F(VideoDma, EntryThatUsesTheWholeBudgetIsSentWhole) {
  // 4096 bytes equal the budget exactly. The entry must be finished and passed, not kept with an
  // empty remainder.
  vram_queue_push(4096, 0x1000, 0x0000, 0x7F);
  vram_queue_push(16, 0x2000, 0x1000, 0x7F);
  refresh_drain();
  EXPECT_EQ(lines("upload_at"), "upload_at 1000 7F0000 1000\n");
  EXPECT_EQ(queue_read, 2);
  EXPECT_EQ(queue_count(2), 16);   // the next entry waits, untouched
  refresh_drain();
  EXPECT_EQ(lines("upload_at"), "upload_at 2000 7F1000 10\n");
}

TEST_F(VideoDma, QueueIndicesWrapAtThirtyTwoEntries) {
  // 0x3E is the last of the 32 two-byte slots; the next step gives 0x40, which wraps to 0.
  queue_write = 0x003E;
  queue_read = 0x003E;
  g_ram[0x0029] = 0xFF;
  vram_queue_push(2, 0x0100, 0x0000, 0x7F);
  EXPECT_EQ(queue_write, 0x0000) << "the push wraps and clears the high byte";
  EXPECT_EQ(queue_count(0x3E), 2);
  refresh_drain();
  EXPECT_EQ(queue_read, 0x0000);
  // 32 entries bring the write index round to the read index: the queue reads empty.
  for (int i = 0; i < 32; i++) vram_queue_push(2, uint16_t(i), 0, 0x7F);
  // Equal indices mean an empty queue, so at most 31 entries can wait at once.
  EXPECT_EQ(queue_write, queue_read);
  refresh_drain();
  EXPECT_EQ(lines("upload_at"), "");
}

TEST_F(VideoDma, ZeroCountEntryIsAFullUpload) {
  vram_queue_push(0, 0x0000, 0x0000, 0x7F);
  refresh_drain();
  // A count of 0 sends 0x10000 bytes but takes 0 from the budget, which stays at 4096.
  EXPECT_EQ(lines("upload_at"), "upload_at 0 7F0000 10000\n");
  EXPECT_EQ(upload_budget, 4096);
  EXPECT_EQ(queue_read, 2);
}

// Indices loaded from a game-memory file need not be ones the game wrote: a write index
// that is odd, past the arrays or in the other half's ring never meets the read index,
// and a read index may carry stray high bits. Each drain still ends after one lap of the
// 32 slots (today's results for the game's own queues stay as they were), and a ring's
// read index keeps to its own slots.
TEST_F(VideoDma, DrainsEndWithinOneLapWhateverTheIndices) {
  constexpr int k_queue = -1;   // the upload queue; else a menu ring's offset
  struct Case {
    const char* name;
    int ring;
    uint16_t read, write, count;   // `count` in every slot
    int uploads;
    uint16_t read_after, budget_after;
  };
  // A zero count differs between the two kinds: the queue sends a full upload that costs no
  // budget, hence 32 uploads with 4096 left, while a ring skips the slot. With the first ring's
  // read index 0x7F02 masked to 2 and its write index at 6, slots 2 and 4 are sent, costing 20
  // bytes.
  const Case cases[] = {
      {"queue: three entries", k_queue, 0, 6, 16, 3, 6, 4096 - 48},
      {"queue: odd write index, empty entries", k_queue, 0, 1, 0, 32, 0, 4096},
      {"queue: write index past the arrays", k_queue, 0, 0x40, 0, 32, 0, 4096},
      {"queue: stray high byte in the read index", k_queue, 0x0102, 2, 2, 32, 2, 4096 - 64},
      {"first ring: three slots", 0, 0, 6, 10, 3, 6, 3072 - 30},
      {"first ring: odd write index, empty slots", 0, 0, 1, 0, 0, 0, 3072},
      {"first ring: odd write index", 0, 0, 1, 16, 32, 0, 3072 - 512},
      {"first ring: read index masked", 0, 0x7F02, 6, 10, 2, 6, 3072 - 20},
      {"second ring: write index in the first ring", 256, 256, 2, 0, 0, 256, 3072},
      {"second ring: read index masked", 256, 0x0102, 262, 10, 2, 262, 3072 - 20},
  };
  for (const Case& c : cases) {
    // The previous case's drain moved indices in game memory, so each case starts from zeroes.
    std::memset(g_ram, 0, k_ram_size);
    for (uint32_t j = 0; j < 64; j += 2) {
      ram_wr16(0x1900 + j, c.count);
      ram_wr16(0x1A00 + j, c.count);
    }
    asset_hooks_log(true);
    uint16_t read_after, budget_after;
    if (c.ring == k_queue) {
      queue_read = c.read;
      queue_write = c.write;
      upload_budget = 4096;
      vram_queue_drain();
      read_after = queue_read;
      budget_after = upload_budget;
    } else {
      // Each ring has its own pair of index cells, 0x018C and 0x018E or 0x028C and 0x028E. The
      // ring drain returns its remaining budget instead of leaving it in upload_budget.
      uint32_t half = c.ring == 0 ? 0x0100 : 0x0200;
      ram_wr16(half + 0x8E, c.read);
      ram_wr16(half + 0x8C, c.write);
      budget_after = menu_ring_drain(half + 0x8E, half + 0x8C, uint16_t(c.ring));
      read_after = ram_rd16(half + 0x8E);
    }
    std::string uploads = lines("upload_at");
    EXPECT_EQ(std::count(uploads.begin(), uploads.end(), '\n'), c.uploads) << c.name;
    EXPECT_EQ(read_after, c.read_after) << c.name;
    EXPECT_EQ(budget_after, c.budget_after) << c.name;
  }
}

TEST_F(VideoDma, FixedUploads) {
  // The table word is 0x0400, low byte first; adding the offset 0x10 gives source 0x0410. The
  // second upload, with the same arguments, must start 0x20 further on, at 0x0430.
  put_rom(0x8384B1 + 4, {0x00, 0x04});
  upload_tiles_3700(4, 0x10);
  EXPECT_EQ(fixed_upload_bank, 0x7F);
  EXPECT_EQ(track_tile_offset, 0x10);
  upload_tiles_c680(4, 0x10);
  upload_7f_to_3000();
  upload_vram_now(0x6000, 0x7E, 0x4000, 0);
  EXPECT_EQ(lines("upload_at"),
            "upload_at 3700 7F0410 200\nupload_at C680 7F0430 200\nupload_at 3000 7F0000 800\n"
            "upload_at 6000 7E4000 10000\n");
}

TEST_F(VideoDma, DecompressToVram) {
  put_rom(0x888000, {0x03, 0x41, 0x42, 0x43, 0x00});
  // The result is the address just after the packed block: one command, three literals and the end
  // code make 5 bytes.
  EXPECT_EQ(decompress_to_vram(0x0100, 0x88, 0x8000, 0x0800), 0x888005u);
  EXPECT_EQ(asset_hooks_text(),
            "reset_word_run\nsource 888000\nreset_word_run\nupload_at 800 7F0000 3\nupload 7F0000 3\n");
  EXPECT_EQ(ram_rd16(0x10000), 0x4241);
}

TEST_F(VideoDma, MenuLoadsInOrder) {
  put_rom(0x96EE52, {0x01, 0xAA, 0x00});
  put_rom(0x85FA8B, {0x02, 0xBB, 0xCC, 0x00});
  put_rom(0x88FEC3, {0x01, 0x11, 0x00});
  put_rom(0x88F87F, {0x01, 0x22, 0x00});
  menu_gfx_load(0x0100);
  menu_bg_gfx_load(0x0100);
  // Lines are gathered by kind, so order is checked within a kind but not between kinds. All four
  // blocks are uploaded from $7F:0000, so each must be sent before the next is unpacked over it.
  EXPECT_EQ(lines("source") + lines("upload_at") + lines("cgram"),
            "source 96EE52\nsource 85FA8B\nsource 88FEC3\nsource 88F87F\n"
            "upload_at 4000 7F0000 1\nupload_at 7000 7F0000 2\nupload_at 800 7F0000 1\nupload_at 1000 7F0000 1\n"
            "cgram 0 8AC658 200\n");
}

TEST_F(VideoDma, ClearVramFillsWithTheCartridgesByte) {
  put_rom(0x8A8E19, {0x5A});
  // Clearing the flag first means the check below can succeed only through what clear_vram
  // records.
  g_left_known = 0;
  clear_vram();
  const uint8_t* tile = nullptr;
  ASSERT_TRUE(video_left_over_157(&tile));
  EXPECT_EQ(std::vector<uint8_t>(tile, tile + 16), std::vector<uint8_t>(16, 0x5A));
  EXPECT_EQ(asset_hooks_count(k_note_clear_loaded), 1u);
}

TEST_F(VideoDma, ScreenBlockReachesTheVramAddressAndInterrupts) {
  struct Case {
    uint8_t interrupts;
    int nmi;
  };
  for (Case c : {Case{0x81, 1}, Case{0x01, 0}}) {
    uint8_t block[68];
    // Filler bytes all differ, so a field read from the wrong offset gives a wrong value. Bytes 29
    // and 30 hold the VRAM address, low byte first, and bit 7 of byte 62 decides the NMI.
    for (int i = 0; i < 68; i++) block[i] = uint8_t(0xC0 + i);
    block[29] = 0x56;
    block[30] = 0x34;
    block[62] = c.interrupts;
    block[65] = 108;
    block[66] = 0;
    std::memcpy(g_ram + 0x1000, block, sizeof block);
    // Starts from the opposite of the expected value, so the load has to change it.
    nmi_enabled = 1 - c.nmi;
    video_load_screen(0x7E1000);
    EXPECT_EQ(g_vram_addr_known, 1);
    EXPECT_EQ(g_vram_lo, 0x3456u);
    EXPECT_EQ(g_vram_hi, 0x3456u);
    EXPECT_EQ(nmi_enabled, c.nmi);
    EXPECT_EQ(g_irq_v, 108);
  }
  // Changing the low byte alone turns 0x3456 into 0x3478, which shows that the call with separate
  // bank and offset read the block again.
  g_ram[0x1000 + 29] = 0x78;
  video_load_screen_long(0x7E, 0x1000);
  EXPECT_EQ(g_vram_lo, 0x3478u);
  // The last block turned the NMI off; it is put back on for the tests that follow.
  nmi_enabled = 1;
}

}  // namespace

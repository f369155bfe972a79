#include "game/platform.h"

#include <gtest/gtest.h>

#include "support/cartridge_fixture.h"

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "cartridge/rom.h"
#include "host/game_memory.h"
#include "pack/pack.h"
#include "video/asset_hooks.h"
#include "video/decompress_ram.h"

namespace {

using Bytes = std::vector<uint8_t>;

class Decompress : public CartridgeTest {};

struct Example {
  const char* name;
  Bytes block;
  Bytes out;
};

const Example k_examples[] = {
    {"literal", {0x03, 0x41, 0x42, 0x43, 0x00}, {0x41, 0x42, 0x43}},
    {"byte delta continues the step", {0x02, 0x10, 0x20, 0x41, 0x00}, {0x10, 0x20, 0x30, 0x40, 0x50, 0x60}},
    {"byte repeat", {0x01, 0x07, 0x60, 0x00}, {0x07, 0x07, 0x07, 0x07}},
    {"short copy, distance 4", {0x04, 0x01, 0x02, 0x03, 0x04, 0x81, 0x00},
     {0x01, 0x02, 0x03, 0x04, 0x01, 0x02, 0x03}},
    {"middle copy, distance 6 length 5", {0x06, 1, 2, 3, 4, 5, 6, 0xC4, 0x03, 0x00},
     {1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5}},
    {"long copy shorter distance than length", {0x03, 0x0A, 0x0B, 0x0C, 0xE0, 0x00, 0x05, 0x00},
     {0x0A, 0x0B, 0x0C, 0x0A, 0x0B, 0x0C, 0x0A, 0x0B, 0x0C, 0x0A, 0x0B, 0x0C, 0x0A}},
    {"byte delta wraps at 8 bits", {0x02, 0xF0, 0x00, 0x40, 0x00}, {0xF0, 0x00, 0x10, 0x20, 0x30}},
    {"word delta carries into the high byte", {0x04, 0xFE, 0x00, 0xFF, 0x00, 0x50, 0x00},
     {0xFE, 0x00, 0xFF, 0x00, 0x00, 0x01, 0x01, 0x01}},
    {"word repeat", {0x02, 0x34, 0x12, 0x71, 0x00}, {0x34, 0x12, 0x34, 0x12, 0x34, 0x12, 0x34, 0x12}},
    {"byte repeat, longest", {0x01, 0x55, 0x6F, 0x00}, Bytes(1 + 18, 0x55)},
    {"long copy, longest", {0x03, 1, 2, 3, 0xE0, 0x00, 0xFF, 0x00}, [] {
       Bytes b;
       for (int i = 0; i < 3 + 260; i++) b.push_back(uint8_t(1 + i % 3));
       return b;
     }()},
    {"empty block", {0x00}, {}},
};

TEST_F(Decompress, ExamplesFromCartridgeAndGameMemory) {
  for (const Example& e : k_examples) {
    SCOPED_TRACE(e.name);
    // From the cartridge into bank $7F.
    put_rom(0x968000, e.block);
    uint16_t end = 0;
    EXPECT_EQ(decompress(0x0100, 0x96, 0x8000, 0x7F, 0x0000, &end), e.out.size());
    EXPECT_EQ(ram(0x10000, e.out.size()), e.out);
    EXPECT_EQ(end, 0x8000 + e.block.size());
    // From game memory into bank $7E.
    put_ram(0x4000, e.block);
    EXPECT_EQ(decompress_near(0x0100, 0x7E, 0x4000, 0x7E, 0x9000, &end), e.out.size());
    EXPECT_EQ(ram(0x9000, e.out.size()), e.out);
    EXPECT_EQ(end, 0x4000 + e.block.size());
  }
}

// Varied data in the shapes the cartridge holds: runs, byte and word ramps, repeated
// pieces, tiles with a few colours, and noise.
Bytes make_data(std::mt19937& rng, size_t n) {
  Bytes d;
  d.reserve(n);
  auto pick = [&](uint32_t k) { return uint32_t(rng() % k); };
  while (d.size() < n) {
    size_t len = 1 + pick(pick(4) == 0 ? 2000 : 80);
    switch (pick(7)) {
      case 0: d.insert(d.end(), len, uint8_t(pick(256))); break;
      case 1: {
        uint8_t a = uint8_t(pick(256)), s = uint8_t(pick(256));
        for (size_t i = 0; i < len; i++) d.push_back(a = uint8_t(a + s));
        break;
      }
      case 2: {
        uint16_t a = uint16_t(pick(65536)), s = uint16_t(pick(5) == 0 ? 0 : pick(65536));
        for (size_t i = 0; i < len; i += 2) {
          a = uint16_t(a + s);
          d.push_back(uint8_t(a));
          d.push_back(uint8_t(a >> 8));
        }
        break;
      }
      case 3:
        if (!d.empty()) {
          size_t dist = 1 + pick(uint32_t(std::min<size_t>(d.size(), 9000)));
          for (size_t i = 0; i < len; i++) d.push_back(d[d.size() - dist]);
        }
        break;
      case 4:
        for (size_t i = 0; i < len; i++) d.push_back(uint8_t(pick(4) * 0x11));
        break;
      default:
        for (size_t i = 0; i < len; i++) d.push_back(uint8_t(rng()));
        break;
    }
  }
  d.resize(n);
  return d;
}

TEST_F(Decompress, RandomRoundTripsThroughThePacker) {
  std::mt19937 rng(20261214);
  std::vector<size_t> sizes = {1, 2, 3, 4, 5, 17, 63, 64, 65, 300, 4096, 32768, 65535, 65536};
  for (int i = 0; i < 20; i++) sizes.push_back(1 + rng() % 65536);
  for (size_t n : sizes) {
    SCOPED_TRACE(n);
    Bytes data = make_data(rng, n);
    Bytes packed = pack_block(data);
    ASSERT_FALSE(packed.empty());
    // Never worse than literals alone.
    EXPECT_LE(packed.size(), n + (n + 62) / 63 + 1);

    Bytes strict;
    PackUnpackResult r = pack_unpack(packed.data(), packed.size(), strict);
    ASSERT_EQ(r.status, k_unpack_ok);
    EXPECT_EQ(r.packed_size, packed.size());
    ASSERT_EQ(strict, data);

    // The game's decoder, over a destination full of junk: the block must not depend on
    // what lay there before.
    for (uint32_t j = 0; j < 0x10000; j++) g_ram[0x10000 + j] = uint8_t(rng());
    uint16_t end = 0, got;
    if (packed.size() <= 0x8000) {
      put_rom(0x888000, packed);
      got = decompress(0x0100, 0x88, 0x8000, 0x7F, 0x0000, &end);
      EXPECT_EQ(end, uint16_t(0x8000 + packed.size()));
    } else {
      // Too long for a cartridge half-bank: from bank $7E, with the cells out of its way.
      ASSERT_LE(packed.size(), 0xFF00u);
      put_ram(0x0000, packed);
      got = decompress(0xFF00, 0x7E, 0x0000, 0x7F, 0x0000, &end);
      EXPECT_EQ(end, uint16_t(packed.size()));
    }
    EXPECT_EQ(got, uint16_t(n));   // 65,536 bytes read as 0
    ASSERT_EQ(ram(0x10000, n), data);
  }
}

TEST_F(Decompress, WorkingCellsAfterABlock) {
  const DecompressCells c{0x0100};
  // Every cell and the bytes between them start with junk.
  for (uint32_t i = 0x0100; i < 0x0110; i++) g_ram[i] = 0xEE;
  put_rom(0x968123, {0x03, 0x41, 0x42, 0x43, 0x62, 0x81, 0x00});
  uint16_t end = 0;
  EXPECT_EQ(decompress(0x0100, 0x96, 0x8123, 0x7F, 0x2000, &end), 3 + 5 + 3);
  EXPECT_EQ(uint16_t(c.cleared()), 0);
  EXPECT_EQ(uint8_t(c.dest_bank()), 0x7F);
  EXPECT_EQ(g_ram[0x0103], 0xEE);   // the bank is stored as a byte
  EXPECT_EQ(uint16_t(c.source()), 0x8129);   // the zero byte
  EXPECT_EQ(ram_rd16(0x0106), 0xEEEE);
  EXPECT_EQ(uint16_t(c.literal_words()), 0);   // counted down
  EXPECT_EQ(uint16_t(c.work()), 0x2000 + 11);
  EXPECT_EQ(end, 0x812A);

  // A block with no literal leaves the literal counter alone. Its run reads the byte
  // before the destination, whatever game memory holds there.
  c.literal_words() = 0x1234;
  g_ram[0x10000 + 0x2FFF] = 0x77;
  put_rom(0x968200, {0x60, 0x00});
  EXPECT_EQ(decompress(0x0100, 0x96, 0x8200, 0x7F, 0x3000, &end), 3);
  EXPECT_EQ(ram(0x13000, 3), Bytes({0x77, 0x77, 0x77}));
  EXPECT_EQ(uint16_t(c.literal_words()), 0x1234);
  EXPECT_EQ(uint16_t(c.source()), 0x8201);
  EXPECT_EQ(uint16_t(c.work()), 0x3003);
}

TEST_F(Decompress, OnlyGameMemoryIsWritten) {
  // A literal of 4 and a short copy from distance 4 (read back from the destination).
  put_rom(0x968000, {0x04, 0x11, 0x22, 0x33, 0x44, 0x81, 0x00});
  Bytes expect = {0x11, 0x22, 0x33, 0x44, 0x11, 0x22, 0x33};

  // Banks $7E and $7F are both written.
  EXPECT_EQ(decompress(0x0100, 0x96, 0x8000, 0x7E, 0x5000, nullptr), 7);
  EXPECT_EQ(ram(0x5000, 7), expect);
  EXPECT_EQ(decompress(0x0100, 0x96, 0x8000, 0x7F, 0x5000, nullptr), 7);
  EXPECT_EQ(ram(0x15000, 7), expect);

  // A cartridge bank keeps its bytes: nothing but the cells changes, and the length is
  // still the block's.
  std::memset(g_ram, 0, k_ram_size);
  put_rom(0x888000, {0xA0, 0xA1, 0xA2, 0xA3});
  EXPECT_EQ(decompress(0x0100, 0x96, 0x8000, 0x88, 0x8004, nullptr), 7);
  for (uint32_t i = 0; i < k_ram_size; i++) {
    if (i < 0x0100 || i >= 0x010C) {
      ASSERT_EQ(g_ram[i], 0) << i;
    }
  }

  // The low mirror is game memory up to $1FFF; beyond it the bank is cartridge.
  std::memset(g_ram, 0, k_ram_size);
  EXPECT_EQ(decompress(0x0100, 0x96, 0x8000, 0x80, 0x1FFE, nullptr), 7);
  EXPECT_EQ(ram(0x1FFE, 5), Bytes({0x11, 0x22, 0, 0, 0}));

  // Wrapping from the cartridge half of bank $80 into its mirror: the literal's first
  // bytes are dropped and the copy reads the cartridge's own bytes in their place.
  std::memset(g_ram, 0, k_ram_size);
  put_rom(0x80FFFE, {0xC0, 0xC1});
  EXPECT_EQ(decompress(0x0100, 0x96, 0x8000, 0x80, 0xFFFE, nullptr), 7);
  EXPECT_EQ(ram(0x0000, 6), Bytes({0x33, 0x44, 0xC0, 0xC1, 0x33, 0}));
}

TEST_F(Decompress, OffsetsWrapInsideTheirBanks) {
  // Output from $7F:FFFE runs on at $7F:0000, never into $7E or past the bank; the copy
  // reads back across the wrap too.
  put_rom(0x968000, {0x04, 0x11, 0x22, 0x33, 0x44, 0x81, 0x00});
  EXPECT_EQ(decompress(0x0100, 0x96, 0x8000, 0x7F, 0xFFFE, nullptr), 7);
  EXPECT_EQ(ram(0x1FFFE, 2), Bytes({0x11, 0x22}));
  EXPECT_EQ(ram(0x10000, 5), Bytes({0x33, 0x44, 0x11, 0x22, 0x33}));
  EXPECT_EQ(g_ram[0x0000], 0);
  EXPECT_EQ(uint16_t(DecompressCells{0x0100}.work()), 0x0005);

  // A source in game memory crossing $7E:FFFF continues at $7E:0000.
  put_ram(0xFFFE, {0x03, 0x41});
  put_ram(0x0000, {0x42, 0x43, 0x00});
  uint16_t end = 0;
  EXPECT_EQ(decompress(0x0100, 0x7E, 0xFFFE, 0x7F, 0x4000, &end), 3);
  EXPECT_EQ(ram(0x14000, 3), Bytes({0x41, 0x42, 0x43}));
  EXPECT_EQ(end, 0x0003);

  // A cartridge source crossing $96:FFFF continues in the bank's low mirror of game
  // memory, and a long copy's operands can straddle the wrap.
  put_rom(0x96FFFB, {0x03, 0x61, 0x62, 0x63, 0xE0});
  put_ram(0x0000, {0x00, 0x02, 0x00});
  EXPECT_EQ(decompress(0x0100, 0x96, 0xFFFB, 0x7F, 0x6000, &end), 3 + 7);
  EXPECT_EQ(ram(0x16000, 10), Bytes({0x61, 0x62, 0x63, 0x61, 0x62, 0x63, 0x61, 0x62, 0x63, 0x61}));
  EXPECT_EQ(end, 0x0003);
  EXPECT_EQ(uint16_t(DecompressCells{0x0100}.source()), 0x0002);
}

TEST_F(Decompress, ABlockWithoutItsEndCodeStops) {
  // Runs of 18 bytes a command reach 65,536 output bytes long before the source has gone
  // round its bank; literals of one byte (two source bytes for one output byte) read the
  // whole bank first. A cartridge source goes round through the bank's low mirror. The
  // cells (whose first word the decoder clears at the start) and the output stay out of
  // the source's way.
  struct Case { const char* name; uint8_t bank; uint16_t offset; uint8_t fill; const char* message; };
  const Case cases[] = {
      {"cartridge, runs", 0x96, 0x8000, 0x6F,
       "decompress: the block at \\$96:8000 runs past 65536 output bytes without its end code"},
      {"cartridge, literals", 0x96, 0x8000, 0x01,
       "decompress: the block at \\$96:8000 runs past the end of its bank without its end code"},
      {"game memory, runs", 0x7F, 0x4000, 0x6F,
       "decompress: the block at \\$7F:4000 runs past 65536 output bytes without its end code"},
      {"game memory, literals", 0x7F, 0x4000, 0x01,
       "decompress: the block at \\$7F:4000 runs past the end of its bank without its end code"},
  };
  for (const Case& c : cases) {
    auto run = [&] {
      put_rom(0x968000, Bytes(0x8000, c.fill));
      std::memset(g_ram, c.fill, k_ram_size);
      decompress(0x8000, c.bank, c.offset, c.bank == 0x7F ? 0x7E : 0x7F, 0x0000, nullptr);
      std::exit(0);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(1), c.message) << c.name;
  }

  // A block may read its whole bank, its end code being the last byte before it would
  // come back to its start: a literal of two, then one-byte literals up to $7F:3FFF.
  std::memset(g_ram + 0x10000, 0x01, 0x10000);
  g_ram[0x14000] = 0x02;
  g_ram[0x13FFF] = 0x00;
  uint16_t end = 0;
  EXPECT_EQ(decompress(0x8000, 0x7F, 0x4000, 0x7E, 0x0000, &end), 2 + 0x7FFE);
  EXPECT_EQ(end, 0x4000);
}

TEST_F(Decompress, WideArgumentsAreNarrowed) {
  put_rom(0x968000, {0x02, 0x5A, 0xA5, 0x00});
  EXPECT_EQ(decompress(0x30100, 0x196, 0x48000, 0x27F, 0x1FFF0, nullptr), 2);
  EXPECT_EQ(ram(0x1FFF0, 2), Bytes({0x5A, 0xA5}));
  EXPECT_EQ(uint8_t(DecompressCells{0x0100}.dest_bank()), 0x7F);
}

TEST_F(Decompress, QueuedUploadFillsTheSlot) {
  const DecompressCells c{0x0100};
  c.unpack_to() = 0x2400;
  c.slot_count() = 0;
  put_rom(0x85FA8B, {0x02, 0x01, 0x02, 0x41, 0x00});
  uint16_t end = 0;
  asset_hooks_log(true);
  EXPECT_EQ(queue_unpacked_upload(0x0100, 0x85, 0xFA8B, 0x7000, &end), 6);
  // Asset capture learns the packed block's address before the upload.
  EXPECT_NE(asset_hooks_text().find("source 85FA8B"), std::string::npos) << asset_hooks_text();
  asset_hooks_log(false);
  EXPECT_EQ(ram(0x12400, 6), Bytes({1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(uint16_t(c.slot_count()), 6);
  EXPECT_EQ(uint16_t(c.slot_source()), 0x2400);
  EXPECT_EQ(uint16_t(c.slot_bank()), 0x007F);
  EXPECT_EQ(uint16_t(c.slot_vram()), 0x7000);
  EXPECT_EQ(uint16_t(c.unpack_to()), 0x2400);
  EXPECT_EQ(end, 0xFA90);
}

}  // namespace

/*
 * Drives the video event calls against a tracked copy of one VRAM tile, a tracked VRAM address
 * range and a log of asset notes, then compares these with expected tables. The fixture clears
 * that shared global state before a test, and the looping tests reset what they depend on again
 * for each case. VRAM addresses count 16-bit words while sizes count bytes, so the 16-byte tile at
 * $5AB8 ends just before $5AC0. Streams are set up and sized per channel first and take effect
 * only at the kick.
 */
#include "video/video_events.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "host/game_memory.h"
#include "video/asset_hooks.h"

namespace {

using Tile = std::array<uint8_t, 16>;

constexpr uint32_t k_src = 0x7E2000;   // upload source in game memory: byte i holds i + 1

class VideoEvents : public ::testing::Test {
 protected:
  // Puts the globals in a known state, because they outlive a test. Note results go back to 0 so
  // that an answer set by one test can't end a chain in the next one.
  void SetUp() override {
    std::memset(g_ram, 0, k_ram_size);
    // Bus address 7E2000 is offset 0x2000 in g_ram. The values run 1, 2, 3 and so on, so a byte
    // copied from the wrong place shows up; the last one wraps to 0.
    for (uint32_t i = 0; i < 256; i++) g_ram[0x2000 + i] = uint8_t(i + 1);
    std::memset(g_left_bytes, 0, sizeof g_left_bytes);
    g_left_known = 0;
    g_vram_addr_known = 0;
    g_vram_lo = g_vram_hi = 0;
    std::memset(g_stream_target, 0, sizeof g_stream_target);
    for (int r = 0; r < k_note_kinds; r++) asset_hooks_set_result(AssetNote(r), 0);
    asset_hooks_log(true);
  }
  void TearDown() override { asset_hooks_log(false); }

  static Tile tile() {
    Tile t;
    std::memcpy(t.data(), g_left_bytes, 16);
    return t;
  }
  // Fills the tile with a marker, 0xAA, that no case can write: the uploads here take at most 64
  // source bytes, valued 1 to 64, and fills write 0x5C. A byte still at 0xAA was therefore left
  // alone.
  static void preset(bool known) {
    std::memset(g_left_bytes, 0xAA, sizeof g_left_bytes);
    g_left_known = known;
  }
};

// Source byte i of the upload, as the tile receives it.
uint8_t src(int i) { return uint8_t(i + 1); }

// Builds an expected tile from a background value and a few changed bytes. With no changes it is
// either the untouched 0xAA tile or, with rest given, a completely filled one.
Tile tile_of(std::initializer_list<std::pair<int, uint8_t>> changes, uint8_t rest = 0xAA) {
  Tile t;
  t.fill(rest);
  for (auto [i, v] : changes) t[size_t(i)] = v;
  return t;
}

// The bytes outside the range keep the 0xAA marker. For example (0, 4, 8) puts 1, 2, 3, 4 into
// bytes 4 to 7, and (16, 0, 16) puts 17 to 32 into the whole tile.
Tile tile_from_source(int first_byte, int from, int to) {   // bytes [from, to) from source byte first_byte on
  Tile t;
  t.fill(0xAA);
  for (int i = from; i < to; i++) t[size_t(i)] = src(first_byte + i - from);
  return t;
}

// Checks when the tile's copy may be relied on. A write covering all 16 bytes makes it known
// whatever came before, a partial write only updates a tile already known, and an upload whose odd
// last byte falls inside the tile makes it unknown.
TEST_F(VideoEvents, LeftOverTile) {
  enum Op { upload, fill, word };
  struct Case {
    const char* name;
    bool known_before;
    Op op;
    uint32_t vram, count;   // for a word write, count is the value
    bool known_after;
    Tile after;
  };
  const Tile untouched = tile_of({});
  // Tile byte = 2 * (address - $5AB8): $5ABA starts at byte 4, and the word at $5ABB lands in
  // bytes 6 and 7, low byte first. An upload of 48 bytes from $5AB0 passes 8 words, or 16 source
  // bytes, before the tile. An odd fill rounds up to whole words, so 3 bytes at $5ABE fill bytes
  // 12 to 15.
  const Case cases[] = {
      {"16 bytes at $5AB8 cover it: copied", false, upload, 0x5AB8, 16, true, tile_from_source(0, 0, 16)},
      {"a cover from below copies the covering part", false, upload, 0x5AB0, 48, true, tile_from_source(16, 0, 16)},
      {"4 bytes at $5ABA on an unknown tile", false, upload, 0x5ABA, 4, false, untouched},
      {"4 bytes at $5ABA on a known tile: bytes 4-7", true, upload, 0x5ABA, 4, true, tile_from_source(0, 4, 8)},
      {"3 bytes at $5AB8: word copied, then unknown", true, upload, 0x5AB8, 3, false, tile_from_source(0, 0, 2)},
      {"upload just above the tile", true, upload, 0x5AC0, 64, true, untouched},
      {"upload ending right below the tile", true, upload, 0x5AB0, 16, true, untouched},
      {"odd upload ending on the first word", true, upload, 0x5AB0, 17, false, untouched},
      {"odd upload ending past the tile", true, upload, 0x5AB8, 17, true, tile_from_source(0, 0, 16)},
      {"fill of all VRAM", false, fill, 0x0000, 0x10000, true, tile_of({}, 0x5C)},
      {"odd fill reaches its last word", true, fill, 0x5ABE, 3, true, tile_of({{12, 0x5C}, {13, 0x5C}, {14, 0x5C}, {15, 0x5C}})},
      {"partial fill of an unknown tile", false, fill, 0x5ABE, 4, false, untouched},
      {"fill ending right below", true, fill, 0x5AB0, 16, true, untouched},
      {"word into a known tile", true, word, 0x5ABB, 0x1234, true, tile_of({{6, 0x34}, {7, 0x12}})},
      {"word into an unknown tile", false, word, 0x5ABB, 0x1234, false, untouched},
  };
  for (const Case& c : cases) {
    preset(c.known_before);
    switch (c.op) {
      case upload: video_upload_vram(c.vram, k_src, c.count); break;
      case fill: video_fill_vram(c.vram, 0x5C, c.count); break;
      case word: video_write_vram_word(c.vram, uint16_t(c.count)); break;
    }
    EXPECT_EQ(g_left_known != 0, c.known_after) << c.name;
    EXPECT_EQ(tile(), c.after) << c.name;
    // Starts as null so that the query for an unknown tile has to answer false and leave no
    // pointer behind. For a known tile it must point at g_left_bytes itself, not at a copy.
    const uint8_t* bytes = nullptr;
    EXPECT_EQ(video_left_over_157(&bytes), c.known_after) << c.name;
    EXPECT_EQ(bytes, c.known_after ? g_left_bytes : nullptr) << c.name;
  }
}

// A stream's data isn't followed, only how far it might reach. The expected range after a kick
// runs from start + size / 2 to start + size, and the tile stays known only if that reach can't
// touch it.
TEST_F(VideoEvents, StreamKicks) {
  struct Case {
    const char* name;
    bool set_address;
    uint32_t address, size, target;
    bool tile_kept, address_known;
    uint32_t lo, hi;
  };
  // From $5000, 0xAB8 bytes reach at most $5AB8, the tile's first word, which is still outside;
  // 0xAB9 could enter it. $F000 + 0x1000 ends exactly at 0x10000 and is accepted, one byte more is
  // not. Without a known start the tile has to be given up, while port 0x22 leaves it alone.
  const Case cases[] = {
      {"reach ends exactly at the tile", true, 0x5000, 0xAB8, 0x18, true, true, 0x5000 + 0x55C, 0x5AB8},
      {"one byte more may touch it", true, 0x5000, 0xAB9, 0x18, false, false, 0, 0},
      {"high data register", true, 0x5000, 0xAB9, 0x19, false, false, 0, 0},
      {"starts above the tile", true, 0x5AC0, 0x400, 0x18, true, true, 0x5AC0 + 0x200, 0x5EC0},
      {"past the end of VRAM", true, 0xF000, 0x1001, 0x18, false, false, 0, 0},
      {"up to the end of VRAM", true, 0xF000, 0x1000, 0x18, true, true, 0xF800, 0x10000},
      {"no address set", false, 0, 0x10, 0x18, false, false, 0, 0},
      {"another port", false, 0, 0x4000, 0x22, true, false, 0, 0},
  };
  for (const Case& c : cases) {
    preset(true);
    // Forgets the address left by the previous case, so that the cases without set_address really
    // start with none.
    g_vram_addr_known = 0;
    g_vram_lo = g_vram_hi = 0;
    if (c.set_address) video_set_vram_address(c.address);
    dma_stream_setup(3, 0x01, c.target, 0x81CBF8);
    dma_stream_size(3, c.size);
    // Switching the log on again also empties it, which is why the text compared below holds this
    // kick's line alone.
    asset_hooks_log(true);
    // The mask has one bit per channel: 0x08 is bit 3, the channel set up above.
    dma_stream_kick(0x08);
    EXPECT_EQ(g_left_known != 0, c.tile_kept) << c.name;
    EXPECT_EQ(tile(), tile_of({})) << c.name << ": a stream never writes the tile";
    EXPECT_EQ(g_vram_addr_known != 0, c.address_known) << c.name;
    if (c.address_known) {
      EXPECT_EQ(g_vram_lo, c.lo) << c.name;
      EXPECT_EQ(g_vram_hi, c.hi) << c.name;
    }
    char expected[64];
    std::snprintf(expected, sizeof expected, "stream 81CBF8 %X\n", c.size);
    EXPECT_EQ(asset_hooks_text(), expected) << c.name;
  }
}

// Channels keep separate sources and sizes, and numbers from 8 up must be ignored rather than
// write past the channel arrays.
TEST_F(VideoEvents, StreamChannels) {
  dma_stream_setup(0, 0x01, 0x18, 0x7F1234);
  // Only the low 16 bits change, so 7F1234 becomes 7FBEEF.
  dma_stream_set_source(0, 0xBEEF);   // keeps the bank
  dma_stream_size(0, 0x20);
  dma_stream_setup(6, 0x00, 0x04, 0x810900);
  dma_stream_size(6, 0x220);
  dma_stream_setup(8, 0x00, 0x18, 0x123456);   // no channel 8
  dma_stream_size(8, 1);
  dma_stream_set_source(9, 1);
  EXPECT_EQ(g_stream_src[0], 0x7FBEEFu);
  // 0x41 selects channels 0 and 6. Bit 8 stands for no channel and must add nothing to the log.
  dma_stream_kick(0x41 | 0x100);
  EXPECT_EQ(asset_hooks_text(), "stream 7FBEEF 20\nstream 810900 220\n");   // lowest channel first
}

// Fixes which notes an event sends and in which order, with the word run reset first where it is
// reset at all. The HUD run, single words and object uploads leave that run going.
TEST_F(VideoEvents, NotesAndTheirOrder) {
  struct Case {
    const char* name;
    void (*call)();
    const char* log;
  };
  // The log prints hexadecimal: 32 bytes appear as 20 and 544 as 220. Colour index 0x180 is logged
  // as 80, and a fill has to cover the full 0x10000 bytes before clear_loaded is sent; 0xFFFF is
  // one short.
  const Case cases[] = {
      {"upload: both notes when the first does not take it", [] { video_upload_vram(0x4000, 0x7F0000, 0x800); },
       "reset_word_run\nupload_at 4000 7F0000 800\nupload 7F0000 800\n"},
      {"fill of all VRAM drops what was loaded", [] { video_fill_vram(0, 0, 0x10000); },
       "reset_word_run\nclear_loaded\n"},
      {"smaller fill", [] { video_fill_vram(0, 0, 0xFFFF); }, "reset_word_run\n"},
      {"word: the whole chain, the run not reset", [] { video_write_vram_word(0x1000, 0x2345); },
       "ending_word 1000 2345\ncredits_word 1000 2345\nvs_word 1000 2345\nword 2345\n"},
      {"colour upload from game memory", [] { video_upload_cgram(0x180, 0x7E0500, 32); },
       "reset_word_run\ncgram 80 7E0500 20\n"},
      {"single colour", [] { video_set_color(5, 0x7FFF); }, "reset_word_run\n"},
      {"source note", [] { video_note_source(0x96EE52, 0x4000); }, "reset_word_run\nsource 96EE52\n"},
      {"HUD run keeps the word run", [] { video_note_hud_run(3, 0x5800); }, "hud_run 3 5800\n"},
      {"VS panels", [] { video_note_vs_panels(0x7000, 0x7F0000); }, "reset_word_run\nvs_panels 7F0000\n"},
      {"object upload keeps the word run", [] { video_upload_oam(0, 0x810900, 544); }, "oam 810900 220\n"},
      {"setting the address notes nothing", [] { video_set_vram_address(0x1234); }, ""},
  };
  for (const Case& c : cases) {
    asset_hooks_log(true);
    c.call();
    EXPECT_EQ(asset_hooks_text(), c.log) << c.name;
  }
}

// A nonzero answer stops the chain and, for an upload, becomes the return value. The position note
// is asked before the plain one, so its 7 wins; once it answers 0, the 3 of the second note comes
// through.
TEST_F(VideoEvents, NoteAnswersEndTheChains) {
  asset_hooks_set_result(k_note_upload_at, 7);
  EXPECT_EQ(video_upload_vram(0x4000, 0x7F0000, 16), 7);
  asset_hooks_set_result(k_note_upload_at, 0);
  asset_hooks_set_result(k_note_upload, 3);
  EXPECT_EQ(video_upload_vram(0x4000, 0x7F0000, 16), 3);
  // The credits note takes the word, so vs_word and word must be missing from the log.
  asset_hooks_set_result(k_note_credits_word, 1);
  asset_hooks_log(true);
  video_write_vram_word(0x2000, 0x0042);
  EXPECT_EQ(asset_hooks_text(), "ending_word 2000 42\ncredits_word 2000 42\n");
}

// The address has to be set anew before each call, otherwise the second and third would pass on
// what the first one forgot.
TEST_F(VideoEvents, EveryUploadForgetsTheAddress) {
  void (*const calls[])() = {[] { video_upload_vram(0, k_src, 2); }, [] { video_fill_vram(0, 0, 2); },
                             [] { video_write_vram_word(0, 0); }};
  for (auto call : calls) {
    video_set_vram_address(0x1000);
    call();
    EXPECT_EQ(g_vram_addr_known, 0);
  }
  // Right after being set the address is exact, so both ends of the range are equal. Only a stream
  // spreads them apart.
  video_set_vram_address(0x1000);
  EXPECT_EQ(g_vram_addr_known, 1);
  EXPECT_EQ(g_vram_lo, 0x1000u);
  EXPECT_EQ(g_vram_hi, 0x1000u);
}

}  // namespace

/*
 * Tests the palette store and the tag it keeps for each colour, which tells what block the colour
 * came from. The fixture swaps in a cartridge image whose catalogue blocks hold words built from
 * their own tag and position, so a colour read back shows both its block and its place in it.
 * Tests load blocks or set single colours, then read colour and tag. An address and size that
 * match no catalogue row must end the process.
 */
#include "video/palette.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cartridge/rom.h"
#include "host/game_memory.h"
#include "video/video_events.h"

namespace {

// A cartridge image of our own with every catalogue block filled with its own words.
class Palette : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_rom_ = g_rom;
    image_.assign(k_rom_size, 0);
    for (const PaletteBlock& b : g_palette_catalogue)
      for (uint32_t i = 0; i < b.bytes / 2; i++) put_word(b.address + 2 * i, word_of(b.tag, i));
    // The global borrows the vector's storage, so the image must not be resized before TearDown
    // puts the saved pointer back.
    g_rom = image_.data();
    // Zeroed tables let the tests read a tag of 0 as a colour no load has touched.
    std::memset(g_palette, 0, sizeof g_palette);
    std::memset(g_palette_source, 0, sizeof g_palette_source);
  }
  void TearDown() override { g_rom = saved_rom_; }

  // The tag sits above ten bits of index: tag 13, word 2 is 0x3402.
  static uint16_t word_of(uint32_t tag, uint32_t i) { return uint16_t(tag << 10 | i); }
  void put_word(uint32_t address, uint16_t w) {
    image_[rom_bus_offset(address)] = uint8_t(w);
    image_[rom_bus_offset(address + 1)] = uint8_t(w >> 8);
  }

  std::vector<uint8_t> image_;
  const uint8_t* saved_rom_ = nullptr;
};

TEST_F(Palette, CatalogueBlockStoresItsColoursAndTag) {
  palette_load(112, 0x93801E, 30);
  for (uint32_t k = 0; k < 15; k++) {
    EXPECT_EQ(palette_get(112 + k), word_of(13, k)) << k;
    EXPECT_EQ(palette_source_of(112 + k), 13u) << k;
  }
  // 30 bytes are 15 colours, 112 to 126, so 127 must stay untouched.
  EXPECT_EQ(palette_source_of(127), 0u);
  EXPECT_EQ(palette_get(127), 0u);
}

TEST_F(Palette, EveryCatalogueRowIsRecognised) {
  for (const PaletteBlock& b : g_palette_catalogue) {
    palette_load(0, b.address, b.bytes);
    EXPECT_EQ(palette_source_of(0), b.tag) << b.description;
    EXPECT_EQ(palette_source_of(b.bytes / 2 - 1), b.tag) << b.description;
  }
}

TEST_F(Palette, UploadWrapsAtColour255) {
  palette_load(250, 0x8AF72A, 32);   // an ending block, tag 15
  // Words 0-5 go to colours 250-255 and words 6-15 to colours 0-9, which makes 10 and 249 the
  // nearest colours outside the upload.
  for (uint32_t k = 0; k < 16; k++) {
    EXPECT_EQ(palette_get((250 + k) & 0xFF), word_of(15, k)) << k;
    EXPECT_EQ(palette_source_of((250 + k) & 0xFF), 15u) << k;
  }
  EXPECT_EQ(palette_source_of(10), 0u);
  EXPECT_EQ(palette_source_of(249), 0u);
}

TEST_F(Palette, GameMemorySourcesAreNotRecorded) {
  for (uint32_t source : {0x000500u, 0x810500u, 0x7E0500u, 0x7F8000u}) {
    ram_wr16(0x0500, 0x1234);
    palette_load(0, source, 512);
    EXPECT_EQ(palette_get(0), 0u) << std::hex << source;
    EXPECT_EQ(palette_source_of(0), 0u) << std::hex << source;
  }
}

TEST_F(Palette, SingleColoursAndIndexWrap) {
  palette_set(0x105, 0x7C00);
  EXPECT_EQ(palette_get(5), 0x7C00u);
  EXPECT_EQ(palette_get(0x305), 0x7C00u);
  EXPECT_EQ(palette_source_of(0x205), k_palette_single);
  // Through the recorded call as well.
  video_set_color(6, 0x03E0);
  EXPECT_EQ(palette_get(6), 0x03E0u);
  EXPECT_EQ(palette_source_of(6), k_palette_single);
}

TEST_F(Palette, UnknownBlockIsFatalOnTheUsaRelease) {
  // The car colours' address with 32 bytes is not in the catalogue, nor is any address
  // that no row names.
  EXPECT_EXIT(palette_load(112, 0x93801E, 32), testing::ExitedWithCode(1),
              "FATAL \\(frame [0-9]+\\): unknown palette block \\$93:801E at colour 112");
  // The message gives the wrapped index: 0x1C0 & 0xFF is 192. The exit happens in a child process,
  // so the test run goes on.
  EXPECT_EXIT(video_upload_cgram(0x1C0, 0x8AC65A, 512), testing::ExitedWithCode(1),
              "unknown palette block \\$8A:C65A at colour 192");
}

}  // namespace

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cartridge/rom.h"
#include "game/title_ram.h"
#include "host/game_memory.h"
#include "screens/intro_screen.h"
#include "screens/present.h"
#include "screens/screen_brightness.h"
#include "screens/title_screen.h"
#include "support/cartridge_fixture.h"
#include "video/asset_hooks.h"
#include "video/assets.h"
#include "video/convert.h"
#include "video/palette.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Picture = std::vector<uint32_t>;

std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::strchr("\\^$.|?*+()[]{}", c)) out += '\\';
    out += c;
  }
  return out;
}
std::string fatal(const std::string& message) { return "FATAL \\(frame [0-9]+\\): " + escaped(message); }

void put_word(uint32_t index, uint16_t v) { ram_wr16(index, v); }

// 4bpp planar tiles whose every pixel has one colour.
Bytes solid_tiles(size_t count, size_t first, uint8_t colour) {
  Bytes out(count * 32, 0);
  for (int r = 0; r < 8; r++)
    for (int plane = 0; plane < 4; plane++)
      if (colour & (1 << plane)) out[first * 32 + (plane / 2) * 16 + 2 * size_t(r) + (plane & 1)] = 0xFF;
  return out;
}

// Game memory and captured blocks set up as the title's refresh leaves them: an identity
// plane with both scrolls giving H = V = 0, a sky of one colour a line, no horizon band
// and no sprites on screen.
class RendererTest : public CartridgeTest {
 protected:
  void SetUp() override {
    CartridgeTest::SetUp();
    saved_release_ = g_rom_release;
    g_rom_release = k_release_usa;
    asset_hooks_log(false);
    assets_init();
  }
  void TearDown() override {
    g_rom_release = saved_release_;
    CartridgeTest::TearDown();
  }

  // A block the test makes, in place of the catalogue's.
  void use_block(int row, Bytes bytes) {
    blocks_[row] = std::move(bytes);
    g_assets[row].data = blocks_[row].data();
    g_assets[row].size = uint32_t(blocks_[row].size());
    g_assets[row].generation++;
  }

  static void hide_sprites() {
    for (uint32_t s = 0; s < 128; s++) ram_wr8(0x0900 + 4 * s + 1, 0xF0);
  }
  static void put_sprite(int s, int x, int y, int tile, uint8_t attr, bool large = false) {
    uint32_t e = 0x0900 + 4 * uint32_t(s);
    ram_wr8(e, uint8_t(x));
    ram_wr8(e + 1, uint8_t(y));
    ram_wr8(e + 2, uint8_t(tile));
    ram_wr8(e + 3, uint8_t(attr | (tile >> 8)));
    uint32_t h = 0x0B00 + uint32_t(s) / 4;
    uint8_t bits = uint8_t(((x >> 8) & 1) | (large ? 2 : 0));
    ram_wr8(h, uint8_t((ram_rd8(h) & ~(3 << (2 * (s & 3)))) | bits << (2 * (s & 3))));
  }
  static void set_brightness(uint8_t byte) { ram_wr8(0x019B, byte); }

  Picture draw_title() {
    Picture p(k_picture_pixels, 0);
    title_screen_draw(p.data());
    return p;
  }
  Picture draw_intro() {
    Picture p(k_picture_pixels, 0);
    intro_screen_draw(p.data());
    return p;
  }

  Bytes blocks_[k_asset_count];
  uint32_t saved_release_ = 0;
};

class TitleRenderer : public RendererTest {
 protected:
  void SetUp() override {
    RendererTest::SetUp();
    // Tile 0 shows its column (colours 1-8) everywhere; tile 1, at map row 8, column 16
    // (map pixels 128-135, 64-71), numbers its pixels, with a see-through pixel at (3, 3).
    Bytes tiles(4608, 0);
    for (int i = 0; i < 64; i++) tiles[size_t(i)] = uint8_t(1 + (i & 7));
    for (int i = 0; i < 64; i++) tiles[64 + size_t(i)] = uint8_t(1 + i % 15);
    tiles[64 + 3 * 8 + 3] = 0;
    use_block(TITLE_M7_TILES_A, tiles);
    use_block(TITLE_M7_TILES_B, Bytes(1728, 0));
    Bytes map(90, 0);
    map[2 * 15 + 8] = 1;
    use_block(TITLE_M7_MAP, map);
    use_block(TITLE_OBJ_0, solid_tiles(146, 1, 1));
    use_block(TITLE_OBJ_1, Bytes(1984, 0));
    use_block(TITLE_OBJ_2, Bytes(2688, 0));
    use_block(TITLE_OBJ_3, Bytes(2048, 0));
    for (uint32_t i = 0; i < 15; i++) put_word(0x8114 + 2 * i, m7_colour(i + 1));
    put_word(0x81E2 + 2, 0x001F);
    put_word(0x8202 + 2, 0x03E0);
    put_word(0x8132 + 2, 0x7C00);
    // The sky: P = $2000, a colour a line.
    put_ram(0x2C00, {0xFF, 0x00, 0x20, 0xFF, 0x00, 0x22, 0x00});
    for (uint32_t line = 0; line < 224; line++) {
      uint32_t at = line < 127 ? 0x2000 + 4 * line : 0x2200 + 4 * (line - 127);
      put_word(at, 0);
      put_word(at + 2, sky_colour(line));
    }
    set_scrolls(128, 64, 0, 0);
    set_matrix(256, 0, 0, 256);
    set_brightness(0x0F);
    hide_sprites();
    put_word(0x1536, 0);
    put_rom(0x8A9351, {0});
  }

  static uint16_t m7_colour(uint32_t i) { return uint16_t(i | i << 5 | (15 - i) << 10); }
  static uint16_t sky_colour(uint32_t line) { return uint16_t((line & 31) << 5 | (line >> 5) << 10 | 0x0001); }
  static void scroll_list(uint32_t at, uint16_t v, uint16_t w) {
    put_ram(at, {1, uint8_t(v), uint8_t(v >> 8), 0x7F, uint8_t(v), uint8_t(v >> 8), 0x28, uint8_t(v),
                 uint8_t(v >> 8), 1, uint8_t(w), uint8_t(w >> 8), 0});
  }
  static void set_scrolls(uint16_t h, uint16_t v, uint16_t hw, uint16_t vw) {
    scroll_list(0x0D20, h, hw);
    scroll_list(0x0D00, v, vw);
  }
  static void set_matrix(int16_t a, int16_t b, int16_t c, int16_t d) {
    put_word(0x0114, uint16_t(a));
    put_word(0x0116, uint16_t(b));
    put_word(0x0118, uint16_t(c));
    put_word(0x011A, uint16_t(d));
  }
  static uint32_t at(int x, int y) { return uint32_t(y) * k_picture_width + uint32_t(x); }
};

TEST(ScreenBrightness, FactorsScaleEachChannelByTheLevel) {
  EXPECT_EQ(screen_brightness_factor(5), 21845u);
  EXPECT_EQ(screen_brightness_factor(1), 4369u);
  EXPECT_EQ(screen_brightness_factor(15), 65536u);
  EXPECT_EQ(screen_brightness_scale(0xFF80FF10u, 21845u),
            0xFF000000u | (0x80u * 21845 >> 16) << 16 | (0xFFu * 21845 >> 16) << 8 | (0x10u * 21845 >> 16));
}

TEST_F(TitleRenderer, BrightnessBlanksScalesOrStops) {
  Picture full = draw_title();
  set_brightness(0x8F);
  for (uint32_t pixel : draw_title()) ASSERT_EQ(pixel, 0xFF000000u);
  set_brightness(0x00);
  EXPECT_EQ(draw_title()[1000], 0xFF000000u);
  set_brightness(0x05);
  Picture dim = draw_title();
  for (size_t i = 0; i < full.size(); i += 97) ASSERT_EQ(dim[i], screen_brightness_scale(full[i], 21845)) << i;
  set_brightness(0x15);
  EXPECT_EXIT(draw_title(), testing::ExitedWithCode(1), fatal("title: unexpected brightness byte 0x15"));
}

TEST_F(TitleRenderer, AnIdentityPlaneShowsMapPixel128PlusXAnd65PlusY) {
  Picture p = draw_title();
  // Screen (x, y) is map pixel (128 + x, 65 + y): tile 1's pixel (1 + y, x) for x 0-7
  // and y 0-6; its see-through pixel shows the sky of its line.
  for (int y = 0; y < 7; y++)
    for (int x = 0; x < 8; x++) {
      int i = (1 + y) * 8 + x;
      uint32_t want = i == 3 * 8 + 3 ? convert_color(sky_colour(uint32_t(y))) : convert_color(m7_colour(uint32_t(1 + i % 15)));
      EXPECT_EQ(p[at(x, y)], want) << x << "," << y;
    }
  // Tile 0 elsewhere: its column's colour.
  EXPECT_EQ(p[at(10, 100)], convert_color(m7_colour(1 + (138 & 7))));
  // Lines 168 on (no horizon band for this track) show the sky, the second half of the
  // sky list from line 127.
  EXPECT_EQ(p[at(5, 200)], convert_color(sky_colour(200)));
}

TEST_F(TitleRenderer, ScrollsAreThirteenBitsClippedToTen) {
  Picture plain = draw_title();
  set_scrolls(0xE080, 0xE040, 0, 0);   // bits 13-15 are not the console's
  EXPECT_EQ(draw_title(), plain);
  set_scrolls(128 + 1024, 64 + 1024, 0, 0);   // 1024 more wraps to the same place
  EXPECT_EQ(draw_title(), plain);
  set_scrolls(136, 64, 0, 0);   // 8 pixels right: tile 1 now starts at screen column -8
  EXPECT_EQ(draw_title()[at(0, 2)], convert_color(m7_colour(1 + (128 + 8) % 8)));
}

TEST_F(TitleRenderer, ANegativePlanePositionFloors) {
  // a = 200 with H = -200: X = $8000 - 40000 = -7232 at x = 0, pixel floor(-28.25) = -29,
  // column 3 of its tile.
  set_matrix(200, 0, 0, 256);
  set_scrolls(uint16_t(-72) & 0x1FFF, 64, 0, 0);
  EXPECT_EQ(draw_title()[at(0, 100)], convert_color(m7_colour(1 + 3)));
}

TEST_F(TitleRenderer, SpritesBehindThePlaneShowOnlyThroughIt) {
  set_matrix(256, 0, 0, 256);
  put_sprite(0, 0, 0, 1, 0x00);    // priority 0, covering tile 1's see-through pixel
  put_sprite(1, 16, 10, 1, 0x30 | 0x02);   // priority 3, palette 1
  Picture p = draw_title();
  EXPECT_EQ(p[at(3, 2)], convert_color(0x001F));
  EXPECT_EQ(p[at(2, 2)], convert_color(m7_colour(1 + (3 * 8 + 2) % 15)));
  EXPECT_EQ(p[at(20, 12)], convert_color(0x03E0));
  put_sprite(2, 40, 40, 1, 0x06);   // palette 3
  EXPECT_EXIT(draw_title(), testing::ExitedWithCode(1), fatal("title: unexpected OBJ palette 3 on sprite 2"));
}

struct LayoutCase {
  const char* name;
  uint32_t at;
  Bytes bytes;
  const char* message;
};

TEST_F(TitleRenderer, TablesOfAnotherLayoutStop) {
  const LayoutCase cases[] = {
      {"sky count", 0x2C00, {0x7F}, "title: unexpected sky gradient HDMA table at $7E:2C00"},
      {"sky pointer not a record", 0x2C01, {0x02, 0x20, 0xFF, 0x02, 0x22}, "title: unexpected sky gradient HDMA table at $7E:2C00"},
      {"sky pointer too high", 0x2C01, {0x04, 0x28, 0xFF, 0x04, 0x2A}, "title: unexpected sky gradient HDMA table at $7E:2C00"},
      {"sky colour address", 0x2000 + 4 * 9, {0x01}, "title: unexpected CGADD in sky gradient table"},
      {"vertical counts", 0x0D03, {0x7E}, "title: unexpected M7VOFS HDMA table layout at $0D00"},
      {"horizontal end", 0x0D2C, {0x01}, "title: unexpected M7HOFS HDMA table layout at $0D20"},
      {"horizontal value", 0x0D27, {0x81}, "title: non-uniform M7HOFS scroll across Mode 7 lines"},
      {"anim tile", 0x8000, {99}, "title: Mode 7 anim tile index out of range"},
  };
  for (const LayoutCase& c : cases) {
    std::vector<uint8_t> saved = ram(c.at, c.bytes.size());
    put_ram(c.at, c.bytes);
    if (c.at == 0x8000) {
      put_word(0x0142, 2);
      put_word(0x0140, 2);
    }
    EXPECT_EXIT(draw_title(), testing::ExitedWithCode(1), fatal(c.message)) << c.name;
    put_ram(c.at, saved);
  }
}

TEST_F(TitleRenderer, BlocksAndSpritesOutsideTheirMeasuredRangesStop) {
  EXPECT_EXIT(
      {
        use_block(TITLE_M7_MAP, Bytes(89, 0));
        draw_title();
      },
      testing::ExitedWithCode(1), fatal("title: unexpected TITLE_M7_MAP size"));
  EXPECT_EXIT(
      {
        use_block(TITLE_OBJ_2, Bytes(2656, 0));
        draw_title();
      },
      testing::ExitedWithCode(1), fatal("title: unexpected TITLE_OBJ_2 size"));
  EXPECT_EXIT(
      {
        Bytes map(90, 0);
        map[89] = 99;
        use_block(TITLE_M7_MAP, map);
        draw_title();
      },
      testing::ExitedWithCode(1), fatal("title: Mode 7 base tile index out of range"));
  EXPECT_EXIT(
      {
        Bytes tiles(blocks_[TITLE_M7_TILES_A]);
        tiles[64 + 8 + 5] = 16;   // row 1 of tile 1: on screen line 0
        use_block(TITLE_M7_TILES_A, tiles);
        draw_title();
      },
      testing::ExitedWithCode(1), fatal("title: Mode 7 colour index out of measured range (1..15)"));
  EXPECT_EXIT(
      {
        put_sprite(7, 10, 10, 150, 0x00);
        draw_title();
      },
      testing::ExitedWithCode(1), fatal("title: OBJ tile 150 outside measured ranges"));
  // A large sprite reaches tiles 16 and 17 past its own: 145 is in range, 161 is too,
  // but 146 and 162 are not.
  EXPECT_EXIT(
      {
        put_sprite(7, 10, 10, 145, 0x00, true);
        draw_title();
      },
      testing::ExitedWithCode(1), fatal("title: OBJ tile 146 outside measured ranges"));
}

TEST_F(TitleRenderer, AnimatedTilesReplaceTheirRowsByTheCounters) {
  for (uint32_t i = 0; i < 15; i++) ram_wr8(0x8000 + 2 * i, 1);   // the table with bit 1 of $0140 set
  put_word(0x0142, 2);
  put_word(0x0140, 2);
  // Map row 9, column 22 is map pixel (176, 72): screen (48, 8) is its pixel (1, 0).
  EXPECT_EQ(draw_title()[at(48, 8)], convert_color(m7_colour(1 + 8)));
  put_word(0x0140, 0);   // the table at $801E, all tile 0
  EXPECT_EQ(draw_title()[at(48, 8)], convert_color(m7_colour(1)));
}

TEST_F(TitleRenderer, TheHdPlaneAtTwiceGivesThePlainPictureAtEvenPixels) {
  set_matrix(230, 70, -70, 230);
  set_scrolls(300, 20, 0, 0);
  put_sprite(0, 100, 50, 1, 0x00, true);
  put_sprite(1, 130, 90, 1, 0x22, true);
  put_sprite(2, 60, 180, 1, 0x00);
  set_brightness(0x0B);
  Picture p = draw_title();
  std::vector<uint32_t> hd(size_t(9) * k_picture_pixels);
  // At 2 the division is a shift, at 3 a division that floors.
  for (int k : {2, 3}) {
    ASSERT_EQ(title_screen_draw_hd(p.data(), hd.data(), k), 1);
    size_t differ = 0, finer = 0;
    for (int y = 0; y < k_picture_height; y++)
      for (int x = 0; x < k_picture_width; x++) {
        size_t row = size_t(k * y) * size_t(256 * k);
        differ += hd[row + size_t(k * x)] != p[at(x, y)];
        finer += hd[row + size_t(k * x + 1)] != p[at(x, y)];
      }
    EXPECT_EQ(differ, 0u) << k;
    EXPECT_GT(finer, 0u) << k;   // between the plain pixels the plane is sampled anew
  }
  EXPECT_EQ(title_screen_draw_hd(p.data(), hd.data(), 1), 0);
  set_brightness(0x80);
  draw_title();
  EXPECT_EQ(title_screen_draw_hd(p.data(), hd.data(), 2), 0);
}

TEST_F(TitleRenderer, TheHorizonBandDrawsTheCapturedTilesAndWaitsForThem) {
  put_rom(0x8A9351, {0x02});
  EXPECT_EXIT(draw_title(), testing::ExitedWithCode(1), fatal("title: the horizon drawn before the game sent it"));
  // The capture of the title's load: tiles, the map's two pieces and the colours.
  put_word(0x0008, 0xFBD1);
  Bytes tiles = solid_tiles(2, 1, 3);
  put_ram(0x12000, tiles);
  video_upload_vram(k_title_horizon_tile_vram, 0x7F2000, uint32_t(tiles.size()));
  Bytes piece(512, 0);
  for (size_t i = 0; i < 256; i++) {
    piece[2 * i] = uint8_t((766 + 1) & 0xFF);
    piece[2 * i + 1] = uint8_t(((766 + 1) >> 8) | 0x3C);
  }
  put_ram(0x12100, piece);
  video_upload_vram(k_title_horizon_map_vram + 20 * 32, 0x7F2100, 512);
  video_upload_vram(k_title_horizon_map_vram + 28 * 32, 0x7F2100, 512);
  for (uint32_t i = 0; i < 16; i++) put_word(0x2400 + 2 * i, uint16_t(0x0100 + i));
  video_upload_cgram(k_title_horizon_colour_first, 0x7E2400, 32);
  EXPECT_EQ(assets_title_horizon()->pieces, 3u);
  // Row 20 at vertical position w + 169: w = -9 puts line 168 on it.
  set_scrolls(128, 64, 0, uint16_t(20 * 8 - 169));
  EXPECT_EQ(draw_title()[at(7, 170)], convert_color(0x0103));
  EXPECT_EXIT(video_upload_vram(k_title_horizon_tile_vram, 0x7F2000, 8194), testing::ExitedWithCode(1),
              fatal("title: the horizon's tiles larger than measured"));
}

TEST_F(TitleRenderer, IsActiveWithItsRoutineAndItsObjectsSent) {
  EXPECT_FALSE(title_screen_active());
  put_word(0x0008, 0xFBD1);
  EXPECT_FALSE(title_screen_active());
  g_title_objs_loaded = 7;
  EXPECT_TRUE(title_screen_active());
}

// The intro with its blocks in their slots: tile 1 numbers its pixels (1-64) and fills
// the picture map's 8 x 10 block (map pixels 88-167 across, 80-143 down); the colour
// buffer gives colour i the word i.
class IntroRenderer : public RendererTest {
 protected:
  void SetUp() override {
    RendererTest::SetUp();
    Bytes tiles(4800, 0);
    for (int i = 0; i < 64; i++) tiles[64 + size_t(i)] = uint8_t(1 + i);
    use_block(INTRO_M7_DRAWINGS, tiles);
    Bytes map(160, 0);
    for (size_t i = 0; i < 80; i++) map[2 * i] = 1;
    use_block(INTRO_M7_MAP, map);
    use_block(INTRO_TEXT_DRAWINGS, solid_tiles(304, 1, 5));
    use_block(RESULTS_STARS_DRAWINGS, solid_tiles(15, 0, 2));
    g_current[0] = INTRO_M7_DRAWINGS;
    g_current[1] = INTRO_M7_MAP;
    g_current[2] = INTRO_TEXT_DRAWINGS;
    g_current[5] = RESULTS_STARS_DRAWINGS;
    for (uint32_t i = 0; i < 256; i++) put_word(0x0500 + 2 * i, uint16_t(i));
    palette_set(0, 0x7FFF);
    for (uint32_t i = 0; i < 32 * 32; i++) put_word(0x10000 + 2 * i, 0x0800);
    set_brightness(0x0F);
    hide_sprites();
    put_word(0x017A, 256);
    put_rom(0x81D74C, {0xFF, 0xFF});   // the band's offset: the word + 1 is 0
  }
  static uint32_t at(int x, int y) { return uint32_t(y) * k_picture_width + uint32_t(x); }
  static uint32_t colour(uint32_t i) { return convert_color(uint16_t(i)); }
};

TEST_F(IntroRenderer, IsActiveWhileThePhaseIsAtMost32WithItsFourBlocks) {
  EXPECT_TRUE(intro_screen_active());
  put_word(0x013E, 33);
  EXPECT_FALSE(intro_screen_active());
  put_word(0x013E, 32);
  g_current[5] = -1;
  EXPECT_FALSE(intro_screen_active());
}

TEST_F(IntroRenderer, TheZoomCentresOnTheWordsOfPhasesZeroAndFour) {
  // Phase 0 with h = 32, g = 40: line y is picture row 80 + y, column x picture column
  // 88 + x, tile 1's pixels from the top-left corner.
  ram_wr8(0x013B, 32);
  ram_wr8(0x013D, 40);
  Picture p = draw_intro();
  EXPECT_EQ(p[at(0, 0)], colour(1));
  EXPECT_EQ(p[at(5, 3)], colour(1 + 3 * 8 + 5));
  EXPECT_EQ(p[at(100, 100)], convert_color(0x7FFF));   // outside the picture: colour 0
  EXPECT_EQ(p[at(100, 200)], 0xFF000000u);            // the band's backdrop
  // Half the step: two screen pixels a picture pixel.
  put_word(0x017A, 128);
  p = draw_intro();
  // Line 5 is picture row 112 + floor(-13.5) = 98, column 3 picture column 128 +
  // floor(-18.5) = 109: tile 1's pixel (2, 5).
  EXPECT_EQ(p[at(3, 5)], colour(1 + 2 * 8 + 5));
}

TEST_F(IntroRenderer, WindowsHideThePictureInsideExactlyOne) {
  // Phase 1: the picture shows at columns 152-231 of lines 0-31.
  put_word(0x013E, 1);
  put_ram(0x0D00, {100, 160, 200, 84, 160, 200, 0});
  put_ram(0x0D40, {0});
  Picture p = draw_intro();
  EXPECT_EQ(p[at(155, 4)], colour(1 + 4 * 8 + 3));
  EXPECT_EQ(p[at(170, 4)], convert_color(0x7FFF));
  EXPECT_EQ(p[at(205, 4)], colour(1 + 4 * 8 + 5));
  put_word(0x0136, 0x0100);   // the other pair: both empty, everything shows
  put_ram(0x0E00, {0});
  put_ram(0x0E40, {0});
  EXPECT_EQ(draw_intro()[at(170, 4)], colour(1 + 4 * 8 + 2));
  put_word(0x0136, 0x0040);
  EXPECT_EXIT(draw_intro(), testing::ExitedWithCode(1), fatal("intro: unexpected HDMA window buffer offset"));
}

TEST_F(IntroRenderer, WindowListsDecodeToEdgesForEachLine) {
  uint8_t left[184], right[184];
  put_ram(0x0D00, {5, 10, 20, 0});
  decode_hdma_window(0x0D00, left, right);
  for (int y = 0; y < 184; y++) ASSERT_TRUE(left[y] == 10 && right[y] == 20) << y;
  put_ram(0x0D00, {0});
  decode_hdma_window(0x0D00, left, right);
  EXPECT_TRUE(left[0] == 255 && right[0] == 0 && left[183] == 255 && right[183] == 0);
  put_ram(0x0D00, {2, 1, 2, 3, 4, 5, 0});
  decode_hdma_window(0x0D00, left, right);
  EXPECT_TRUE(left[1] == 1 && left[2] == 4 && right[4] == 5 && right[183] == 5);
  put_ram(0x0D00, {0x85, 10, 20, 0});
  EXPECT_EXIT(decode_hdma_window(0x0D00, left, right), testing::ExitedWithCode(1),
              fatal("intro: unexpected repeat HDMA window entry"));
  // 21 entries and their end fill 64 bytes; a 22nd entry runs past them.
  Bytes long_list;
  for (int i = 0; i < 22; i++) long_list.insert(long_list.end(), {1, 0, 0});
  long_list.push_back(0);
  put_ram(0x0D00, long_list);
  EXPECT_EXIT(decode_hdma_window(0x0D00, left, right), testing::ExitedWithCode(1),
              fatal("intro: HDMA window table overflow"));
  long_list.erase(long_list.begin(), long_list.begin() + 3);
  put_ram(0x0D00, long_list);
  decode_hdma_window(0x0D00, left, right);
  EXPECT_EQ(left[183], 0);
}

TEST_F(IntroRenderer, TheTitlesColoursComeInAtSubPhase18OfPhase29) {
  uint32_t palette[256];
  put_word(0x013E, 29);
  put_word(0x0142, 17);
  intro_screen_palette(palette);
  EXPECT_EQ(palette[1], colour(1));
  EXPECT_EQ(palette[96], colour(96));
  put_word(0x0142, 18);
  intro_screen_palette(palette);
  EXPECT_EQ(palette[1], convert_color(rom_word(0x8984F2)));
  EXPECT_EQ(palette[16], convert_color(rom_word(0x8984F2 + 30)));
  EXPECT_EQ(palette[96], colour(0));
  EXPECT_EQ(palette[111], colour(15));
  EXPECT_EQ(palette[17], colour(17));
  put_word(0x013E, 30);
  put_word(0x0142, 0);
  intro_screen_palette(palette);
  EXPECT_EQ(palette[96], colour(0));
}

TEST_F(IntroRenderer, TheTextBandAndTheStars) {
  // Text at map row 23 (lines 184-191 with the band offset 0, on a release that keeps
  // the cartridge's word): tile 1 of colour 5, palette 2.
  put_word(0x10000 + 23 * 64 + 2 * 3, 0x0801);
  put_sprite(0, 40, 188, 320, 0x00);
  Picture p = draw_intro();
  EXPECT_EQ(p[at(3 * 8 + 2, 186)], colour(2 * 16 + 5));
  EXPECT_EQ(p[at(41, 189)], colour(128 + 2));
  put_word(0x10000 + 23 * 64 + 2 * 4, 0x0401);   // palette 1
  EXPECT_EXIT(draw_intro(), testing::ExitedWithCode(1), fatal("intro: unexpected text entry 0x0401"));
  put_word(0x10000 + 23 * 64 + 2 * 4, 0x0800);
  put_sprite(3, 40, 100, 320, 0x02);
  EXPECT_EXIT(draw_intro(), testing::ExitedWithCode(1),
              fatal("intro: unexpected OAM sprite 3 (tile 320 attr 0x03 hi 0)"));
}

TEST_F(IntroRenderer, TheHdZoomAtTwiceGivesThePlainPictureAtEvenPixels) {
  ram_wr8(0x013B, 20);
  ram_wr8(0x013D, 30);
  put_word(0x017A, 200);
  put_sprite(0, 5, 5, 320, 0x00);
  set_brightness(0x09);
  Picture p = draw_intro();
  std::vector<uint32_t> hd(size_t(9) * k_picture_pixels);
  for (int k : {2, 3}) {
    ASSERT_EQ(intro_screen_draw_hd(p.data(), hd.data(), k), 1);
    size_t differ = 0, finer = 0;
    for (int y = 0; y < k_picture_height; y++)
      for (int x = 0; x < k_picture_width; x++) {
        size_t row = size_t(k * y) * size_t(256 * k);
        differ += hd[row + size_t(k * x)] != p[at(x, y)];
        finer += hd[row + size_t(k * x + 1)] != p[at(x, y)];
      }
    EXPECT_EQ(differ, 0u) << k;
    EXPECT_GT(finer, 0u) << k;
  }
  // The title of phases 7 on has no HD picture.
  put_word(0x013E, 7);
  put_ram(title_ram::k_curve_window_1, {0});
  put_ram(title_ram::k_curve_window_2, {0});
  p = draw_intro();
  EXPECT_EQ(intro_screen_draw_hd(p.data(), hd.data(), 2), 0);
}

TEST_F(IntroRenderer, ThePiecesTheGameSendsAreRecordedWhereTheyLand) {
  put_ram(0x3040, solid_tiles(2, 1, 4));
  video_upload_vram(0, 0x7E3040, 1556);
  EXPECT_TRUE(assets_intro_piece_sent(2));
  EXPECT_FALSE(assets_intro_piece_sent(3));
  // Phase 7 on: BG2 from the text map, tile 1 in colour 4, palette 3.
  put_word(0x013E, 8);
  put_ram(title_ram::k_curve_window_1, {0});
  put_ram(title_ram::k_curve_window_2, {0});
  put_word(0x10000 + 2 * 2, 0x0C01);
  Picture p = draw_intro();
  EXPECT_EQ(p[at(17, 3)], colour(3 * 16 + 4));
  put_word(0x10000 + 2 * 2, 0x0C00 | 778);
  EXPECT_EXIT(draw_intro(), testing::ExitedWithCode(1), fatal("intro: BG2 tile 778 outside measured ranges (0..777)"));
  put_word(0x10000 + 2 * 2, 0x0C01);
  put_ram(title_ram::k_curve_window_1, {0x01, 0, 0, 0});
  EXPECT_EXIT(draw_intro(), testing::ExitedWithCode(1), fatal("intro: unexpected non-repeat curved HDMA window entry"));
}

}  // namespace

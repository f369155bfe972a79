/*
 * Draws the game's menu screens from made-up tiles, maps, tables and objects, and compares chosen
 * pixels with colours worked out from the same patterns. The fixture builds a state the options
 * screen accepts; a test then picks a screen's slots, alters some game memory or swaps a block,
 * and draws. The asset table points into buffers the fixture owns. Input the renderer refuses ends
 * the process with a message, so those cases run as death tests in a child process: changes made
 * inside the statement are lost with the child, while changes made before it stay and must be
 * undone.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cartridge/rom.h"
#include "game/shared_ram.h"
#include "host/game_memory.h"
#include "screens/menu_screen.h"
#include "screens/menu_screen_ram.h"
#include "screens/present.h"
#include "screens/screen_brightness.h"
#include "screens/screens.h"
#include "support/cartridge_fixture.h"
#include "video/asset_hooks.h"
#include "video/assets.h"
#include "video/convert.h"
#include "video/palette.h"

namespace {

using namespace menu_screen_ram;
using Bytes = std::vector<uint8_t>;
using Picture = std::vector<uint32_t>;

// EXPECT_EXIT takes its message as a regular expression, so the brackets, dots and dollar signs of
// a plain message need a backslash to match themselves.
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::strchr("\\^$.|?*+()[]{}", c)) out += '\\';
    out += c;
  }
  return out;
}
// The frame number may be any digits. The pattern only has to occur somewhere in the error output,
// so a test can give just the start of a longer message.
std::string fatal(const std::string& message) { return "FATAL \\(frame [0-9]+\\): " + escaped(message); }

// A tile's pixel that differs along both axes, so a flip shows: colours 1-15.
uint8_t pattern(int px, int py) { return uint8_t(1 + (px + 3 * py) % 15); }

// Planar tiles of `bpp` bits (4 or 8) from one byte a pixel, 64 a tile.
Bytes planar(const std::vector<uint8_t>& pixels, int bpp) {
  // A 4-bit tile takes 32 bytes and an 8-bit one 64. Pixels after the last full group of 64 are
  // dropped.
  size_t tiles = pixels.size() / 64, tile_bytes = size_t(8 * bpp);
  Bytes out(tiles * tile_bytes, 0);
  // Planes are stored in pairs: 16 bytes for each pair, two bytes a row, the even plane first.
  // Plane 3 of row 2 is byte 16 + 4 + 1 = 21 of its tile. The leftmost pixel is the highest bit.
  for (size_t t = 0; t < tiles; t++)
    for (int py = 0; py < 8; py++)
      for (int px = 0; px < 8; px++)
        for (int plane = 0; plane < bpp; plane++)
          if (pixels[t * 64 + size_t(py * 8 + px)] >> plane & 1)
            out[t * tile_bytes + size_t(16 * (plane / 2) + 2 * py + (plane & 1))] |= uint8_t(0x80 >> px);
  return out;
}

// `count` tiles: tile 0 of colour 5 all over, tile 1 the pattern, the others tile t's
// colour 1 + t % 14.
std::vector<uint8_t> test_tiles(size_t count) {
  std::vector<uint8_t> pixels(count * 64);
  // No pixel here gets colour 0, the see-through one, so a drawn tile covers its whole square.
  // Tile 16 is colour 3 and tile 17 colour 4, which lets a test tell neighbouring tiles apart.
  for (size_t t = 0; t < count; t++)
    for (int i = 0; i < 64; i++)
      pixels[t * 64 + size_t(i)] = t == 0 ? 5 : t == 1 ? pattern(i & 7, i >> 3) : uint8_t(1 + t % 14);
  return pixels;
}

// The words are distinct for all 256 colours and stay within 15 bits: the last is 255 x 37 + 1 =
// 9436.
uint16_t colour_word(uint32_t i) { return uint16_t(i * 37 + 1); }
uint32_t colour(uint32_t i) { return convert_color(colour_word(i)); }

// A text entry with its priority bit: tile, palette.
uint16_t text_entry(uint32_t tile, uint32_t palette) { return uint16_t(0x2000 | palette << 10 | tile); }

// The menu screens' blocks and game memory as a menu's refresh leaves them: the
// background's tile 1 (pixels 1-64 in reading order) at the arrangement's first entry,
// every other entry the see-through tile 0; the text map blank; tables of eight bands
// with no offset and no glow; no objects; full brightness; colour i the word i x 37 + 1.
class MenuRenderer : public CartridgeTest {
 protected:
  void SetUp() override {
    CartridgeTest::SetUp();
    // Some tests switch to the European release, so the value found here is put back in TearDown.
    saved_release_ = g_rom_release;
    g_rom_release = k_release_usa;
    asset_hooks_log(false);
    assets_init();
    // 205 tiles of 64 bytes make the 13120 bytes the background block must have; one tile fewer is
    // refused.
    std::vector<uint8_t> bg(205 * 64, 0);
    for (int i = 0; i < 64; i++) bg[64 + size_t(i)] = uint8_t(1 + i);
    use_block(MENU_BG_DRAWINGS, planar(bg, 8));
    Bytes arrangement(1728, 0);
    // An entry is a word with its low byte first, so this one byte makes the first entry tile 1
    // with no other bits set.
    arrangement[0] = 1;
    use_block(MENU_BG_ARRANGEMENT, arrangement);
    use_block(TITLE_TEXT_DRAWINGS, planar(test_tiles(39), 4));
    use_block(PASSWORD_TEXT_DRAWINGS, planar(test_tiles(186), 4));
    use_block(MENU_TEXT_A, planar(test_tiles(64), 4));
    use_block(MENU_TEXT_B, planar(test_tiles(88), 4));
    use_block(TITLE_OBJ_DRAWINGS, planar(test_tiles(28), 4));
    Bytes cursor = planar(test_tiles(6), 4);
    // Six tiles are 192 bytes, but the cursor's block is two bytes longer, and 192 is refused as a
    // wrong size.
    cursor.resize(194, 0);
    use_block(MENU_CURSOR_DRAWINGS, cursor);
    for (uint32_t i = 0; i < 256; i++) palette_set(i, colour_word(i));
    // The slots alone do not make a menu: with another routine here menu_screen_active() answers
    // -1.
    shared_ram::nmi_sub_target = uint16_t(k_menu_refresh_routine);
    // The blank entry lacks the priority bit. It fills all 32 x 32 places of the map, so only what
    // a test puts there can show as text.
    for (uint32_t i = 0; i < 1024; i++) ram_wr16(k_text_map + 2 * i, 0x003D);
    put_tables(0, 0xE0);
    set_brightness(0x0F);
    show(3);
  }
  void TearDown() override {
    g_rom_release = saved_release_;
    CartridgeTest::TearDown();
  }

  // The asset row keeps a bare pointer, so the bytes are first moved into blocks_, which lives as
  // long as the fixture. The generation rises with each swap, even when the new block has the same
  // size as the old.
  void use_block(int row, Bytes bytes) {
    blocks_[row] = std::move(bytes);
    g_assets[row].data = blocks_[row].data();
    g_assets[row].size = uint32_t(blocks_[row].size());
    g_assets[row].generation++;
  }
  // The VS screen's row stands apart from the table, so index 6 must not be looked up there.
  static void show(int n) {
    const MenuScreenRow& row = n == 6 ? menu_screen_vs_row : menu_screen_table[n];
    for (int s = 0; s < 6; s++) g_current[s] = row.slots[s];
  }
  // The brightness byte is the high half of its word; the low half becomes zero.
  static void set_brightness(uint8_t byte) { shared_ram::screen_fade.brightness() = uint16_t(byte << 8); }
  // Both tables in their layout, every band with offset w and glow byte g.
  static void put_tables(uint16_t w, uint8_t g) {
    for (uint32_t k = 0; k < 8; k++) {
      ram_wr8(k_centring_table + 3 * k, k == 0 ? 0x4C : 24);
      ram_wr16(k_centring_table + 3 * k + 1, w);
      ram_wr8(k_glow_table + 2 * k, k == 0 ? 0x4C : 24);
      ram_wr8(k_glow_table + 2 * k + 1, g);
    }
    // A zero count ends each table, right after eight bands of three bytes and eight of two.
    ram_wr8(k_centring_table + 24, 0);
    ram_wr8(k_glow_table + 16, 0);
  }
  static void put_text(int column, int row, uint16_t entry) {
    ram_wr16(k_text_map + uint32_t(row) * 64 + 2 * uint32_t(column), entry);
  }
  // An object is spread over four word arrays that share the slot as index. A used word of 0 frees
  // the slot.
  static void put_object(int slot, uint16_t used, uint16_t x, uint16_t y, uint16_t attr) {
    ram_wr16(k_object_used + 2 * uint32_t(slot), used);
    ram_wr16(k_object_x + 2 * uint32_t(slot), x);
    ram_wr16(k_object_y + 2 * uint32_t(slot), y);
    ram_wr16(k_object_attr + 2 * uint32_t(slot), attr);
  }
  static Picture draw(int n) {
    Picture p(k_picture_pixels, 0);
    menu_screen_draw(n, p.data());
    return p;
  }
  static uint32_t at(int x, int y) { return uint32_t(y) * k_picture_width + uint32_t(x); }

  // Owns the bytes that g_assets points to, one buffer for each asset row.
  Bytes blocks_[k_asset_count];
  uint32_t saved_release_ = 0;
};

TEST_F(MenuRenderer, TheScreenIsKnownByItsRoutineItsSlotsAndTheRelease) {
  struct Case {
    const char* name;
    int32_t slots[6];
    uint32_t release;
    int want;
  };
  // A slot of -1 is empty. The same slots can mean different things by release: the card without
  // objects is screen 1 in Europe and no menu in the USA. Slot 5 must be empty for the options,
  // while the VS screen is known with it taken.
  const Case cases[] = {
      {"card", {0, 1, TITLE_TEXT_DRAWINGS, -1, TITLE_OBJ_DRAWINGS, -1}, k_release_usa, 0},
      {"card, Europe", {0, 1, TITLE_TEXT_DRAWINGS, -1, TITLE_OBJ_DRAWINGS, -1}, k_release_europe, 0},
      {"card without objects, Europe", {0, 1, TITLE_TEXT_DRAWINGS, -1, -1, -1}, k_release_europe, 1},
      {"card without objects, USA", {0, 1, TITLE_TEXT_DRAWINGS, -1, -1, -1}, k_release_usa, -1},
      {"password shown", {0, 1, -1, PASSWORD_TEXT_DRAWINGS, -1, -1}, k_release_usa, 2},
      {"options", {0, 1, MENU_TEXT_A, MENU_TEXT_B, MENU_CURSOR_DRAWINGS, -1}, k_release_usa, 3},
      {"options with slot 5 taken", {0, 1, MENU_TEXT_A, MENU_TEXT_B, MENU_CURSOR_DRAWINGS, RESULTS_STARS_DRAWINGS},
       k_release_usa, -1},
      {"qualify failed", {0, 1, MENU_TEXT_A, MENU_TEXT_B, -1, -1}, k_release_usa, 4},
      {"password entry", {0, 1, MENU_TEXT_A, PASSWORD_TEXT_DRAWINGS, MENU_CURSOR_DRAWINGS, -1}, k_release_usa, 5},
      {"vs", {VS_BG_DRAWINGS, VS_PANELS_ARRANGEMENT, MENU_TEXT_A, -1, MENU_CURSOR_DRAWINGS, -1}, k_release_usa, 6},
      {"vs with its large text",
       {VS_BG_DRAWINGS, VS_PANELS_ARRANGEMENT, MENU_TEXT_A, MENU_TEXT_B, MENU_CURSOR_DRAWINGS, 7}, k_release_usa, 6},
      {"vs with the password font",
       {VS_BG_DRAWINGS, VS_PANELS_ARRANGEMENT, MENU_TEXT_A, PASSWORD_TEXT_DRAWINGS, MENU_CURSOR_DRAWINGS, -1},
       k_release_usa, -1},
  };
  for (const Case& c : cases) {
    std::memcpy(g_current, c.slots, sizeof c.slots);
    g_rom_release = c.release;
    EXPECT_EQ(menu_screen_active(), c.want) << c.name;
  }
  // Case 5 is the options screen, so this index depends on the order of the table above. The
  // release is still the USA's from the last case, which leaves the routine as the only thing that
  // is wrong.
  std::memcpy(g_current, cases[5].slots, sizeof cases[5].slots);
  shared_ram::nmi_sub_target = 0xFBD1;   // the title's routine
  EXPECT_EQ(menu_screen_active(), -1);
  EXPECT_STREQ(menu_screen_name(1), "title_card");
  EXPECT_STREQ(menu_screen_name(6), "vs");
  EXPECT_STREQ(menu_screen_name(7), "none");
  EXPECT_EXIT(draw(7), testing::ExitedWithCode(1), fatal("menu_screen_draw: invalid screen index"));
}

TEST_F(MenuRenderer, TheBackgroundSitsAtTheRowsOriginAndColourZeroFillsTheRest) {
  for (int n : {3, 0}) {
    show(n);
    // The arrangement starts four pixels in from the left, and 64 lines down on the card. Tile 1
    // counts its colours from 1 to 64, so any shift or flip would show.
    int ox = 4, oy = n == 0 ? 64 : 0;
    Picture p = draw(n);
    for (int py = 0; py < 8; py++)
      for (int px = 0; px < 8; px++) ASSERT_EQ(p[at(ox + px, oy + py)], colour(uint32_t(1 + py * 8 + px))) << n;
    EXPECT_EQ(p[at(0, oy)], colour(0));
    EXPECT_EQ(p[at(100, 100)], colour(0));
  }
}

TEST_F(MenuRenderer, BandsMoveTheirTextLeftAndGlow) {
  // Band 0 (lines 0-75) glows by 5, band 1 (76-99) names the amount with its planes
  // clear, band 2 (100-123) moves left by 4.
  ram_wr8(k_glow_table + 1, 0xE5);
  // The top three bits choose the planes and the low bits the amount. 0xE5 adds 5 to all three
  // colour parts; 0x05 has the amount but no plane, so nothing is added.
  ram_wr8(k_glow_table + 3, 0x05);
  // Byte 7 is band 2's offset word: two bands of three bytes, then its line count.
  ram_wr16(k_centring_table + 7, 4);
  // The lowest colour part is 28, so a glow of 5 would give 33 and has to stop at 31; the others
  // go from 10 to 15 and from 0 to 5.
  palette_set(7 * 16 + 5, 28 | 10 << 5);
  put_text(0, 0, text_entry(256, 7));
  put_text(0, 10, text_entry(256, 7));
  put_text(0, 13, text_entry(257, 7));
  Picture p = draw(3);
  auto text = [](int c) { return convert_color(palette_get(uint32_t(7 * 16 + c))); };
  EXPECT_EQ(p[at(3, 3)], convert_color(31 | 15 << 5 | 5 << 10));
  EXPECT_EQ(p[at(3, 83)], convert_color(28 | 10 << 5));
  // Line 104 is the tile's first row: column x shows text pixel x + 4, and the last
  // four columns the first pixels again, as the map wraps.
  EXPECT_EQ(p[at(0, 104)], text(pattern(4, 0)));
  EXPECT_EQ(p[at(3, 104)], text(pattern(7, 0)));
  EXPECT_EQ(p[at(4, 104)], colour(0));
  // Column 252 with the offset of 4 reads text pixel 256, which wraps to 0.
  EXPECT_EQ(p[at(252, 105)], text(pattern(0, 1)));
}

TEST_F(MenuRenderer, PerLineTablesOfAnotherLayoutStop) {
  struct Case {
    const char* name;
    uint32_t at;
    uint8_t byte;
    const char* message;
  };
  // Each case breaks one byte. Centring byte 4 is band 1's offset, byte 9 band 3's line count and
  // byte 23 the high half of band 7's offset. Glow byte 5 belongs to band 2: 0x67 sets two of the
  // three plane bits, where only all or none are accepted.
  const Case cases[] = {
      {"centring header", k_centring_table, 0x4D, "options: unexpected centring table header/terminator at $0D00"},
      {"centring terminator", k_centring_table + 24, 24, "options: unexpected centring table header/terminator at $0D00"},
      {"centring band", k_centring_table + 9, 23, "options: unexpected centring band count at $0D00"},
      {"centring offset", k_centring_table + 4, 2, "options: unexpected centring offset at $0D00"},
      {"centring offset high byte", k_centring_table + 23, 1, "options: unexpected centring offset at $0D00"},
      {"glow header", k_glow_table, 0, "options: unexpected glow table header/terminator at $0D20"},
      {"glow terminator", k_glow_table + 16, 0x4C, "options: unexpected glow table header/terminator at $0D20"},
      {"glow band", k_glow_table + 14, 25, "options: unexpected glow band count at $0D20"},
      {"glow bit 4", k_glow_table + 5, 0xF0, "options: unexpected glow amount at $0D20"},
      {"glow planes", k_glow_table + 5, 0x67, "options: unexpected glow plane bits at $0D20"},
  };
  for (const Case& c : cases) {
    // The byte is written before the death test, in this process, so it must be restored or it
    // would stop the next case with the wrong message.
    uint8_t saved = ram_rd8(c.at);
    ram_wr8(c.at, c.byte);
    EXPECT_EXIT(draw(3), testing::ExitedWithCode(1), fatal(c.message)) << c.name;
    ram_wr8(c.at, saved);
  }
  // The password entry screen keeps the same tables; the screens without them draw with
  // none written.
  ram_wr8(k_glow_table + 5, 0x67);
  show(5);
  EXPECT_EXIT(draw(5), testing::ExitedWithCode(1), fatal("password_entry: unexpected glow plane bits at $0D20"));
  // 0x40 bytes from $0D00 clear both tables, as the glow table starts at $0D20. A zero glow header
  // stops the options screen, so a draw that returns shows that screen 4 does not check them.
  std::memset(g_ram + k_centring_table, 0, 0x40);
  show(4);
  draw(4);
}

TEST_F(MenuRenderer, TextEntriesAreCheckedAgainstTheRow) {
  struct Case {
    int row;
    uint16_t entry;
    bool known;
  };
  // The card's 39 tiles are entries 128-166 and the options' 88 are 256-343, so the cases sit on
  // the first, the last and the one past it. The password screen accepts palette 6 and both flips
  // on its last tile, 256 + 185 = 441; the options refuse both a flip and palette 6.
  const Case cases[] = {
      {0, text_entry(128, 6), true},     {0, text_entry(166, 7), true},   {0, text_entry(167, 7), false},
      {0, text_entry(127, 7), false},    {0, text_entry(130, 5), false},  {0, 0x1C80, false},   // no priority
      {3, text_entry(256, 6), false},    {3, text_entry(343, 7), true},   {3, text_entry(344, 7), false},
      {3, uint16_t(0x4000 | text_entry(256, 7)), false},   {2, uint16_t(0xC000 | text_entry(441, 6)), true},
      {2, text_entry(442, 6), false},
  };
  for (const Case& c : cases) {
    const MenuScreenRow& row = menu_screen_table[c.row];
    if (c.known) {
      // A good entry returns its palette number, bits 10-12.
      EXPECT_EQ(validate_text_entry(row, c.entry), uint32_t(c.entry >> 10 & 7)) << std::hex << c.entry;
    } else {
      char message[64];
      std::snprintf(message, sizeof message, "%s: unexpected text entry 0x%04X", row.name, c.entry);
      EXPECT_EXIT(validate_text_entry(row, c.entry), testing::ExitedWithCode(1), fatal(message));
    }
  }
  // Drawn: a palette-5 entry on the card stops it; a flipped one on the password screen
  // shows its tile mirrored both ways.
  show(0);
  put_text(2, 3, text_entry(129, 5));
  EXPECT_EXIT(draw(0), testing::ExitedWithCode(1), fatal("title_card: unexpected text entry 0x3481"));
  put_text(2, 3, 0x003D);
  show(2);
  put_text(2, 3, uint16_t(0xC000 | text_entry(257, 6)));
  Picture p = draw(2);
  // The tile's corner is at (16, 24). With both flips its first pixel is pattern (7, 7), and (22,
  // 29), pixel (6, 5) of the square, is pattern (1, 2).
  EXPECT_EQ(p[at(16, 24)], colour(6 * 16 + pattern(7, 7)));
  EXPECT_EQ(p[at(22, 29)], colour(6 * 16 + pattern(1, 2)));
}

TEST_F(MenuRenderer, ObjectsOfTheOptionsCursor) {
  // The used word also gives the size: 0xFFFF is a single 8 x 8 tile, while the card's emblem uses
  // 0x0001 for 16 x 16.
  const uint16_t small = 0xFFFF;
  // A piece at X = 508 (-4) shows its right four columns; mirrored pieces flipped; one
  // at Y = 240 is hidden, unchecked; another priority or palette is not drawn; slot 0 on top.
  put_object(0, small, 508, 10, 0x3001);
  put_object(1, small, 20, 30, 0x7001);
  put_object(2, small, 40, 30, 0xB001);
  put_object(3, small, 60, 60, 0x3001);
  // Slots 3 and 4 overlap from 62 to 67 on both axes, so (63, 63) tells which is on top and (69,
  // 69) belongs to slot 4 alone.
  put_object(4, small, 62, 62, 0x3002);
  put_object(5, small, 80, 240, 0x3006);   // its tile is not even the cursor's
  put_object(6, small, 90, 90, 0x2001);
  put_object(7, small, 100, 90, 0x3201);
  Picture p = draw(3);
  auto obj = [](int c) { return colour(uint32_t(128 + c)); };
  for (int px = 0; px < 4; px++) EXPECT_EQ(p[at(px, 11)], obj(pattern(4 + px, 1))) << px;
  EXPECT_EQ(p[at(4, 11)], colour(0));
  EXPECT_EQ(p[at(20, 31)], obj(pattern(7, 1)));
  EXPECT_EQ(p[at(41, 30)], obj(pattern(1, 7)));
  EXPECT_EQ(p[at(63, 63)], obj(pattern(3, 3)));   // under slot 4: slot 3 on top
  EXPECT_EQ(p[at(69, 69)], obj(1 + 2));           // slot 4's own pixel
  EXPECT_EQ(p[at(80, 224 - 1)], colour(0));
  EXPECT_EQ(p[at(90, 90)], colour(0));
  EXPECT_EQ(p[at(100, 90)], colour(0));
  // A piece reaching the foot is clipped there.
  put_object(8, small, 120, 220, 0x3000);
  EXPECT_EQ(draw(3)[at(120, 223)], obj(5));
}

TEST_F(MenuRenderer, ObjectsTheGameNeverLeavesStop) {
  struct Case {
    int row;
    int slot;
    uint16_t used, x, attr;
    const char* message;
  };
  // The limits differ by screen. Slot 60 is refused on the options but holds the password entry's
  // caret, which has tiles up to 2. The card's large object with tile 11 also needs tile 11 + 17 =
  // 28, one past its last, 27.
  const Case cases[] = {
      {3, 61, 0xFFFF, 10, 0x3000, "options: unexpected used object slot 61"},
      {3, 60, 0xFFFF, 10, 0x3000, "options: unexpected used object slot 60"},
      {3, 5, 0x0001, 10, 0x3000, "options: unexpected object size flag 0x0001"},
      {3, 5, 0xFFFE, 10, 0x3000, "options: unexpected object used word 0xFFFE"},
      {3, 5, 0xFFFF, 512, 0x3000, "options: unexpected object X word 0x0200"},
      {3, 5, 0xFFFF, 10, 0x3006, "options: object tile 6 out of range"},
      {5, 60, 0xFFFF, 10, 0x3003, "password_entry: object tile 3 out of range"},
      {0, 6, 0x0001, 10, 0x2000, "title_card: unexpected used object slot 6"},
      {0, 5, 0xFFFF, 10, 0x2000, "title_card: unexpected object size flag 0xFFFF"},
      {0, 5, 0x0001, 10, 0x6000, "title_card: unexpected object attr 0x6000"},
      {0, 5, 0x0001, 10, 0x200B, "title_card: object tile 28 out of range"},
      {6, 64, 0xFFFF, 10, 0x3000, "vs: unexpected used object slot 64"},
  };
  // The VS case needs blocks of the right size, or it would stop on them before its object is
  // looked at.
  use_block(VS_BG_DRAWINGS, Bytes(4288, 0));
  use_block(VS_PANELS_ARRANGEMENT, Bytes(1792, 0));
  for (const Case& c : cases) {
    show(c.row);
    // Y is 20 in each case, as an object below the picture is not checked. The slot is cleared
    // afterwards so that it cannot stop the next case.
    put_object(c.slot, c.used, c.x, 20, c.attr);
    EXPECT_EXIT(draw(c.row), testing::ExitedWithCode(1), fatal(c.message)) << c.message;
    put_object(c.slot, 0, 0, 0, 0);
  }
  // The caret's slot is the password entry's own.
  show(5);
  put_object(60, 0xFFFF, 10, 20, 0x3002);
  EXPECT_EQ(draw(5)[at(10, 20)], colour(128 + 3));
}

TEST_F(MenuRenderer, TheCardsEmblemIsLargeObjectsOfFourTiles) {
  show(0);
  put_object(0, 0x0001, 80, 56, 0x2000);
  put_object(1, 0x0001, 96, 56, 0x100A);   // priority 1: not the card's
  Picture p = draw(0);
  // A large object with tile n draws n and n + 1 above n + 16 and n + 17, so 16 % 14 and 17 % 14
  // give the lower half colours 3 and 4.
  EXPECT_EQ(p[at(80, 56)], colour(128 + 5));                 // tile 0
  EXPECT_EQ(p[at(88 + 2, 56 + 1)], colour(128 + pattern(2, 1)));   // tile 1
  EXPECT_EQ(p[at(80, 64)], colour(128 + 1 + 16 % 14));       // tile 16
  EXPECT_EQ(p[at(95, 71)], colour(128 + 1 + 17 % 14));       // tile 17
  // This point lies inside slot 1's square, which shows that priority 1 was left out.
  EXPECT_EQ(p[at(100, 60)], colour(0));
  // The European card without its objects draws none of them.
  g_rom_release = k_release_europe;
  // Slot 0 is still in use in memory; the row for this card is what leaves it out.
  show(1);
  EXPECT_EQ(draw(1)[at(80, 56)], colour(0));
}

TEST_F(MenuRenderer, TheVsScreenDrawsItsPanelsTextAndCursor) {
  show(6);
  // 134 tiles of 32 bytes make the 4288 bytes the VS background must have.
  std::vector<uint8_t> tiles(134 * 64, 0);
  for (int i = 0; i < 64; i++) tiles[64 + size_t(i)] = pattern(i & 7, i >> 3);
  use_block(VS_BG_DRAWINGS, planar(tiles, 4));
  // The panels through the capture: tile 1 everywhere, each quarter its palette.
  for (uint32_t i = 0; i < 896; i++) ram_wr16(k_text_map + 2 * i, 1);
  // The capture takes the panels from the text map, so the map is filled with them first and
  // blanked after; otherwise the panels would also be there as text entries.
  video_note_vs_panels(0x7000, 0x7F0000);
  ASSERT_EQ(asset_current(1), VS_PANELS_ARRANGEMENT);
  for (uint32_t i = 0; i < 1024; i++) ram_wr16(k_text_map + 2 * i, 0x003D);
  put_text(4, 4, text_entry(129, 7));
  put_object(0, 0xFFFF, 200, 200, 0x3000);
  Picture p = draw(6);
  // The quarters meet at x = 128 and y = 112 and use palettes 0 to 3, which start at colours 0,
  // 16, 32 and 48. The four points are the same tile pixel, (1, 2).
  EXPECT_EQ(p[at(1, 2)], colour(pattern(1, 2)));
  EXPECT_EQ(p[at(129, 2)], colour(16 + pattern(1, 2)));
  EXPECT_EQ(p[at(1, 114)], colour(32 + pattern(1, 2)));
  EXPECT_EQ(p[at(129, 114)], colour(48 + pattern(1, 2)));
  EXPECT_EQ(p[at(33, 34)], colour(7 * 16 + pattern(1, 2)));
  EXPECT_EQ(p[at(203, 203)], colour(128 + 5));
  // MENU_TEXT_A has 64 tiles, entries 128-191, so 192 is the first one past it.
  put_text(4, 4, text_entry(192, 7));
  EXPECT_EXIT(draw(6), testing::ExitedWithCode(1), fatal("vs: unexpected text entry 0x3CC0"));
  // Without this the bad text entry could end the next two draws in place of the fault each is
  // meant to show.
  put_text(4, 4, 0x003D);
  EXPECT_EXIT(
      {
        Bytes bad(asset_bytes(VS_PANELS_ARRANGEMENT, nullptr), asset_bytes(VS_PANELS_ARRANGEMENT, nullptr) + 1792);
        bad[2 * 100 + 1] |= 0x10;   // bit 12
        use_block(VS_PANELS_ARRANGEMENT, bad);
        draw(6);
      },
      testing::ExitedWithCode(1), fatal("vs: unexpected background entry"));
  // 2016 bytes are 63 tiles, one short. The bad arrangement above was swapped in by the child
  // only, so this draw starts from the captured panels again.
  EXPECT_EXIT(
      {
        use_block(MENU_TEXT_A, Bytes(2016, 0));
        draw(6);
      },
      testing::ExitedWithCode(1), fatal("vs: unexpected MENU_TEXT_A size (2016)"));
}

TEST_F(MenuRenderer, BlocksOfAnotherSizeOrLayoutStop) {
  struct Case {
    int screen;
    int block;
    size_t bytes;
    const char* message;
  };
  // Most sizes are one tile off: 13056 is 204 tiles of 64 bytes, 2784 is 87 of 32 and 928 is 29 of
  // 32. The two arrangements are each given the other's size.
  const Case cases[] = {
      {3, MENU_BG_DRAWINGS, 13056, "menu screen: unexpected MENU_BG_DRAWINGS size"},
      {3, MENU_BG_ARRANGEMENT, 1792, "menu screen: unexpected MENU_BG_ARRANGEMENT size"},
      {3, MENU_TEXT_B, 2784, "options: unexpected TEXT_DRAWINGS size"},
      {3, MENU_CURSOR_DRAWINGS, 192, "options: unexpected OBJ_DRAWINGS size"},
      {0, TITLE_OBJ_DRAWINGS, 928, "title_card: unexpected OBJ_DRAWINGS size"},
      {6, VS_BG_DRAWINGS, 4256, "vs: unexpected VS_BG_DRAWINGS size"},
      {6, VS_PANELS_ARRANGEMENT, 1728, "vs: unexpected VS_PANELS_ARRANGEMENT size"},
      {6, MENU_CURSOR_DRAWINGS, 196, "vs: unexpected MENU_CURSOR_DRAWINGS size"},
  };
  use_block(VS_BG_DRAWINGS, Bytes(4288, 0));
  use_block(VS_PANELS_ARRANGEMENT, Bytes(1792, 0));
  for (const Case& c : cases)
    EXPECT_EXIT(
        {
          use_block(c.block, Bytes(c.bytes, 0));
          show(c.screen);
          draw(c.screen);
        },
        testing::ExitedWithCode(1), fatal(c.message))
        << c.message;
  // The size is right here, but entry 500 names tile 205 and the last one is 204.
  EXPECT_EXIT(
      {
        Bytes arrangement(1728, 0);
        arrangement[2 * 500] = 205;
        use_block(MENU_BG_ARRANGEMENT, arrangement);
        draw(3);
      },
      testing::ExitedWithCode(1), fatal("menu screen: unexpected background entry"));
}

TEST_F(MenuRenderer, NewBlockBytesAreDrawnAtOnce) {
  put_text(0, 0, text_entry(257, 7));
  // This first draw matters: whatever the renderer keeps from the old block is in place before the
  // new bytes, of the same size, arrive.
  EXPECT_EQ(draw(3)[at(1, 0)], colour(7 * 16 + pattern(1, 0)));
  std::vector<uint8_t> tiles = test_tiles(88);
  tiles[64 + 1] = 9;
  use_block(MENU_TEXT_B, planar(tiles, 4));
  EXPECT_EQ(draw(3)[at(1, 0)], colour(7 * 16 + 9));
}

TEST_F(MenuRenderer, BrightnessBlanksScalesOrStops) {
  // Text, an object and the background are all in the picture, so the comparison of every pixel
  // below covers each of them.
  put_text(1, 1, text_entry(257, 7));
  put_object(0, 0xFFFF, 30, 30, 0x3001);
  Picture full = draw(3);
  // The high bit blanks the screen whatever the level: each pixel is opaque black although the low
  // bits say full.
  set_brightness(0x8F);
  for (uint32_t pixel : draw(3)) ASSERT_EQ(pixel, 0xFF000000u);
  set_brightness(0x00);
  EXPECT_EQ(draw(3)[at(5, 0)], 0xFF000000u);
  set_brightness(0x05);
  Picture dim = draw(3);
  // Level 5 of 15 is a third, and 65535 x 5 / 15 = 21845.
  for (size_t i = 0; i < full.size(); i++) ASSERT_EQ(dim[i], screen_brightness_scale(full[i], 21845)) << i;
  // 0x25 is level 5 with one more bit set, and such a byte is refused, not masked.
  set_brightness(0x25);
  EXPECT_EXIT(draw(3), testing::ExitedWithCode(1), fatal("options: unexpected brightness byte 0x25"));
}

}  // namespace

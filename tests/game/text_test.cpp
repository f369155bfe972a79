#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/sprites_shadow.h"
#include "game/text.h"
#include "game/release_map_fixture.h"
#include "game/text_ram.h"
#include "support/cartridge_fixture.h"

namespace {

using namespace text_ram;

// A string placed in game memory, read through the bus like a cartridge text.
uint32_t ram_text(uint32_t at, const std::string& s) {
  for (size_t i = 0; i <= s.size(); i++) g_ram[at + i] = uint8_t(i < s.size() ? s[i] : 0);
  return 0x7E0000 | at;
}

struct Sprite {
  uint8_t x, y;
  uint16_t tile;
  uint8_t wide1, wide2;
  bool operator==(const Sprite& o) const {
    return x == o.x && y == o.y && tile == o.tile && wide1 == o.wide1 && wide2 == o.wide2;
  }
};
std::ostream& operator<<(std::ostream& os, const Sprite& s) {
  return os << "{" << int(s.x) << "," << int(s.y) << "," << s.tile << "," << int(s.wide1) << "," << int(s.wide2)
            << "}";
}

Sprite sprite_at(uint32_t n) {
  uint32_t e = 0x0900 + 4 * n;
  return {g_ram[e], g_ram[e + 1], ram_rd16(e + 2), g_ram[e + 0x201], g_ram[e + 0x202]};
}

class SpriteText : public CartridgeTest {
 protected:
  void SetUp() override {
    CartridgeTest::SetUp();
    put_rom(0x8084B0, {'.', ',', '!', '?', '-', ':', '\'', '/', '(', ')', '&', '%', '+', '$'});
    Bytes widths(128, 8);
    for (int g = 0; g < 26; g++) widths[g] = 5;        // lower case
    for (int g = 26; g < 52; g++) widths[g] = 7;       // upper case
    for (int d = 0; d < 10; d++) widths[52 + d] = uint8_t(d == 1 ? 4 : 6);
    widths[62] = 3;                                    // '.'
    put_rom(0x8085E5, widths);
    put_rom(0x8085DA, {1, 2, 1, 1, 1, 1, 1, 1, 1, 1});
    put_rom(0x80879B, {'!', '?', '-'});
    Bytes menu(128, 16);
    menu[9] = 12;   // 'J'
    put_rom(0x8087B8, menu);
    ctx.tile_base() = 0x3100;
  }
  SpriteContext ctx = default_context;
};

TEST_F(SpriteText, GlyphsWidthsAndSpaces) {
  uint16_t pen = sprite_text(ram_text(0x2000, "Ab 1."), 0x140A);
  EXPECT_EQ(sprite_at(0), (Sprite{10, 20, 0x3100 + 26, 0, 0}));
  EXPECT_EQ(sprite_at(1), (Sprite{17, 20, 0x3100 + 1, 0, 0}));
  EXPECT_EQ(sprite_at(2), (Sprite{28, 20, 0x3100 + 53, 0, 0}));   // after a 6-pixel space
  EXPECT_EQ(sprite_at(3), (Sprite{32, 20, 0x3100 + 62, 0, 0}));
  EXPECT_EQ(pen, 0x1400 + 35);
  EXPECT_EQ(ctx.pen(), pen);
  EXPECT_EQ(ctx.next_free(), 16);
}

TEST_F(SpriteText, OnlySpacesWriteNoSpriteAndBytesAbove7FAreSkipped) {
  EXPECT_EQ(sprite_text(ram_text(0x2000, "   \x85"), 0x0810), 0x0810 + 18);
  EXPECT_EQ(ctx.next_free(), 0);
}

TEST_F(SpriteText, CentredOnThePositionsX) {
  // "AA" is 14 pixels wide: moved left by 7 to centre on X 100.
  sprite_text_centered(ram_text(0x2000, "AA"), 0x3064);
  EXPECT_EQ(sprite_at(0).x, 93);
  EXPECT_EQ(sprite_at(1).x, 100);
}

TEST_F(SpriteText, MenuFontIsLargeOnASheetOfEightGlyphsARow) {
  uint16_t pen = sprite_text_menu(ctx.base, ram_text(0x2000, "J3?"), 0x2000);
  EXPECT_EQ(sprite_at(0), (Sprite{0, 0x20, 0x3100 + 2 * 1 + 32 * 1, 0, 1}));    // k 9
  EXPECT_EQ(sprite_at(1), (Sprite{12, 0x20, 0x3100 + 2 * 5 + 32 * 3, 0, 1}));   // '3': k 29
  EXPECT_EQ(sprite_at(2), (Sprite{28, 0x20, 0x3100 + 2 * 5 + 32 * 4, 0, 1}));   // '?': k 37
  EXPECT_EQ(pen, 0x2000 + 44);
}

TEST_F(SpriteText, NumbersLeaveOutLeadingZerosAndGapTheGroupsOfThree) {
  sprite_number(ctx.base, 0, 0x1000);
  EXPECT_EQ(ctx.next_free(), 4);
  EXPECT_EQ(sprite_at(0), (Sprite{0, 0x10, 0x3100 + 52, 0, 0}));

  ctx.next_free() = 0;
  uint16_t pen = sprite_number(ctx.base, 0x12345678, 0x1000);
  EXPECT_EQ(ctx.next_free(), 32);
  const uint8_t k_x[8] = {0, 4, 11, 17, 23, 30, 36, 42};   // "12 345 678": '1' is 4 wide
  for (uint32_t i = 0; i < 8; i++) {
    EXPECT_EQ(sprite_at(i).x, k_x[i]) << i;
    EXPECT_EQ(sprite_at(i).tile, 0x3100 + 52 + 1 + i) << i;
  }
  EXPECT_EQ(pen, 0x1000 + 48);
  EXPECT_EQ(ctx.number_lo(), 0x5678);
  EXPECT_EQ(ctx.number_hi(), 0x1234);

  // Right-aligned on X 100: the text ends there.
  ctx.next_free() = 0;
  sprite_number_right(ctx.base, 0x00001234, 0x1064);
  EXPECT_EQ(sprite_at(0).x, 100 - 23);
}

TEST_F(SpriteText, NumberWithAPoint) {
  uint16_t pen = sprite_number_point(ctx.base, 0x0215, 0x0800);
  EXPECT_EQ(ctx.next_free(), 16);
  EXPECT_EQ(sprite_at(0), (Sprite{1, 8, 0x3100 + 54, 0, 0}));    // '2' in its cell
  EXPECT_EQ(sprite_at(1), (Sprite{8, 8, 0x3100 + 65, 0, 0}));    // the point
  EXPECT_EQ(sprite_at(2), (Sprite{13, 8, 0x3100 + 53, 0, 0}));   // '1', two pixels in
  EXPECT_EQ(sprite_at(3), (Sprite{20, 8, 0x3100 + 57, 0, 0}));
  EXPECT_EQ(pen, 0x0800 + 27);
}

// Eight small sprites 8 pixels apart with the tile base + the offset; from X 200 the
// last piece lies at 256, off the right edge with X bit 8 set, and the pen wraps to 8.
TEST_F(SpriteText, EightSpriteBar) {
  ctx.next_free() = 8;   // two sprites already in the table
  ctx.pen() = 0x30C8;
  uint16_t pen = sprite_bar8(ctx.base, 0x000C);
  EXPECT_EQ(pen, 0x3008);
  EXPECT_EQ(ctx.pen(), pen);
  EXPECT_EQ(ctx.next_free(), 8 + 32);
  for (uint32_t i = 0; i < 8; i++) {
    uint8_t x = uint8_t(200 + 8 * i);
    EXPECT_EQ(sprite_at(2 + i), (Sprite{x, 0x30, 0x310C, uint8_t(i == 7 ? 0x80 : 0), 0})) << i;
  }
}

TEST_F(SpriteText, PictureListsLargeThenSmallWithXBit8) {
  // {tile, Y, unread, X}: two large sprites, the end, one small sprite, the end.
  put_rom(0x8C9000, {0x10, 0x00, 4, 0xEE, 0xF0, 0xFF,    // X -16
                     0x11, 0x00, 0xFC, 0xEE, 0x08, 0x00,  // Y -4
                     0x00, 0x00,                          // the large sprites' end
                     0x20, 0x00, 0, 0xEE, 0x10, 0x01,     // X 272
                     0x00, 0x00});
  ctx.group_x() = 0x0008;
  ctx.group_y() = 0x40;
  ctx.group_tile() = 0x0200;
  sprite_group(ctx.base, 0x8C9000);
  EXPECT_EQ(ctx.next_free(), 12);
  EXPECT_EQ(sprite_at(0), (Sprite{0xF8, 0x44, 0x0210, 0x80, 1}));   // X -8: bit 8
  EXPECT_EQ(sprite_at(1), (Sprite{0x10, 0x3C, 0x0211, 0x00, 1}));
  EXPECT_EQ(sprite_at(2), (Sprite{0x18, 0x40, 0x0220, 0x80, 0}));   // X 280
}

TEST_F(SpriteText, FinishingAFramePacksTheHighTableAndHidesTheRest) {
  ctx.used_last() = 24;   // six sprites last frame
  put_rom(0x8C9000, {0x10, 0x00, 0, 0, 0xF8, 0xFF, 0x11, 0x00, 0, 0, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00});
  ctx.group_x() = 0;
  sprite_group(ctx.base, 0x8C9000);
  ctx.tile_base() = 0x3100;
  sprite_text(ram_text(0x2000, "A"), 0x0000);
  oam_finish_0b00(ctx.base);
  // Sprite 0: X bit 8 and large; sprite 1: large; sprite 2: small.
  EXPECT_EQ(g_ram[0x0B00], 0x03 | 0x08);
  for (uint32_t n = 3; n < 6; n++) EXPECT_EQ(sprite_at(n).x, 0xE0) << n;
  for (uint32_t n = 3; n < 6; n++) EXPECT_EQ(sprite_at(n).y, 0xE0) << n;
  EXPECT_EQ(sprite_at(2).x, 0x00);
  EXPECT_EQ(ctx.used_last(), 12);
  EXPECT_EQ(ctx.next_free(), 0);
}

void put_object(uint32_t i, uint16_t shown, uint16_t x, uint16_t y, uint16_t tile) {
  ram_wr16(0x0500 + 2 * i, shown);
  ram_wr16(0x0600 + 2 * i, x);
  ram_wr16(0x0700 + 2 * i, y);
  ram_wr16(0x0800 + 2 * i, tile);
}

TEST(OamFromObjects, SkipsHiddenObjectsAndPacksTwoBitsASprite) {
  std::memset(g_ram, 0, k_ram_size);
  put_object(0, 1, 0x1F8, 10, 0x3201);        // large, X bit 8
  put_object(1, 1, 20, 240, 0x1111);          // Y 240: not shown
  put_object(2, 1, 20, 0xFFF0, 0x1111);       // negative Y: not shown
  put_object(3, 0, 20, 30, 0x1111);           // not in use
  for (uint32_t i = 4; i < 12; i++) put_object(i, 0x8000, 8 * i, 50, uint16_t(0x2000 + i));   // small
  ram_wr16(0x0130, 4 * 12);   // twelve entries last time
  oam_from_objects();
  EXPECT_EQ(g_ram[0x0900], 0xF8);
  EXPECT_EQ(g_ram[0x0901], 10);
  EXPECT_EQ(ram_rd16(0x0902), 0x3201);
  EXPECT_EQ(ram_rd16(0x0B00), 0x0003);   // sprite 0: X bit 8 and large; 1-7 small
  EXPECT_EQ(ram_rd16(0x0B02), 0x0000);   // sprite 8 opens the second word
  for (uint32_t n = 1; n < 9; n++) EXPECT_EQ(ram_rd16(0x0900 + 4 * n + 2), 0x2000 + 3 + n) << n;
  for (uint32_t n = 9; n < 12; n++) {
    EXPECT_EQ(g_ram[0x0900 + 4 * n], 0) << n;
    EXPECT_EQ(g_ram[0x0900 + 4 * n + 1], 0xE0) << n;
  }
  EXPECT_EQ(ram_rd16(0x0130), 4 * 9);
}

class TileText : public CartridgeTest {
 protected:
  void SetUp() override {
    CartridgeTest::SetUp();
    Bytes upper, lower;
    for (int c = 32; c <= 90; c++) {
      upper.push_back(uint8_t(c));
      upper.push_back(0x01);
      lower.push_back(uint8_t(c));
      lower.push_back(0x02);
    }
    put_rom(0x8AC9C4, upper);
    put_rom(0x8ACA3A, lower);
    put_rom(0x8AB8FA, {'.', ',', '!', '?', '-', ':', '\'', '/', '(', ')', '&', '%', '+', '$', '#'});
    Bytes large;
    for (int g = 0; g < 52; g++) large.insert(large.end(), {uint8_t(2 * g), 0, uint8_t(2 * g + 1), 0});
    put_rom(0x81CCD9, large);
  }
  static uint16_t cell(uint32_t column, uint32_t row) { return ram_rd16(0x10000 + column * 2 + row * 64); }
};

TEST_F(TileText, SmallFontCharactersAndRows) {
  small_font_palette = 1;
  text_print_tiles_at(ram_text(0x2000, "A!\x80" ". 5Z"), 3, 4);
  EXPECT_EQ(cell(3, 4), 0x3C80);                 // 'A': tile 0, palette select
  EXPECT_EQ(cell(4, 4), 0x3C80 | 38);
  EXPECT_EQ(cell(0, 5), 0x3C80 | 36);            // a new row at column 0
  EXPECT_EQ(cell(1, 5), 0x3C80 | 37);
  EXPECT_EQ(cell(2, 5), 0x3C80 | (53 - 22));
  EXPECT_EQ(cell(3, 5), 0x3C80 | 25);
  EXPECT_EQ(text_column, 4);
  small_font_palette = 0;
  text_put_tile_char('B');
  EXPECT_EQ(cell(4, 5), 0x3881);
}

// A string without its end byte in its bank is bad data: the printers stop on it
// instead of reading on for ever.
TEST_F(TileText, StringsWithoutAnEndByteAreFatal) {
  std::memset(g_ram + k_ram_bank_7f, 'A', 0x10000);
  EXPECT_EXIT(text_print_tiles_at(0x7F0000, 0, 0), testing::ExitedWithCode(1),
              "text: the string at \\$7F:0000 has no end byte in its bank");
  EXPECT_EXIT(text_print_centered(0x7F0000), testing::ExitedWithCode(1),
              "text: the string at \\$7F:0000 has no end byte in its bank");
}

TEST_F(TileText, TallFontTakesTwoCells) {
  text_column = 2;
  text_row = 7;
  text_put_char('K');
  EXPECT_EQ(cell(2, 7), 0x3C00 | 0x100 | 'K');
  EXPECT_EQ(cell(2, 8), 0x3C00 | 0x200 | 'K');
  EXPECT_EQ(text_column, 3);
}

TEST_F(TileText, LargeFontDigitsLettersExtrasAndBlank) {
  large_font = 1;
  text_column = 0;
  text_row = 0;
  for (uint8_t ch : {'7', 'C', '?', '*'}) text_put_char(ch);
  // Glyphs 33 (digit 7), 2 (C), 39 (the fourth extra) and 51 (blank); 256 further on.
  EXPECT_EQ(cell(0, 0), 0x3C00 + 256 + 66);
  EXPECT_EQ(cell(0, 1), 0x3C00 + 256 + 67);
  EXPECT_EQ(cell(1, 0), 0x3800 + 256 + 4);
  EXPECT_EQ(cell(2, 1), 0x3800 + 256 + 79);
  EXPECT_EQ(cell(3, 0), 0x3800 + 256 + 102);
}

TEST_F(TileText, CentredLineAndItsHalfCellShift) {
  centre_left = 0;
  centre_right = 30;
  text_row = 13;
  text_print_centered(ram_text(0x2000, "ABC"));
  // 0 + 15 - 1 + 1: from column 15.
  EXPECT_EQ(cell(15, 13) & 0xFF, 'A');
  EXPECT_EQ(cell(17, 13) & 0xFF, 'C');
  EXPECT_EQ(g_ram[0x0CFA + 13], 4);
  EXPECT_EQ(g_ram[0x0CFA + 14], 0);

  print_blanks = 1;
  text_print_centered(ram_text(0x2000, "ABCD"));
  EXPECT_EQ(cell(14, 13), 0x3C00 | 0x100 | ' ');
  EXPECT_EQ(g_ram[0x0CFA + 13], 0);

  no_half_shift = 1;
  g_ram[0x0CFA + 13] = 9;
  text_print_centered(ram_text(0x2000, "ABC"));
  EXPECT_EQ(g_ram[0x0CFA + 13], 9);
}

TEST_F(TileText, TitleCardLinesAndTheirPalettes) {
  const uint32_t k_texts[5] = {0x8AC44F, 0x8AC458, 0x8AC46D, 0x8AC484, 0x8AC49B};
  for (uint32_t i = 0; i < 5; i++) put_rom(k_texts[i], {uint8_t('A' + i), 0});
  title_card_text();
  EXPECT_EQ(cell(12, 6), 0x3C80 | 0);   // the first and last lines in the other palette
  EXPECT_EQ(cell(6, 22), 0x3880 | 1);
  EXPECT_EQ(cell(5, 23), 0x3880 | 2);
  EXPECT_EQ(cell(5, 24), 0x3880 | 3);
  EXPECT_EQ(cell(6, 26), 0x3C80 | 4);
}

class MessageBandTest : public CartridgeTest {
 protected:
  void SetUp() override {
    CartridgeTest::SetUp();
    Bytes upper, lower;
    for (int g = 0; g < 40; g++) {
      upper.insert(upper.end(), {uint8_t(g), 0x10});
      lower.insert(lower.end(), {uint8_t(g), 0x20});
    }
    put_rom(0x83A504, upper);
    put_rom(0x83A554, lower);
    put_rom(0x83A5A4, {0x57, 0x21});
    message(1, "GO!", 2, 60);
    message(2, "THIRTEEN CHAR", 1, 30);
    message(3, "TWELVE CHARS", 3, 30);
    message(4, "\x82" "A" "\x81" "B", 2, 30);
    message(5, "\x87" "A" "\x85" "B" "\x88" "C", 2, 30);
    message(6, "ABCDEFGHIJKLMN", 2, 30);
    message(7, "ABCDEFGHIJKLMNO", 2, 30);
    message(8, "A $", 2, 30);
    g_message_band = {};
    band_first_cell = 0x4000;
  }
  void message(uint16_t m, const std::string& text, uint16_t priority, uint16_t frames) {
    uint16_t at = uint16_t(0xE000 + 0x20 * m);
    Bytes string(text.begin(), text.end());
    string.push_back(0);  // the message's end
    put_rom(0x830000 | at, string);
    put_rom(0x83A006 + 2 * m, {uint8_t(at), uint8_t(at >> 8)});
    put_rom(0x83A0A4 + 2 * m, {uint8_t(priority), 0});
    put_rom(0x83A142 + 2 * m, {uint8_t(frames), 0});
    put_rom(0x83A1E0 + 2 * m, {uint8_t(m), 0x99});
  }
  static uint16_t upper_cell(uint32_t k) { return ram_rd16(0x4000 + 2 * k); }
  static uint16_t lower_cell(uint32_t k) { return ram_rd16(0x4000 + 26 + 2 * k); }
  static int first_used_cell() {
    for (int k = 0; k < 13; k++)
      if (upper_cell(k) != 0x2157) return k;
    return -1;
  }
};

TEST_F(MessageBandTest, MessagesAreCentredInThirteenCells) {
  struct Case {
    uint16_t message;
    int first_cell;
  };
  static const Case k_cases[] = {{1, 5}, {2, 0}, {3, 0}};
  for (const Case& c : k_cases) {
    band_message = uint16_t(2 * c.message);
    text_centred_line();
    EXPECT_EQ(first_used_cell(), c.first_cell) << c.message;
  }
  band_message = 2;
  text_centred_line();
  EXPECT_EQ(upper_cell(5), 0x1000 | ('G' - 65));
  EXPECT_EQ(lower_cell(5), 0x2000 | ('G' - 65));
  EXPECT_EQ(upper_cell(7), 0x1000 | 0x24);        // '!' has its own glyph
  EXPECT_EQ(lower_cell(12), 0x2157);
}

TEST_F(MessageBandTest, PaletteBytesColourTheCharactersAfterThem) {
  band_message = 8;
  text_centred_line();
  EXPECT_EQ(upper_cell(5), 0x1000 | 0x0800 | 0);   // $82: palette bits $08
  EXPECT_EQ(lower_cell(6), 0x2000 | 0x0400 | 1);   // $81: $04
}

// Every palette a byte of $80 and up can name: (byte x 4) & $1C in the high byte. (The
// lower row's words leave bit 12 clear, so all three palette bits show there.)
TEST_F(MessageBandTest, PaletteBytesNameAllEightPalettes) {
  band_message = 10;
  text_centred_line();
  EXPECT_EQ(lower_cell(5), 0x2000 | 0x1C00 | 0);   // $87
  EXPECT_EQ(lower_cell(6), 0x2000 | 0x1400 | 1);   // $85
  EXPECT_EQ(upper_cell(7), 0x1000 | 2);            // $88: palette 0 again
  EXPECT_EQ(lower_cell(7), 0x2000 | 2);
}

// A message longer than the band starts in its first cell and keeps to its 13 cells:
// nothing lands in the lower row's first cell (the upper row's 14th) or past the band.
TEST_F(MessageBandTest, LongMessagesAreCutAtTheBandsEnd) {
  for (uint16_t m : {6, 7}) {
    SCOPED_TRACE(m);
    ram_wr16(0x4000 - 2, 0xBEEF);
    ram_wr16(0x4000 + 52, 0xBEEF);
    band_message = uint16_t(2 * m);
    text_centred_line();
    for (uint32_t k = 0; k < 13; k++) {
      EXPECT_EQ(upper_cell(k), 0x1000 | k) << k;
      EXPECT_EQ(lower_cell(k), 0x2000 | k) << k;
    }
    EXPECT_EQ(ram_rd16(0x4000 - 2), 0xBEEF);
    EXPECT_EQ(ram_rd16(0x4000 + 52), 0xBEEF);
  }
}

// The Japanese release's band has no '$' of its own and its space is glyph $27. (Glyph
// $28 reads past the upper table's 40 words, into the lower table.)
TEST_F(MessageBandTest, JapaneseBandCharacters) {
  struct Case { uint32_t release; uint16_t space_upper, dollar_lower; };
  const Case k_cases[] = {{k_release_usa, 0x2000, 0x2027}, {k_release_japan, 0x1027, 0x2000 | ('$' - 22)}};
  for (const Case& c : k_cases) {
    ReleaseMapInstall release;
    if (c.release != k_release_usa) release.install(&image_, c.release, "0 100000 0 data\n");
    band_message = 16;
    text_centred_line();
    EXPECT_EQ(upper_cell(5), 0x1000) << c.release;
    EXPECT_EQ(upper_cell(6), c.space_upper) << c.release;
    EXPECT_EQ(lower_cell(7), c.dollar_lower) << c.release;
  }
}

TEST_F(MessageBandTest, UpdateShowsDropsAndTimesOut) {
  refreshes_last_frame = 2;
  message_asked = 1;
  race_message_update();
  EXPECT_EQ(message_shown, 1);
  EXPECT_EQ(message_time, 58);   // 60, less this frame's two refreshes
  EXPECT_EQ(message_second, 0x9901);
  EXPECT_EQ(first_used_cell(), 5);

  // A message that matters less is forgotten, not queued.
  message_asked = 2;
  race_message_update();
  EXPECT_EQ(message_shown, 1);
  EXPECT_EQ(message_asked, 1);
  EXPECT_EQ(message_time, 56);

  message_asked = 3;
  race_message_update();
  EXPECT_EQ(message_shown, 3);
  EXPECT_EQ(first_used_cell(), 0);

  for (int frame = 0; frame < 13; frame++) race_message_update();
  EXPECT_EQ(message_time, 2);
  race_message_update();
  EXPECT_EQ(message_time, 0);
  EXPECT_EQ(message_shown, 0);
  EXPECT_EQ(message_asked, 0);
  EXPECT_EQ(first_used_cell(), -1);
  for (uint32_t k = 0; k < 13; k++) EXPECT_EQ(lower_cell(k), 0x2157) << k;
}

class Typewriter : public CartridgeTest {
 protected:
  void SetUp() override {
    CartridgeTest::SetUp();
    put_rom(0x80B7D9, {'.', '?', 0});
  }
  static uint16_t cell(uint16_t at) { return ram_rd16(0x10000 + at); }
  TypeBox box{0x0100};
};

TEST_F(Typewriter, CharactersAppearBehindTheCursorAndAgeAlongTheTrail) {
  // "Ab" new line ".", full, stop.
  put_ram(0x3000, {'A', 'b', 0x80, '.', 0x86, 0x83});
  type_text_start_at(box.base, 0x7E, 0x3000, 0x0200);
  EXPECT_EQ(box.speed(), 256);
  EXPECT_EQ(box.blink(), 9);
  for (uint32_t k = 0; k < 8; k++) EXPECT_EQ(box.trail(k), 0xFFFF);

  text_type_step(box.base);
  EXPECT_EQ(cell(0x0200), 0x284C);   // the cursor over the first character
  text_type_step(box.base);
  EXPECT_EQ(cell(0x0200), 0x2800 | uint8_t('A' + 218));
  EXPECT_EQ(cell(0x0202), 0x284C);
  text_type_step(box.base);          // the new line, then '.'
  EXPECT_EQ(cell(0x0200), (0x2800 | uint8_t('A' + 218)) + 76);
  EXPECT_EQ(cell(0x0202), 0x2800 | uint8_t('b' + 160));
  EXPECT_EQ(cell(0x0240), 0x284C);
  EXPECT_EQ(box.row(), 1);
  text_type_step(box.base);          // full, then the stop
  EXPECT_EQ(cell(0x0240), 0x2800 | 63);
  EXPECT_EQ(box.flags(), k_box_full | k_box_stopped);
  for (int i = 0; i < 10; i++) text_type_step(box.base);
  // 'A' has had all seven raises and left the trail.
  EXPECT_EQ(cell(0x0200), (0x2800 | uint8_t('A' + 218)) + 6 * 76 + 796);
  for (uint32_t k = 0; k < 8; k++) EXPECT_EQ(box.trail(k), 0xFFFF);
}

// Code 5 clears every line the box has typed on and goes up one line (at the top it
// stays there); the next character is typed at the start of that line.
TEST_F(Typewriter, ClearingTheBoxGoesUpOneLine) {
  put_ram(0x3000, {'A', 0x80, 'B', 0x80, 'C', 0x85, 'D', 0x83});
  type_text_start_at(box.base, 0x7E, 0x3000, 0x0200);
  for (int i = 0; i < 4; i++) text_type_step(box.base);
  EXPECT_EQ(box.row(), 1);
  EXPECT_EQ(box.column(), 2);
  EXPECT_EQ(cell(0x0240), 0x284C);   // 'D' behind the cursor, line 1
  EXPECT_EQ(cell(0x0200), 0x0800);
  EXPECT_EQ(cell(0x0280), 0x0800);
  EXPECT_EQ(box.trail(6), 0xFFFF);   // the cleared cells left the trail

  put_ram(0x3100, {0x85, 'E', 0x83});
  type_text_start_at(box.base, 0x7E, 0x3100, 0x0300);
  text_type_step(box.base);
  EXPECT_EQ(box.row(), 0);
  EXPECT_EQ(cell(0x0300), 0x284C);
}

// The trail loses the cursor's cell wherever it stands in it, except as the newest.
TEST_F(Typewriter, UnmarkingTheCursorsCell) {
  type_text_start_at(box.base, 0x7E, 0x3000, 0x0200);
  box.row() = 1;
  box.column() = 6;   // the cursor's cell: $0246
  const uint16_t before[8] = {0x0246, 0x0200, 0x0246, 0x0202, 0xFFFF, 0x0244, 0x0246, 0x0246};
  const uint16_t after[8] = {0xFFFF, 0x0200, 0xFFFF, 0x0202, 0xFFFF, 0x0244, 0xFFFF, 0x0246};
  for (uint32_t k = 0; k < 8; k++) box.trail(k) = before[k];
  type_cells_unmark_cursor_at(box.base);
  for (uint32_t k = 0; k < 8; k++) EXPECT_EQ(box.trail(k), after[k]) << k;
}

// The Japanese release marks its codes with a 0 byte (so $80 is a character there) and
// its trail keeps the typed characters as they are.
TEST_F(Typewriter, JapaneseCodesAndNoTrailShading) {
  ReleaseMapInstall release;
  release.install(&image_, k_release_japan, "0 100000 0 data\n");
  put_ram(0x3000, {'A', 0x80, 0x00, 0x00, '.', 0x00, 0x06, 0x00, 0x03});
  type_text_start_at(box.base, 0x7E, 0x3000, 0x0200);
  for (int i = 0; i < 3; i++) text_type_step(box.base);
  EXPECT_EQ(cell(0x0202), 0x2800 | uint8_t(0x80 + 160));
  EXPECT_EQ(box.row(), 1);
  EXPECT_EQ(cell(0x0240), 0x284C);
  for (int i = 0; i < 10; i++) text_type_step(box.base);
  EXPECT_EQ(cell(0x0200), 0x2800 | uint8_t('A' + 218));
  EXPECT_EQ(cell(0x0240), 0x2800 | 63);
  EXPECT_EQ(box.flags(), k_box_full | k_box_stopped);
}

TEST_F(Typewriter, WaitJumpAndSpeed) {
  // Wait three units, then jump to "Z".
  put_ram(0x3000, {0x84, 0x03, 0x00, 0x82, 0x10, 0x30});
  put_ram(0x3010, {'Z', 0x83});
  type_text_start_at(box.base, 0x7E, 0x3000, 0x0000);
  for (int i = 0; i < 4; i++) text_type_step(box.base);
  EXPECT_EQ(box.column(), 0);
  text_type_step(box.base);
  EXPECT_EQ(cell(0x0000), 0x284C);
  EXPECT_EQ(box.column(), 2);

  // Half speed types a unit every other refresh.
  type_text_start_at(box.base, 0x7E, 0x3010, 0x0100);
  box.speed() = 128;
  text_type_step(box.base);
  EXPECT_EQ(box.column(), 0);
  text_type_step(box.base);
  EXPECT_EQ(box.column(), 2);
}

}  // namespace

/*
 * Tests passwords in both directions: RAM fields are packed into bits and encoded as letters, then
 * letters are decoded, checked and unpacked into the fields. Further tests cover the money
 * conversion, the letter grid's cursor, the drawn line, typing, and words that act as codes. Most
 * of them share the text buffer and its typed count in RAM. When reading a password back, decoding
 * comes first, then the check, and only then the unpacking that changes the fields.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "game/menus_ram.h"
#include "game/money.h"
#include "game/password.h"
#include "game/password_measured.h"
#include "game/password_ram.h"
#include "game/sound_ram.h"
#include "game/text_ram.h"
#include "support/cartridge_fixture.h"

namespace {

using namespace password_ram;
using namespace password_measured;

class Password : public CartridgeTest {
 protected:
  std::string text() const { return std::string(reinterpret_cast<const char*>(g_ram + k_text)); }
  // Clears the whole buffer first, so that a shorter text is ended by a zero and keeps no tail of
  // the last one. The count is set to match, as typing would leave it. The text must fit in
  // k_text_bytes.
  void type(const std::string& s) {
    std::memset(g_ram + k_text, 0, k_text_bytes);
    std::memcpy(g_ram + k_text, s.data(), s.size());
    typed_count = uint16_t(s.size());
  }
  // A field table of one field of `bits` bits at $7E:0500, unmasked.
  void one_field(uint8_t bits) {
    put_rom(k_fields, {0x00, 0x05, 0x7E, 0x00, 0x00, bits, 0x00, 0x00});
    // The mask is placed with the field's width as the byte offset; zero leaves the field
    // unmasked.
    put_rom(k_masks + bits, {0x00, 0x00});
  }
};

TEST_F(Password, LettersComeOutLastPushedFirstWithTwoCheckLetters) {
  // 10 bits: 3 data letters (the last all zero), then the check sum of the ten pushes
  // (0 + 1 + 3 + 7 + 14 + 28 + 57 + 115 + 230 + 461 = 916) as letters 916 & 31 and 916 >> 5.
  one_field(10);
  // Bits are pushed lowest first, here 0 1 1 1 0 0 1 1 0 1, and read back from the last one: 10110
  // = 22 is W, 01110 = 14 is O, and nothing is left for the A. The check letters are 916 & 31 =
  // 20, U, and 916 >> 5 = 28, which lies past Z and comes out as 4.
  ram_wr16(0x0500, 0x02CE);
  uint16_t length = 0, check = 0;
  password_encode(password_pack(), &length, &check);
  EXPECT_EQ(text(), "WOAU4");
  EXPECT_EQ(length, 5);
  EXPECT_EQ(check, 916);
  // 12 bits: the last letter holds the first two bits pushed at its top.
  one_field(12);
  // The single 1 is pushed first and so read last: after ten zeros the third letter gets 01 at its
  // top, 01000 = 8, which is I.
  ram_wr16(0x0500, 0x0001);
  password_encode(password_pack(), nullptr, nullptr);
  EXPECT_EQ(text().substr(0, 3), "AAI");
}

TEST_F(Password, FieldsRoundTripThroughTheLetters) {
  // The test cartridge's own table: level, track, both money words, system, a part level
  // and a field in the cartridge.
  std::mt19937 rng(2026);
  for (int run = 0; run < 20; run++) {
    for (uint32_t a : {0x03DCu, 0x0444u, 0x038Eu, 0x03BDu, 0x0368u, 0x0398u}) ram_wr16(a, uint16_t(rng()));
    std::vector<uint8_t> before(g_ram, g_ram + 0x0500);
    uint16_t check = 0;
    password_encode(password_pack(), nullptr, &check);
    std::string letters = text();
    // Overwrites the fields with new random values, so a field that matches its old value again
    // must have come from the letters.
    for (uint32_t a : {0x03DCu, 0x0444u, 0x038Eu, 0x03BDu, 0x0368u, 0x0398u}) ram_wr16(a, uint16_t(rng()));
    std::vector<uint8_t> scrambled(g_ram, g_ram + 0x0500);
    type(letters);
    ASSERT_TRUE(password_decode());
    EXPECT_EQ(check_sum, check);
    ASSERT_TRUE(password_checksum_ok()) << letters;
    password_unpack();
    // The packed bits come back; the bits beside them stay as they were.
    auto field = [](const std::vector<uint8_t>& m, uint32_t a) { return uint16_t(m[a] | m[a + 1] << 8); };
    // Only bits 8 and 9 of this word travel. With 0x0300 before and 0x1234 after scrambling,
    // 0x1334 is expected.
    EXPECT_EQ(field(std::vector<uint8_t>(g_ram, g_ram + 0x0500), 0x03DC),
              uint16_t((field(scrambled, 0x03DC) & ~0x0300) | (field(before, 0x03DC) & 0x0300)));
    EXPECT_EQ(ram_rd16(0x0444), uint16_t((field(scrambled, 0x0444) & ~0x3F) | (field(before, 0x0444) & 0x3F)));
    EXPECT_EQ(ram_rd16(0x038E), field(before, 0x038E));
    EXPECT_EQ(ram_rd16(0x03BD), field(before, 0x03BD));
    EXPECT_EQ(ram_rd16(0x0368) & 15, field(before, 0x0368) & 15);
    EXPECT_EQ(ram_rd16(0x0398) & 7, field(before, 0x0398) & 7);
    // One letter changed fails the check.
    std::string wrong = letters;
    // Swaps to A or B, whichever differs from the present letter, so the text is sure to change.
    wrong[1] = wrong[1] == 'A' ? 'B' : 'A';
    type(wrong);
    // The result is ignored: the changed letter is still a valid one, so it is the check sum that
    // has to refuse the text.
    password_decode();
    EXPECT_FALSE(password_checksum_ok()) << wrong;
  }
}

TEST_F(Password, ShortOrForeignTextsFailUndecoded) {
  // The first two are too short to hold even the two check letters, and # is not a password
  // letter. Either step may refuse them.
  for (const char* s : {"", "A", "AB#CD"}) {
    type(s);
    EXPECT_FALSE(password_decode() && password_checksum_ok()) << s;
  }
}

TEST_F(Password, MoneyGoesThroughWholeThousands) {
  struct Case {
    uint32_t bcd, binary, back;
  };
  // The thousands go into one 16-bit word and the last three digits are dropped, so 12,345,678
  // comes back as 12,345,000. 99,999 thousands do not fit and are held at 65,535.
  static const Case k_cases[] = {{0x00000000, 0, 0x00000000},
                                 {0x12345678, 12345, 0x12345000},
                                 {0x65535999, 65535, 0x65535000},
                                 {0x99999999, 65535, 0x65535000}};
  for (const Case& c : k_cases) {
    champ1.money_lo() = uint16_t(c.bcd);
    champ1.money_hi() = uint16_t(c.bcd >> 16);
    money_from_bcd();
    EXPECT_EQ(champ1.money_lo(), c.binary) << std::hex << c.bcd;
    // Works on the binary word that money_from_bcd has just left in money_lo, so the order
    // matters.
    money_to_bcd();
    EXPECT_EQ(uint32_t(champ1.money_hi()) << 16 | champ1.money_lo(), c.back) << std::hex << c.bcd;
  }
}

TEST_F(Password, TheCursorKeepsToTheGrid) {
  struct Case {
    int16_t x, y;
    void (*move)();
    int16_t x_after, y_after;
    uint16_t width;
  };
  // Columns are 16 apart from x = -116 and rows 24 apart from y = 100, so column 11 is at -116 +
  // 176 = 60. The command column is at x = 100. A move with nowhere to go leaves the position and
  // the width as they were, which is why one case ends at x = 100 with width 6.
  static const Case k_cases[] = {
      {-116 + 32, 172, password_cursor_right, -116 + 32, 172, 6},   // row 3 ends at column 2
      {-116 + 48, 148, password_cursor_down, -116 + 48, 148, 6},    // row 2, column 3: no row 3 below
      {-116 + 16, 148, password_cursor_down, -116 + 16, 172, 6},
      {60, 100, password_cursor_right, 100, 100, 38},               // column 11 to the command column
      {100, 124, password_cursor_left, 60, 124, 6},
      {100, 124, password_cursor_right, 100, 124, 6},
      {-116, 100, password_cursor_left, -116, 100, 6},
      {-116, 100, password_cursor_up, -116, 100, 6},
      {-116, 172, password_cursor_down, -116, 172, 6},
  };
  for (const Case& c : k_cases) {
    cursor_x_target = uint16_t(c.x);
    cursor_y_target = uint16_t(c.y);
    cursor_width = 6;
    c.move();
    EXPECT_EQ(int16_t(uint16_t(cursor_x_target)), c.x_after) << c.x << "," << c.y;
    EXPECT_EQ(int16_t(uint16_t(cursor_y_target)), c.y_after) << c.x << "," << c.y;
    EXPECT_EQ(cursor_width, c.width) << c.x << "," << c.y;
  }
}

TEST_F(Password, TheTypedLineKeepsWordsWithAVowelWhole) {
  // Reads one cell of map row 25; the mask keeps the tile number and drops the attribute bits
  // above it.
  auto cell_tile = [](uint16_t column) {
    return uint16_t(ram_rd16(text_ram::k_text_map + 2u * column + text_ram::k_map_row_bytes * 25) & 0x3FF);
  };
  uint16_t blank = 0;
  text_ram::large_font = 1;
  // No vowel in the first four: a blank after the fourth letter.
  type("BCDFG");
  password_text_draw();
  // Kept as the blank tile for the second half, where column 7 must return to it after showing G.
  blank = cell_tile(6);
  // Neighbouring letters are two tiles apart, so G lies 10 tiles after B.
  EXPECT_EQ(cell_tile(7), cell_tile(2) + 2 * ('G' - 'B'));
  // A vowel among them: no blank, the fifth letter right after the fourth.
  type("BCDAG");
  password_text_draw();
  EXPECT_EQ(cell_tile(6), cell_tile(2) + 2 * ('G' - 'B'));
  EXPECT_EQ(cell_tile(7), blank);
}

TEST_F(Password, TypingAndDeletingSoundAsTheyShould) {
  using sound_ram::menu_request;
  text_ram::large_font = 1;
  type("");
  password_delete();
  EXPECT_EQ(menu_request, 18) << "nothing to delete";
  // 21 letters are the most the line takes. Request 17 follows an accepted letter, 18 a refused
  // action.
  for (int k = 0; k < 21; k++) password_type_char('B');
  EXPECT_EQ(menu_request, 17);
  EXPECT_EQ(typed_count, 21);
  password_type_char('C');
  EXPECT_EQ(menu_request, 18) << "a 22nd letter";
  EXPECT_EQ(typed_count, 21);
  EXPECT_EQ(text(), std::string(21, 'B'));
  password_delete();
  EXPECT_EQ(text(), std::string(20, 'B'));
}

TEST_F(Password, CodesRunTheirEffects) {
  type("STARTWO");
  // The handler for the second system lies one handler's length after that of the first.
  EXPECT_EQ(password_code_find(), uint16_t(k_code_system_one + k_star_handler_bytes));
  password_code_run(password_code_find());
  EXPECT_EQ(current_track, 3);
  EXPECT_EQ(menus_ram::later_system, 1);
  type("CREDITS");
  password_code_run(password_code_find());
  EXPECT_EQ(game_mode & k_mode_credits, k_mode_credits);
  EXPECT_EQ(menus_ram::screen_done, 0xFFFF);
  struct Case {
    const char* text;
    uint16_t bit;
  };
  for (const Case& c : {Case{"TRACKSEL", 4}, Case{"PARTS", 2}, Case{"NEVERFAIL", 1}}) {
    // Cleared for each code, so that the expected value shows its bit alone.
    cheat_bits = 0;
    type(c.text);
    password_code_run(password_code_find());
    EXPECT_EQ(cheat_bits, c.bit) << c.text;
  }
  type("STARTW");
  EXPECT_EQ(password_code_find(), 0) << "a code's beginning is no code";
  type("");
  EXPECT_EQ(password_code_find(), 0);
  // An address outside the code handlers ends the program with an error, so the call is made in a
  // child process.
  EXPECT_EXIT(password_code_run(0xC100), testing::ExitedWithCode(1), "\\$8A:B2FD: a code handler past the codes' table");
}

}  // namespace

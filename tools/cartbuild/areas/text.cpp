// What the text and sprite output reads: the sprite fonts' extra characters and
// advance widths, the digit offsets of numbers with a point, the 8x16 font's and the
// password screens' large font's tile words, the typewriter's extra characters, and
// the race's messages with their priorities, show times and the band's tile words.
#include <cstring>
#include <string>

#include "../cart_gen.h"
#include "../cart_image.h"

namespace {

std::vector<uint8_t> bytes_of(const char* text) { return std::vector<uint8_t>(text, text + std::strlen(text)); }

void build_sprite_fonts(CartImage& cart) {
  cart_place(cart, 0x8084B0, bytes_of(".,!?-:'/()&%+$"));
  // Digits sit one pixel in, the narrow 1 two.
  std::vector<uint8_t> offsets(10, 1);
  offsets[1] = 2;
  cart_place(cart, 0x8085DA, offsets);
  // Widths by glyph: lower case 6, upper case 7, digits 7, the extras 4, any other 8.
  std::vector<uint8_t> widths;
  for (int g = 0; g < 128; g++) widths.push_back(uint8_t(g < 26 ? 6 : g < 62 ? 7 : g < 76 ? 4 : 8));
  cart_place(cart, 0x8085E5, widths);
  // The menu font: 16x16 glyphs, letters 14 wide, digits 13, its three extras 8.
  cart_place(cart, 0x80879B, bytes_of("!?-"));
  widths.clear();
  for (int k = 0; k < 128; k++) widths.push_back(uint8_t(k < 26 ? 14 : k < 36 ? 13 : k < 39 ? 8 : 16));
  cart_place(cart, 0x8087B8, widths);
}

// The 8x16 font: 88 drawings from tile 256 for the characters ' ' to 'Z'. A space is
// the blank drawing over itself; digits and letters have an upper and a lower drawing
// of their own; the other signs share the last drawings above a blank.
void build_tall_font(CartImage& cart) {
  std::vector<uint8_t> upper, lower;
  int sign = 0;
  for (int c = 32; c <= 90; c++) {
    int up, down;
    if (c == ' ') {
      up = down = 0;
    } else if (c >= '0' && c <= '9') {
      up = 1 + 2 * (c - '0');
      down = up + 1;
    } else if (c >= 'A' && c <= 'Z') {
      up = 21 + 2 * (c - 'A');
      down = up + 1;
    } else {
      up = 73 + sign++ % 15;
      down = 0;
    }
    cart_append_word(upper, uint16_t(256 + up));
    cart_append_word(lower, uint16_t(256 + down));
  }
  cart_place(cart, 0x8AC9C4, upper);
  cart_place(cart, 0x8ACA3A, lower);
}

// The password screens' large font: four bytes a glyph (upper and lower tile word),
// letters 0-25, digits 26-35, the 15 extras 36-50 and the blank 51; the game adds 256.
void build_large_font(CartImage& cart) {
  cart_place(cart, 0x8AB8FA, bytes_of(".,!?-:'/()&%+$#"));
  std::vector<uint8_t> font;
  for (int g = 0; g < 52; g++) {
    cart_append_word(font, uint16_t(2 * g));
    cart_append_word(font, uint16_t(2 * g + 1));
  }
  cart_place(cart, 0x81CCD9, font);
}

struct Message {
  const char* text;   // bytes $80 and up switch the palette
  uint16_t priority;
  uint16_t frames;
};

// The race's messages: number 0 is none.
const Message k_messages[] = {
    {"", 0, 0},
    {"GET READY", 1, 90},
    {"GO!", 2, 60},
    {"FINAL LAP", 3, 120},
    {"\x81" "NEW RECORD!", 4, 120},
    {"PIT IN", 2, 90},
    {"+$1000", 1, 60},
    {"LAP 2", 1, 90},
    {"\x82" "YOU WIN!", 5, 180},
    {"TIME UP.", 5, 180},
    {"\x83" "13 CHARACTERS", 1, 60},
    {"12 CHARACTER", 1, 60},
};
constexpr uint32_t k_message_count = 79;
constexpr uint32_t k_message_strings = 0x83E000;

void build_messages(CartImage& cart) {
  std::vector<uint8_t> pointers, priorities, frames, seconds, strings;
  for (uint32_t m = 0; m < k_message_count; m++) {
    const Message& msg = k_messages[m % (sizeof k_messages / sizeof k_messages[0])];
    uint32_t at = k_message_strings + uint32_t(strings.size());
    if (m < sizeof k_messages / sizeof k_messages[0]) {
      std::vector<uint8_t> s = bytes_of(msg.text);
      strings.insert(strings.end(), s.begin(), s.end());
      strings.push_back(0);
    } else {
      at = k_message_strings + 0;   // the rest show no text
    }
    cart_append_word(pointers, uint16_t(at));
    cart_append_word(priorities, m < 12 ? msg.priority : 0);
    cart_append_word(frames, m < 12 ? msg.frames : 0);
    cart_append_word(seconds, uint16_t(m * 3));
  }
  cart_place(cart, 0x83A006, pointers);
  cart_place(cart, 0x83A0A4, priorities);
  cart_place(cart, 0x83A142, frames);
  cart_place(cart, 0x83A1E0, seconds);
  cart_place(cart, k_message_strings, strings);
}

// The message band's tile words: HUD tiles with priority, two a glyph, and the HUD's
// blank tile 343. The one-view band's space takes its upper word from the first lower
// word and its lower word from the blank, the words just past each table.
void build_message_bands(CartImage& cart) {
  auto band = [&](uint32_t blank, uint32_t upper, uint32_t lower, int glyphs, int base) {
    std::vector<uint8_t> up, down, b;
    for (int g = 0; g < glyphs; g++) {
      cart_append_word(up, uint16_t(0x2000 | (base + 2 * g)));
      cart_append_word(down, uint16_t(0x2000 | (base + 2 * g + 1)));
    }
    cart_append_word(b, 0x2000 | 343);
    cart_place(cart, upper, up);
    cart_place(cart, lower, down);
    cart_place(cart, blank, b);
  };
  band(0x83A5A4, 0x83A504, 0x83A554, 40, 256);
  band(0x839F52, 0x839F6A, 0x839FB8, 39, 256);
}

void build_text(CartImage& cart) {
  build_sprite_fonts(cart);
  build_tall_font(cart);
  build_large_font(cart);
  cart_place(cart, 0x80B7D9, {'.', ',', '!', '?', '\'', 0});
  build_messages(cart);
  build_message_bands(cart);
}

}  // namespace

ZV_CART_AREA("text", 50, build_text);

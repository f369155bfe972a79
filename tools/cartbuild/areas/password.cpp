// What the password screens read: the alphabet and the entry grid, the field table with
// its masks, the powers of ten of the money conversion, the codes (stored XORed with the
// measured byte), the entry screen's lines and the star codes' handlers.
#include <cstring>
#include <string>
#include <vector>

#include "../cart_gen.h"
#include "../cart_image.h"
#include "game/menus_measured.h"
#include "game/password_measured.h"

namespace {

using namespace password_measured;

// Every letter a password uses: the 26 letters and six digits.
constexpr char k_letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
static_assert(sizeof k_letters - 1 == k_alphabet_letters);
// The grid's three full rows; row 3's three cells stay empty.
constexpr const char* k_grid_text[3] = {"ABCDEFGHIJKL", "MNOPQRSTUVWX", "YZ234567.!-?"};
constexpr const char* k_commands[3] = {"SPACE", "DELETE", "END"};

void place_text(CartImage& cart, uint32_t at, uint32_t room, const std::string& text) {
  std::vector<uint8_t> b(text.begin(), text.end());
  b.push_back(0);
  if (b.size() > room) cart_fail("password line at $%06X: %zu bytes, room %u", at, b.size(), room);
  cart_place(cart, at, b);
}

// A grid row as the screen shows it: its letters two cells apart from column 1 (the
// cursor's columns), its command word over the command column, 30 characters.
std::string grid_line(int row) {
  std::string line(30, ' ');
  for (int c = 0; c < 12; c++) line[size_t(2 * c)] = k_grid_text[row][c];
  std::string command = k_commands[row];
  line.replace(24, command.size(), command);
  return line;
}

struct FieldSpec {
  uint32_t address;   // bus address
  uint8_t shift, bits;
};

// The championship a password carries: the level, the track, both players' money (whole
// thousands), the system last started, the first player's engine level, and a field in
// the cartridge (read, never written).
constexpr FieldSpec k_field_specs[] = {
    {0x7E03DC, 8, 2}, {0x7E0444, 0, 6}, {0x7E038E, 0, 16}, {0x7E03BD, 0, 16},
    {0x7E0368, 0, 4}, {0x7E0398, 0, 3}, {0x8ABC5F, 0, 8},
};

struct CodeSpec {
  uint16_t handler;
  const char* text;
};
constexpr CodeSpec k_code_specs[] = {
    {uint16_t(k_code_system_one + k_star_handler_bytes), "STARTWO"}, {k_code_credits, "CREDITS"},
    {k_code_track_select, "TRACKSEL"}, {k_code_shop_parts, "PARTS"}, {k_code_never_fail, "NEVERFAIL"},
    {k_code_mosaic, "MOSAIC"},
};

void build_password(CartImage& cart) {
  std::vector<uint8_t> abc(k_letters, k_letters + k_alphabet_letters);
  abc.push_back(' ');   // SPACE decodes as the letter after the alphabet, as the game's search finds it
  cart_place(cart, k_alphabet, abc);
  std::vector<uint8_t> grid;
  for (const char* row : k_grid_text) grid.insert(grid.end(), row, row + k_grid_columns);
  grid.insert(grid.end(), k_grid_last_row_columns, 0);
  cart_place(cart, k_grid, grid);

  unsigned bits = 0;
  std::vector<uint8_t> fields;
  for (const FieldSpec& f : k_field_specs) {
    cart_append_word(fields, uint16_t(f.address));
    cart_append_word(fields, uint16_t(f.address >> 16));
    fields.push_back(f.shift);
    fields.push_back(f.bits);
    bits += f.bits;
  }
  cart_append_word(fields, 0);
  // 21 typed letters hold 19 data letters of 5 bits: 94 bits with the always-written one.
  if (bits > 94) cart_fail("password fields: %u bits, more than 21 letters hold", bits);
  cart_place(cart, k_fields, fields);

  std::vector<uint8_t> masks;
  for (int n = 0; n < 18; n++) masks.push_back(uint8_t(0x5B * (n + 3) ^ 0x96));
  cart_place(cart, k_masks, masks);
  std::vector<uint8_t> powers;
  for (uint16_t p : {1, 10, 100, 1000, 10000}) cart_append_word(powers, p);
  cart_place(cart, k_powers, powers);

  std::vector<uint8_t> codes;
  for (const CodeSpec& c : k_code_specs) {
    cart_append_word(codes, c.handler);
    for (const char* p = c.text; *p; p++) {
      if (std::strchr(k_letters, *p) == nullptr && std::strchr("89.!-?", *p) == nullptr)
        cart_fail("password code %s: a character not on the grid", c.text);
      codes.push_back(uint8_t(*p ^ k_code_xor));
    }
    codes.push_back(0);
  }
  cart_append_word(codes, 0);
  if (codes.size() > k_codes_room) cart_fail("password codes: %zu bytes, room %u", codes.size(), k_codes_room);
  cart_place(cart, k_codes, codes);
  // The star codes' handlers begin with the system they start at.
  for (uint32_t k = 0; k < k_systems; k++)
    cart_place(cart, k_star_handlers + k_star_handler_bytes * k, {k_star_opcode, uint8_t(k + 1)});

  place_text(cart, k_title_line, k_line_room, "ENTER A PASSWORD");
  for (int r = 0; r < 3; r++) place_text(cart, k_grid_lines[r], k_line_room, grid_line(r));
  place_text(cart, k_wrong_line, 32, "WRONG PASSWORD");
}

}  // namespace

ZV_CART_AREA("password", 56, build_password);

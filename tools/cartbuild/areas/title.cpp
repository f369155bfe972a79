// What the title card, the intro, the turning title, the ending and the credits read:
// the card's lines, the screens' set-up blocks, the title's per-track flags, sine
// table, horizon and bob list, the intro's colours, tables, pictures and the text that
// paces it, the star sprite tables, the ending's scripts and the credits text. The
// places and sizes the cartridge does not state come from game/title_measured.h.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "../cart_gen.h"
#include "../cart_image.h"
#include "assets_gen.h"
#include "game/menus_measured.h"
#include "game/title_measured.h"

namespace {

using namespace title_measured;

std::vector<uint8_t> text_of(const char* text) {
  std::vector<uint8_t> b(text, text + std::strlen(text));
  b.push_back(0);
  return b;
}

// A 68-byte set-up block whose byte 62 leaves the refresh interrupt on: the screens
// wait for refreshes as soon as it is loaded.
std::vector<uint8_t> setup_block(uint8_t mode) {
  std::vector<uint8_t> b(68, 0);
  b[0] = 0x80;
  b[4] = mode;
  b[28] = 0x80;
  b[54] = 0x13;
  b[62] = 0x81;
  return b;
}

// A card line must fit the room to the next one (its zero included) and use only the
// characters the card's font has.
void place_line(CartImage& cart, uint32_t at, uint32_t room, const char* text) {
  std::vector<uint8_t> b = text_of(text);
  if (b.size() > room) cart_fail("title card line at $%06X: %zu bytes, room %u", at, b.size(), room);
  for (size_t i = 0; i + 1 < b.size(); i++) {
    uint8_t c = b[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '!' || c == '.'))
      cart_fail("title card line at $%06X: character '%c' outside the card's font", at, c);
  }
  cart_place(cart, at, b);
}

void build_card(CartImage& cart) {
  place_line(cart, 0x8AC44F, 9, "ZORVEK");
  place_line(cart, 0x8AC458, 21, "TEST CARTRIDGE");
  place_line(cart, 0x8AC46D, 23, "MADE FOR THE PORT 2026");
  place_line(cart, 0x8AC484, 23, "NOT FOR SALE.");
  place_line(cart, 0x8AC49B, 21, "PRESS NOTHING!");
  // The European card's first two lines end in the qualify-failed screen's two lines,
  // which start inside them: one set of bytes serves both.
  place_line(cart, 0x8AC41B, 23, "SORRY NOT IN THE TOP 5");
  place_line(cart, 0x8AC432, 20, " PRESS A BUTTON");
  if (0x8AC41B + 6 != menus_measured::k_qualify_line_1 || 0x8AC432 + 1 != menus_measured::k_qualify_line_2)
    cart_fail("the qualify-failed lines no longer lie inside the European card's lines");
  place_line(cart, 0x8AC446, 9, "PAL 50");
  cart_place(cart, k_menu_setup, setup_block(0x09));
}

// Words of a 640-entry sine table: 512 entries a turn, the last 128 repeat the first so
// that the cosine view 128 entries on reads a whole turn too.
void build_sine(CartImage& cart) {
  std::vector<uint8_t> table;
  for (int k = 0; k < 640; k++)
    cart_append_word(table, uint16_t(int16_t(std::lround(256.0 * std::sin(2.0 * M_PI * k / 512.0)))));
  cart_place(cart, k_sine, table);
}

void build_title(CartImage& cart) {
  cart_place(cart, k_title_setup, setup_block(0x07));
  // Track 0 shows its objects and horizon 0; every third track its objects.
  for (uint32_t t = 0; t < 47; t++) {
    uint8_t flags = t == 0 ? uint8_t(k_title_flag_objects | k_title_flag_horizon) : t % 3 == 0 ? k_title_flag_objects : 0;
    cart_place_byte(cart, k_title_flags + k_title_flag_stride * t, flags);
  }
  build_sine(cart);
  // The horizon: 24 tiles of hills and a band of map rows 20-27 pointing at them with
  // the priority and palette bits all set.
  constexpr int k_horizon_tiles = 24;
  std::vector<uint8_t> tiles = assets_gen::motif_tiles(k_horizon_tiles, 4, 6, 3);
  std::vector<uint8_t> map = assets_gen::map_words(32, 16, [](int x, int y) {
    int row = y + k_horizon_piece_rows[0];
    if (row < 20 || row > 27) return uint16_t(0);
    return uint16_t(0x3C00 | (k_horizon_first_tile + (x + 3 * row) % k_horizon_tiles));
  });
  if (tiles.size() > k_horizon_tiles_max || map.size() != 2u * k_horizon_piece_bytes) cart_fail("horizon: wrong sizes");
  cart_place_packed(cart, "TITLE_HORIZON_TILES", k_horizon_tiles_block, tiles);
  cart_place_packed(cart, "TITLE_HORIZON_MAP", k_horizon_map_block, map);
  std::vector<uint8_t> record;
  for (uint32_t a : {k_horizon_tiles_block, k_horizon_map_block}) {
    record.push_back(uint8_t(a));
    record.push_back(uint8_t(a >> 8));
    record.push_back(uint8_t(a >> 16));
  }
  cart_append_word(record, 0x8132);   // its colours: the pack's third object palette
  cart_place(cart, k_horizon_table, record);
  std::vector<uint8_t> bob;
  for (int16_t w : {0, 1, 2, 1, 0, -1, -2, -1}) cart_append_word(bob, uint16_t(w));
  cart_append_word(bob, k_bob_end);
  cart_place(cart, k_bob_list, bob);
}

std::vector<uint8_t> words(int n, const std::function<uint16_t(int)>& f) {
  std::vector<uint8_t> b;
  for (int k = 0; k < n; k++) cart_append_word(b, f(k));
  return b;
}

// The intro's text: ten passages, each ending with the code that moves the pictures on
// (the ten phases that wait for the text), then the end of the script. A passage is
// cleared, typed, and held for a while.
std::vector<uint8_t> intro_script() {
  struct Passage {
    const char* text;
    uint16_t hold;
  };
  static const Passage k_passages[] = {
      {"IN THE DEEP WASTE", 240}, {"OF THE OUTER RIM", 60},  {"A SIGNAL", 120},    {"CALLS THE RACERS", 60},
      {"ONE LAST RUN", 60},       {"THE GATES OPEN", 40},     {"ENGINES HUM", 40},   {"THE CROWD STIRS", 40},
      {"LIGHTS GO", 40},          {"RACE", 500},
  };
  std::vector<uint8_t> s;
  for (const Passage& p : k_passages) {
    s.push_back(0x85);
    for (const char* c = p.text; *c; c++) s.push_back(uint8_t(*c));
    s.push_back(0x84);
    cart_append_word(s, p.hold);
    s.push_back(0x86);
  }
  s.push_back(0x00);
  return s;
}

void build_intro(CartImage& cart) {
  cart_place(cart, k_intro_setup, setup_block(0x07));
  cart_place(cart, k_intro_colour0, words(80, [](int k) { return cart_bgr555(unsigned(k / 8), unsigned(k / 10), unsigned(6 + k / 4)); }));
  cart_place(cart, k_intro_fade_red, words(16, [](int k) { return uint16_t(2 * k); }));
  cart_place(cart, k_intro_fade_green, words(16, [](int k) { return uint16_t(31 - k); }));
  cart_place(cart, k_intro_fade_blue, words(16, [](int k) { return uint16_t(8 + k); }));
  // The intro's colours: the zooming picture's blues and greens, the title's palettes,
  // the text's whites and the stars' yellows.
  cart_place(cart, k_intro_colours, words(int(k_intro_colour_count), [](int k) {
    if (k < 64) return cart_bgr555(unsigned(k / 4), unsigned(8 + k / 3), unsigned(31 - k / 4));
    if (k < 128) return cart_bgr555(unsigned(31 - (k & 15)), unsigned(2 * (k & 15)), unsigned(12 + (k & 7)));
    return cart_bgr555(31, unsigned(31 - (k & 15)), unsigned(k & 7));
  }));
  cart_place(cart, k_intro_title_colours, words(16, [](int k) { return cart_bgr555(unsigned(31 - k), unsigned(k * 2), 20); }));
  cart_place_word(cart, k_intro_band_offset, 0xFFFF);   // the band from map row 23: offset 0
  // Moves: pan steps (H, V), cycle deltas, settle, drop and count steps, the stars'
  // spread, a spare table.
  std::vector<uint8_t> moves(k_intro_move_tables * k_intro_move_bytes, 0);
  auto move = [&](uint32_t table, uint32_t k, uint16_t w) {
    moves[table * k_intro_move_bytes + 2 * k] = uint8_t(w);
    moves[table * k_intro_move_bytes + 2 * k + 1] = uint8_t(w >> 8);
  };
  move(0, 0, 0x0300);
  move(0, 1, 0x0040);
  for (uint32_t k = 0; k < 8; k++) move(1, k, uint16_t(k < 4 ? 8 * k : 8 * (8 - k)));
  move(2, 0, 4);
  move(3, 0, 24);
  move(4, 0, 2);
  move(5, 0, 3);
  cart_place(cart, k_intro_moves, moves);
  cart_place(cart, k_intro_script, intro_script());
  // The pictures: the halves are BG1 tiles, the slices BG2 tiles, the quarters of the
  // mode-1 title's map point at the BG1 tiles.
  std::vector<uint8_t> halves = assets_gen::motif_tiles(int(k_intro_halves_bytes / 32), 4, 10, 4);
  std::vector<uint8_t> slices = assets_gen::motif_tiles(int(k_intro_slices_bytes / 32), 4, 14, 6);
  // BG2's tile 0 is blank: the text map's empty cells show through to the backdrop.
  std::fill(slices.begin(), slices.begin() + 32, uint8_t(0));
  cart_place_packed(cart, "INTRO_TITLE_HALVES", k_intro_halves_block, halves);
  cart_place_packed(cart, "INTRO_TITLE_SLICES", k_intro_slices_block, slices);
  for (uint32_t q = 0; q < 4; q++) {
    std::vector<uint8_t> quarter = assets_gen::map_words(32, 8, [q](int x, int y) {
      return uint16_t(0x0400 | (k_intro_half_first_tile + (x + y + 8 * int(q)) % 74));
    });
    std::string name = "INTRO_TITLE_MAP_" + std::to_string(q);
    cart_place_packed(cart, name.c_str(), k_phase28_list[q], quarter);
  }
  // The star sprites: tiles 320-334 (bit 0 of the attributes is the tile's bit 8),
  // palette 0, in front of the first layer.
  cart_place(cart, k_star_sprites, {0x40, 0x21, 0x44, 0x21, 0x48, 0x21});
  cart_place(cart, k_star_sprites_8a, {0x40, 0x21, 0x41, 0x21, 0x42, 0x21, 0x43, 0x21});
}

// An ending script: its text, '#' cursor pauses, '%' clears, '^' new lines and '$'
// commands, each script ending at $D5F1 (the first through the button wait).
std::vector<uint8_t> script(std::initializer_list<const char*> parts, std::initializer_list<uint16_t> commands) {
  std::vector<uint8_t> s;
  auto cmd = commands.begin();
  for (const char* p : parts) {
    for (const char* c = p; *c; c++) s.push_back(uint8_t(*c));
    if (cmd != commands.end()) {
      s.push_back('$');
      cart_append_word(s, *cmd++);
    }
  }
  return s;
}

void place_script(CartImage& cart, uint32_t at, uint32_t room, const std::vector<uint8_t>& s) {
  if (s.size() > room) cart_fail("ending script at $%06X: %zu bytes, room %u", at, s.size(), room);
  cart_place(cart, at, s);
}

void build_ending(CartImage& cart) {
  cart_place(cart, k_ending_setup, setup_block(0x01));
  cart_place(cart, k_credits_setup, setup_block(0x03));
  place_script(cart, k_ending_scripts[0], 244,
               script({"%CONGRATULATIONS#^^YOU HAVE WON THE^CHAMPIONSHIP.#", "%THE RIM IS YOURS.#", "%PRESS A BUTTON.#", ""},
                      {k_ending_cmd_scene1, k_ending_cmd_scene2, k_ending_cmd_wait}));
  place_script(cart, k_ending_scripts[1], 350,
               script({"%WELL DRIVEN!#^^THE HARDER RACES^ARE BEHIND YOU.#", "%#", ""},
                      {k_ending_cmd_scene2, k_ending_cmd_end}));
  place_script(cart, k_ending_scripts[2], 313,
               script({"%A TRUE CHAMPION.#^^NONE DROVE FASTER.#", "%#", "%THE END.#", ""},
                      {k_ending_cmd_scene1, k_ending_cmd_scene2, k_ending_cmd_end}));
  std::vector<uint8_t> credits;
  for (const char* line : {"ZORVEK", "", "A TEST CARTRIDGE", "", "PROGRAM", "THE PORT TEAM", "", "PICTURES", "MADE BY RULES",
                           "", "MUSIC", "TWO VOICES", "", "THANKS FOR PLAYING"}) {
    std::vector<uint8_t> b = text_of(line);
    credits.insert(credits.end(), b.begin(), b.end());
  }
  credits.push_back(k_credits_end);
  credits.push_back(0);
  if (credits.size() > 591) cart_fail("credits text: %zu bytes, room 591", credits.size());
  cart_place(cart, k_credits_text, credits);
}

void build_title_area(CartImage& cart) {
  build_card(cart);
  build_title(cart);
  build_intro(cart);
  build_ending(cart);
}

}  // namespace

ZV_CART_AREA("title", 60, build_title_area);

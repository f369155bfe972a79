// What the standings, the results screen and the ticker read: the powers of ten, the
// computer drivers' names, the texts around the table, the two screens' set-up blocks,
// the ticker's split layout, the zero byte its map clearing streams from, and the
// ticker's place and award texts. Places the cartridge does not state come from
// game/results_measured.h and game/champ_measured.h.
#include <cstring>
#include <string>

#include "../cart_gen.h"
#include "../cart_image.h"
#include "game/champ_measured.h"
#include "game/results_measured.h"

namespace {

using namespace results_measured;

// Cars 2-19; the longest fills its slot's 15 characters.
constexpr const char* k_drivers[18] = {
    "VEGA",     "ORION",    "LYRA",       "DRACO",  "CYGNUS",        "ARIES",
    "TAURUS",   "GEMINI",   "CANCER",     "LEO",    "VIRGO",         "LIBRA",
    "SCORPIUS", "SAGITTA",  "CAPRICORNUS", "AQUILA", "ANDROMEDA GALA", "CASSIOPEIA ONE",
};

std::vector<uint8_t> text_bytes(const std::string& text, uint8_t end) {
  std::vector<uint8_t> b(text.begin(), text.end());
  b.push_back(end);
  return b;
}

void place_text(CartImage& cart, uint32_t at, uint32_t room, const std::string& text, uint8_t end) {
  std::vector<uint8_t> b = text_bytes(text, end);
  if (b.size() > room) cart_fail("results text at $%06X: %zu bytes, room %u", at, b.size(), room);
  cart_place(cart, at, b);
}

// A set-up block whose byte 62 leaves the refresh interrupt on: the screens wait for
// refreshes at once.
std::vector<uint8_t> setup_block(uint8_t mode) {
  std::vector<uint8_t> b(68, 0);
  b[0] = 0x80;
  b[4] = mode;
  b[28] = 0x80;
  b[54] = 0x11;
  b[62] = 0x81;
  return b;
}

void build_results_text(CartImage& cart) {
  std::vector<uint8_t> powers;
  for (uint16_t p : {10000, 1000, 100, 10, 1}) cart_append_word(powers, p);
  static_assert(k_power_count == 5);
  cart_place(cart, k_powers, powers);
  std::vector<uint8_t> names;
  for (const char* name : k_drivers) {
    if (std::strlen(name) > k_name_chars) cart_fail("driver name %s: longer than %u", name, unsigned(k_name_chars));
    std::vector<uint8_t> slot(k_driver_name_bytes, 0);
    std::memcpy(slot.data(), name, std::strlen(name));
    names.insert(names.end(), slot.begin(), slot.end());
  }
  cart_place(cart, k_driver_names, names);
  cart_place(cart, k_closing_text, {0x80, 0xFF});
  place_text(cart, k_leader_above, k_leader_above_room, "THE SERIES GOES TO", 0);
  place_text(cart, k_leader_below, k_leader_below_room, "WELL DRIVEN!", 0);
  // The results screen's block shares its first 28 bytes with the colours before it
  // (the video area's); the rest is placed here.
  std::vector<uint8_t> block = setup_block(0x01);
  cart_place(cart, k_results_setup + 28, std::vector<uint8_t>(block.begin() + 28, block.end()));
}

// Texts in the free room between the place table and the award table.
constexpr uint32_t k_text_room_first = 0x81D3CD;
constexpr uint32_t k_text_room_last = 0x81D5CE;

void build_ticker(CartImage& cart) {
  cart_place(cart, k_ticker_setup, setup_block(0x07));
  std::vector<uint8_t> layout(champ_measured::k_layout_bytes, 0);
  layout[6] = 0x07;    // the halves' shadow registers: mode 7, the plane and the sprites
  layout[7] = 0x11;
  cart_place(cart, k_ticker_layout, layout);
  cart_place_byte(cart, k_map_clear_byte, 0x00);

  uint32_t at = k_text_room_first;
  auto text = [&](const std::string& s) {
    std::vector<uint8_t> b = text_bytes(s, 0);
    if (b.size() > k_ticker_text_room || at + b.size() > k_text_room_last + 1) cart_fail("ticker text %s: no room", s.c_str());
    cart_place(cart, at, b);
    uint16_t address = uint16_t(at);
    at += uint32_t(b.size());
    return address;
  };
  const char* places[5] = {"YOU WIN THE RACE!", "SECOND PLACE", "THIRD PLACE", "IN THE POINTS", "NOT PLACED"};
  std::vector<uint8_t> table;
  for (const char* p : places) cart_append_word(table, text(p));
  cart_place(cart, k_place_texts, table);
  std::vector<uint8_t> awards;
  for (uint32_t bit = 0; bit < k_award_bits; bit++) cart_append_word(awards, text("BONUS " + std::to_string(bit + 1)));
  cart_place(cart, k_award_texts, awards);
}

void build_results(CartImage& cart) {
  build_results_text(cart);
  build_ticker(cart);
}

}  // namespace

ZV_CART_AREA("results", 60, build_results);

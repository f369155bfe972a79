// What the shop reads: the item table and its level records, the prices, the list
// names, the texts, and the unlock flags and entries of the three championship levels.
// Places the cartridge does not state come from game/shop_measured.h.
#include <string>

#include "../cart_gen.h"
#include "../cart_image.h"
#include "game/shop_measured.h"

namespace {

using namespace shop_measured;

// Seven lists, each with the packed picture of its catalogue block: paint is the choice
// kind, the next five the parts 0-4, the special list one upgrade per level.
struct ListSpec {
  const char* name;
  uint32_t picture;
  uint32_t levels;
};
constexpr ListSpec k_list_specs[7] = {
    {"PAINT", 0x8F8000, 4},  {"ENGINE", 0x998000, 6}, {"TIRES", 0x9D8000, 5},   {"GEARBOX", 0x9C8040, 4},
    {"ARMOR", 0x9E8000, 5},  {"BOOST", 0x9D8F55, 4},  {"SPECIAL", 0x978000, 5},
};

constexpr uint32_t k_records_at = 0x81A8B2;    // right after the 16 words of the item table
constexpr uint32_t k_price_table = 0x81AB00;
constexpr uint32_t k_descriptions = 0x81AC00;
constexpr uint32_t k_names_at = 0x80B391;      // after the 16 words of list names
constexpr uint32_t k_greetings = 0x85D630;
constexpr uint8_t k_stop = 0xFF;               // a control code that stops typing

uint32_t bcd(uint32_t v) {
  uint32_t r = 0;
  for (int i = 0; i < 8; i++, v /= 10) r |= (v % 10) << (4 * i);
  return r;
}

std::vector<uint8_t> script(const std::string& text) {
  std::vector<uint8_t> b(text.begin(), text.end());
  b.push_back(k_stop);
  return b;
}

uint16_t kind_of(uint32_t list, uint32_t level) {
  if (list == 0) return uint16_t(k_kind_choice);
  if (list <= 5) return uint16_t(k_kind_parts[list - 1]);
  return uint16_t(k_kind_upgrades[level % 5]);
}

void build_items(CartImage& cart) {
  std::vector<uint8_t> table, records, prices, texts, names, name_table;
  uint32_t record_offset = k_records_at - k_item_table;
  for (uint32_t n = 0; n < 16; n++) {
    if (n >= 7) {
      cart_append_word(table, 0);
      cart_append_word(name_table, uint16_t(k_names_at + names.size() - 1));   // the last name's zero
      continue;
    }
    const ListSpec& list = k_list_specs[n];
    cart_append_word(table, uint16_t(record_offset + records.size()));
    cart_append_word(name_table, uint16_t(k_names_at + names.size()));
    names.insert(names.end(), list.name, list.name + std::string(list.name).size());
    names.push_back(0);
    for (uint32_t level = 0; level < list.levels; level++) {
      std::vector<uint8_t> r(k_record_bytes, 0);
      r[0] = uint8_t(list.picture);
      r[1] = uint8_t(list.picture >> 8);
      r[2] = uint8_t(list.picture >> 16);
      uint32_t price_at = k_price_table + uint32_t(prices.size());
      uint32_t value = bcd(1500 * (n + 1) * (level + 1) + 250 * level);
      cart_append_word(prices, uint16_t(value >> 16));   // high word first
      cart_append_word(prices, uint16_t(value));
      uint16_t p = uint16_t(price_at - k_prices);
      r[k_record_price] = uint8_t(p);
      r[k_record_price + 1] = uint8_t(p >> 8);
      uint16_t text = uint16_t(k_descriptions + texts.size());
      std::vector<uint8_t> t = script(std::string(list.name) + " LEVEL " + std::to_string(level + 1));
      texts.insert(texts.end(), t.begin(), t.end());
      r[k_record_text] = uint8_t(text);
      r[k_record_text + 1] = uint8_t(text >> 8);
      uint16_t kind = kind_of(n, level);
      r[k_record_kind] = uint8_t(kind);
      r[k_record_kind + 1] = uint8_t(kind >> 8);
      records.insert(records.end(), r.begin(), r.end());
    }
  }
  if (k_records_at + records.size() > k_price_table || k_price_table + prices.size() > k_descriptions)
    cart_fail("shop: the level records or prices outgrow their room");
  cart_place(cart, k_item_table, table);
  cart_place(cart, k_records_at, records);
  cart_place(cart, k_price_table, prices);
  cart_place(cart, k_descriptions, texts);
  cart_place(cart, k_list_names, name_table);
  cart_place(cart, k_names_at, names);
  cart_place(cart, k_fitted_text, script("FITTED AND READY"));
}

// Level L's unlock events follow tracks 1, 4, 7 ...; each raises one list's counter.
constexpr uint32_t k_events[3] = {7, 10, 15};

void build_unlocks(CartImage& cart) {
  uint32_t greeting_at = k_greetings;
  for (uint32_t level = 0; level < 3; level++) {
    std::vector<uint8_t> flags(k_tracks, 0), entries;
    for (uint32_t e = 0; e < k_events[level]; e++) {
      flags[1 + 3 * e] = 1;
      std::vector<uint8_t> text = script("NEW PARTS " + std::to_string(level) + "." + std::to_string(e));
      cart_place(cart, greeting_at, text);
      cart_append_word(entries, uint16_t(greeting_at));
      cart_append_word(entries, uint16_t(e % 7));
      greeting_at += uint32_t(text.size());
    }
    uint32_t at = k_unlock_entries + k_unlock_level_start[level];
    uint32_t next = level < 2 ? k_unlock_entries + k_unlock_level_start[level + 1] : k_greeting_default;
    if (at + entries.size() > next) cart_fail("shop: level %u's unlock entries outgrow their room", level);
    cart_place(cart, k_unlock_flags[level], flags);
    cart_place(cart, at, entries);
  }
  std::vector<uint8_t> hello = script("WELCOME BACK");
  if (k_greeting_default + hello.size() > k_unlock_room_end) cart_fail("shop: the greeting outgrows its room");
  cart_place(cart, k_greeting_default, hello);
}

void build_shop(CartImage& cart) {
  build_items(cart);
  build_unlocks(cart);
}

}  // namespace

ZV_CART_AREA("shop", 60, build_shop);

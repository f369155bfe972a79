// What the boot and the top-level flow read: the persistent block's cold-start
// defaults (with the championship's start values and both players' start records
// inside it), the system of each track, the prizes and bonus awards, the three
// championship track lists, the boot's video set-up block, and the European release's
// boot screen.
#include <algorithm>
#include <cstdlib>

#include "../cart_gen.h"
#include "../cart_image.h"

namespace {

constexpr int k_tracks = 47;
constexpr int k_systems = 12;

// A decimal amount as the game keeps money: eight BCD digits, low word first.
std::vector<uint8_t> bcd_money(uint32_t amount) {
  uint32_t bcd = 0;
  for (int shift = 0; shift < 32; shift += 4, amount /= 10) bcd |= (amount % 10) << shift;
  std::vector<uint8_t> out;
  cart_append_word(out, uint16_t(bcd));
  cart_append_word(out, uint16_t(bcd >> 16));
  return out;
}

void put(std::vector<uint8_t>& block, size_t at, const std::vector<uint8_t>& bytes) {
  for (size_t i = 0; i < bytes.size(); i++) block[at + i] = bytes[i];
}

// A player's record at the start of a championship: money, then the car's parts.
std::vector<uint8_t> start_record(uint32_t money) {
  std::vector<uint8_t> record(15, 0);
  put(record, 0, bcd_money(money));
  return record;
}

// The 122 bytes the game restores over $0366-$03DF at a cold start. The check word
// (first two bytes) is recomputed by the game.
void build_default_block(CartImage& cart) {
  std::vector<uint8_t> block(122, 0);
  // $036E+n: levels offered in shop list n at the start; lists 0-6 open with one level.
  for (int n = 0; n < 7; n++) block[0x036E - 0x0366 + n] = 1;
  put(block, 0x038E - 0x0366, start_record(5000));
  put(block, 0x03BD - 0x0366, start_record(5000));
  // The game mode: the one-player championship at level 0.
  block[0x03DC - 0x0366] = 0x10;
  cart_place(cart, 0x8385A9, block);
}

void build_tracks(CartImage& cart) {
  std::vector<uint8_t> systems;
  for (int t = 0; t < k_tracks; t++) systems.push_back(uint8_t(t * k_systems / k_tracks));
  cart_place(cart, 0x84A240, systems);
  // Level 0 races every other track, level 1 the first 34, level 2 all of them.
  std::vector<uint8_t> level0, level1, level2;
  for (int t = 0; t < k_tracks; t += 2) level0.push_back(uint8_t(t));
  for (int t = 0; t < 34; t++) level1.push_back(uint8_t(t));
  for (int t = 0; t < k_tracks; t++) level2.push_back(uint8_t(t));
  for (auto* list : {&level0, &level1, &level2}) list->push_back(255);
  cart_place(cart, 0x8ACAC4, level0);
  cart_place(cart, 0x8ACADE, level1);
  cart_place(cart, 0x8ACB01, level2);
}

void build_prizes(CartImage& cart) {
  static const uint32_t k_prizes[10] = {50000, 30000, 20000, 15000, 10000, 8000, 6000, 4000, 2000, 1000};
  std::vector<uint8_t> table;
  for (uint32_t p : k_prizes) {
    std::vector<uint8_t> m = bcd_money(p);
    table.insert(table.end(), m.begin(), m.end());
  }
  cart_place(cart, 0x84A2B3, table);
  table.clear();
  for (uint32_t b = 0; b < 16; b++) {
    std::vector<uint8_t> m = bcd_money(1000 * (b + 1));
    table.insert(table.end(), m.begin(), m.end());
  }
  cart_place(cart, 0x84A2DB, table);
}

// A 68-byte block of picture settings; only the VRAM address (bytes 29-30) and the
// interrupt byte (62) reach anything here.
std::vector<uint8_t> video_setup(uint8_t interrupts) {
  std::vector<uint8_t> b(68, 0);
  b[0] = 0x80;    // forced blank
  b[4] = 0x09;    // mode 1
  b[6] = 0x70;    // BG1 map at $7000
  b[7] = 0x78;
  b[8] = 0x7C;
  b[10] = 0x00;
  b[11] = 0x04;
  b[28] = 0x80;   // VRAM increment after the high byte
  b[54] = 0x01;   // BG1 on the main screen
  b[62] = interrupts;
  return b;
}

// The European boot screen: a picture of 4-bit tiles (rings of the 16 colours) laid
// out as a frame around a centre block, and its colours.
void build_europe_boot_screen(CartImage& cart) {
  std::vector<uint8_t> tiles;
  for (int t = 0; t < 48; t++) {
    uint8_t px[64];
    for (int y = 0; y < 8; y++)
      for (int x = 0; x < 8; x++) {
        int ring = std::max(std::abs(2 * x - 7), std::abs(2 * y - 7)) / 2;
        px[y * 8 + x] = uint8_t((t + ring * (1 + t % 3)) % 16);
      }
    cart_append_tile(tiles, px, 4);
  }
  std::vector<uint8_t> map;
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) {
      bool frame = y < 2 || y >= 26 || x < 2 || x >= 30;
      bool centre = y >= 10 && y < 16 && x >= 8 && x < 24;
      int tile = frame ? 1 : centre ? 16 + (x - 8) : 0;
      cart_append_word(map, uint16_t(tile));
    }
  std::vector<uint8_t> colours;
  for (unsigned k = 0; k < 16; k++) cart_append_word(colours, cart_bgr555(k * 2, 31 - k, 8 + k));
  cart_place(cart, 0x85D4E1, colours);
  cart_place_packed(cart, "EUROPE_BOOT_TILES", 0x85CE7E, tiles);
  cart_place_packed(cart, "EUROPE_BOOT_MAP", 0x85D436, map);
  // The European image is this one with banks $81 and $82 swapped, so the set-up block
  // the European code reads at $81:CB81 is placed at $82:CB81 here. The screen waits
  // for refreshes, so its block leaves the refresh interrupt on.
  cart_place(cart, 0x82CB81, video_setup(0x81));
}

void build_boot(CartImage& cart) {
  build_default_block(cart);
  build_tracks(cart);
  build_prizes(cart);
  // The boot turns the interrupts on itself once its handlers are in place.
  cart_place(cart, 0x8080A0, video_setup(0x00));
  build_europe_boot_screen(cart);
}

}  // namespace

ZV_CART_AREA("boot", 50, build_boot);

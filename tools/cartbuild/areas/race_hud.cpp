// What the one-player race's HUD and refresh work read: the HUD's tile words (energy
// cells, digits, gauge cells and item gauges), the marker drawings, the window table
// header the load copies, the sprite colours of the views that use the car's colour
// block, and the nitro flame's drawing records.
//
// Every HUD word names a font tile (344-495; the font's tile 345 + d is the figure d)
// in front (priority 1), so the HUD's frame rows stay opaque.
#include <vector>

#include "../cart_gen.h"
#include "../cart_image.h"
#include "game/race_hud_measured.h"
#include "game/track_measured.h"

namespace {

using namespace race_hud_measured;

constexpr uint16_t k_figure = k_hud_priority | 345;   // + d: the font's figure d
constexpr uint32_t k_window_header = 0x858AAE;      // 13 bytes, copied to $7E:4CCC
constexpr uint16_t k_window_table = 0x2E2C;         // the first window table
constexpr uint32_t k_sprite_colours = 0x85A118;     // 30 bytes a palette
constexpr int k_sprite_palettes = 4;
constexpr uint8_t k_tree_kind = 6;                  // a kind every track's rows hold

uint16_t shape(int n) { return uint16_t(k_hud_priority | (400 + n)); }

void build_race_hud(CartImage& cart) {
  for (int cell = 0; cell < k_energy_cells; cell++) {
    cart_place_word(cart, k_energy_full + 2u * cell, shape(cell == 0 ? 0 : 1));
    cart_place_word(cart, k_energy_half + 2u * cell, shape(2));
    cart_place_word(cart, k_energy_empty + 2u * cell, shape(3));
  }
  for (int d = 0; d < 10; d++) {
    cart_place_word(cart, k_digit_units + 2u * d, uint16_t(k_figure + d));
    cart_place_word(cart, k_digit_tens + 2u * d, uint16_t(k_figure + d));
  }
  // The markers: a ring and a dot, 2bpp.
  std::vector<uint8_t> markers;
  uint8_t ring[64], dot[64];
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 8; x++) {
      int dx = 2 * x - 7, dy = 2 * y - 7, r = dx * dx + dy * dy;
      ring[y * 8 + x] = r >= 20 && r <= 50 ? 3 : 0;
      dot[y * 8 + x] = r <= 18 ? 2 : 0;
    }
  cart_append_tile(markers, ring, 2);
  cart_append_tile(markers, dot, 2);
  cart_place(cart, k_hud_marker_drawings, markers);

  cart_place_word(cart, k_gauge_empty, shape(4));
  cart_place_word(cart, k_gauge_half, shape(5));
  cart_place_word(cart, k_gauge_full, shape(6));
  for (int s = 0; s < k_gauge_selectors; s++) {
    cart_place_word(cart, k_gauge_alt_upper + 2u * s, shape(10 + s));
    cart_place_word(cart, k_gauge_alt_lower + 2u * s, shape(30 + s));
  }

  // 04 B7 8A EC, W, EC, W + 432, 00: the window channel's header, its two sources
  // rewritten by the refresh work with the frame's table.
  std::vector<uint8_t> header = {0x04, 0xB7, 0x8A, 0xEC, uint8_t(k_window_table), uint8_t(k_window_table >> 8), 0xEC,
                                 uint8_t((k_window_table + 432) & 0xFF), uint8_t((k_window_table + 432) >> 8), 0x00,
                                 0x00, 0x00, 0x00};
  cart_place(cart, k_window_header, header);

  std::vector<uint8_t> colours;
  for (int p = 0; p < k_sprite_palettes; p++)
    for (int c = 1; c <= 15; c++)
      cart_append_word(colours, cart_bgr555(unsigned(c * 2), unsigned(31 - c), unsigned(8 * p + c / 2)));
  cart_place(cart, k_sprite_colours, colours);

  // The flame's frames all show the first picture of the tree's object block.
  uint32_t from = track_measured::k_descriptors + 2u * k_tree_kind;
  uint16_t record = uint16_t(cart_byte(cart, from) | cart_byte(cart, from + 1) << 8);
  if (record == 0) cart_fail("race hud: the tree kind has no descriptor");
  uint32_t r = 0x860000u | record;
  uint16_t key = uint16_t(cart_byte(cart, r) | cart_byte(cart, r + 1) << 8);
  uint32_t tiles = r + track_measured::k_descriptor_tiles;
  uint16_t size = uint16_t(cart_byte(cart, tiles + 2) | cart_byte(cart, tiles + 3) << 8);
  for (uint32_t f = 0; f < k_flame_frames_end; f += 8) {
    cart_place_word(cart, k_flame_records + f, key);
    cart_place_word(cart, k_flame_records + f + 2, size);
    cart_place_word(cart, k_flame_records + f + 4, 0);
    cart_place_word(cart, k_flame_records + f + 6, 0);
  }
}

}  // namespace

ZV_CART_AREA("race hud", 80, build_race_hud);

// The menu's packed background: its drawings (205 tiles of 8 bits per pixel) and the
// 32x27 arrangement that lays them out. Both are unpacked by the game's decoder when
// the menu loads and again by asset capture at start-up.
#include <cstdlib>

#include "../cart_gen.h"
#include "../cart_image.h"

namespace {

constexpr int k_menu_tiles = 205;

// A shape of four shades (0-3) at pixel (x, y): flat, two gradients, stripes, a disc,
// a checker board, a frame and a diamond.
uint8_t shape_shade(int shape, int x, int y) {
  switch (shape) {
    case 0: return 0;
    case 1: return uint8_t(x / 2);
    case 2: return uint8_t(y / 2);
    case 3: return uint8_t(((x + y) / 2) & 3);
    case 4: {
      int dx = 2 * x - 7, dy = 2 * y - 7, r2 = dx * dx + dy * dy;
      return r2 < 16 ? 3 : r2 < 36 ? 2 : r2 < 64 ? 1 : 0;
    }
    case 5: return uint8_t(((x / 2 + y / 2) & 1) * 3);
    case 6: return (x == 0 || y == 0 || x == 7 || y == 7) ? 3 : (x == 1 || y == 1 || x == 6 || y == 6) ? 1 : 0;
    default: return uint8_t(3 - std::min(3, (std::abs(2 * x - 7) + std::abs(2 * y - 7)) / 4));
  }
}

// Tile t: shape t % 8 in a band of 16 colours chosen by t / 8, so every tile differs.
std::vector<uint8_t> menu_drawings() {
  std::vector<uint8_t> block;
  for (int t = 0; t < k_menu_tiles; t++) {
    int band = (t / 8) % 16;
    int lift = t >= 128 ? 4 : 0;
    uint8_t px[64];
    for (int y = 0; y < 8; y++)
      for (int x = 0; x < 8; x++) px[y * 8 + x] = uint8_t(band * 16 + lift + shape_shade(t % 8, x, y));
    cart_append_tile(block, px, 8);
  }
  return block;
}

// Map entries (tile numbers only): a frame of tile 6 around a field that counts through
// the other tiles row by row.
std::vector<uint8_t> menu_arrangement() {
  std::vector<uint8_t> block;
  for (int y = 0; y < 27; y++)
    for (int x = 0; x < 32; x++) {
      bool edge = y == 0 || y == 26 || x == 0 || x == 31;
      int tile = edge ? 6 : 8 + ((x - 1) + (y - 1) * 30) % (k_menu_tiles - 8);
      cart_append_word(block, uint16_t(tile));
    }
  return block;
}

void build_menu_graphics(CartImage& cart) {
  cart_place_packed(cart, "MENU_BG_DRAWINGS", 0x96EE52, menu_drawings());
  cart_place_packed(cart, "MENU_BG_ARRANGEMENT", 0x85FA8B, menu_arrangement());
}

}  // namespace

ZV_CART_AREA("menu graphics", 30, build_menu_graphics);

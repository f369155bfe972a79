// What the video uploads and the refresh interrupt read from the cartridge: the colour
// blocks the colour table knows, the fill byte of a full VRAM clear, the closed
// shutter's line list, the track-tile offset table, and the menu screens' text
// drawings.
#include "../cart_gen.h"
#include "../cart_image.h"

namespace {

// Colours of a block: smooth ramps that differ from block to block.
std::vector<uint8_t> colour_block(unsigned seed, unsigned bytes) {
  std::vector<uint8_t> block;
  for (unsigned k = 0; k < bytes / 2; k++)
    cart_append_word(block, cart_bgr555(seed * 5 + k * 3, seed * 7 + k, seed + k * 5));
  return block;
}

void place_colours(CartImage& cart, uint32_t address, unsigned seed, unsigned bytes) {
  cart_place(cart, address, colour_block(seed, bytes));
}

void build_colours(CartImage& cart) {
  place_colours(cart, 0x8AC658, 2, 512);   // menu background
  // The title card's object and text colours; the menu cursor's drawings, a run of
  // words ending at $8A:C9A5, are these same bytes.
  place_colours(cart, 0x8AC964, 3, 32);
  place_colours(cart, 0x8AC984, 4, 64);
  place_colours(cart, 0x85FA37, 5, 64);    // password screen text
  place_colours(cart, 0x8AC5D8, 6, 128);   // VS screen (the menu's colours follow at once)
  place_colours(cart, 0x86F40B, 7, 64);    // results text palettes 6-7
  // Results palette 1; the results screen's register block at $8A:9D31 shares bytes
  // 4-31 (its scroll and mode bytes, which change nothing drawn).
  place_colours(cart, 0x8A9D2D, 8, 32);
  place_colours(cart, 0x8C95C3, 9, 32);    // results stars
  // Results text palette 0 is loaded at colour 0, which the results screen needs black.
  std::vector<uint8_t> text0 = colour_block(10, 32);
  text0[0] = text0[1] = 0;
  cart_place(cart, 0x86F44B, text0);
  place_colours(cart, 0x8D8B70, 11, 64);   // race colours 0-31
  place_colours(cart, 0x8E8000, 12, 64);   // VS race colours 0-31
  place_colours(cart, 0x93801E, 13, 30);   // the car's track-object colours (15 of them)
  place_colours(cart, 0x8AF926, 14, 256);  // credits
  // The ending: the object colours' 128 bytes hold the 0-15 and scene 1 0-15 blocks
  // at +64 and +96; colours 16-31 end in the first four bytes of the ending's packed
  // map at $8A:F662, which that block's area places.
  place_colours(cart, 0x8AF546, 15, 128);
  place_colours(cart, 0x8AF626, 16, 32);   // scene 1, colours 240-255
  place_colours(cart, 0x8AF646, 17, 28);   // colours 16-29 (30-31: the map's first bytes)
  place_colours(cart, 0x8AF72A, 18, 32);   // scene 2
}

// A menu text tile: a letter-like figure of bars in colour c, from bits of t.
void text_tile(std::vector<uint8_t>& block, int t, uint8_t c) {
  uint8_t px[64] = {};
  for (int y = 1; y < 7; y++)
    for (int x = 1; x < 6; x++) {
      bool bar = (y == 1 && (t & 1)) || (y == 3 && (t & 2)) || (y == 6 && (t & 4)) || (x == 1 && (t & 8)) ||
                 (x == 5 && (t & 16)) || (x == 3 && (t & 32));
      if (bar) px[y * 8 + x] = c;
    }
  cart_append_tile(block, px, 4);
}

// Text drawings, 4 bits per pixel: set A in colour 1, set B in colour 2.
constexpr int k_menu_text_a_tiles = 64;
constexpr int k_menu_text_b_tiles = 88;

void build_menu_text(CartImage& cart) {
  std::vector<uint8_t> a, b;
  for (int t = 0; t < k_menu_text_a_tiles; t++) text_tile(a, t, 1);
  for (int t = 0; t < k_menu_text_b_tiles; t++) text_tile(b, t + 5, 2);
  cart_place_packed(cart, "MENU_TEXT_A", 0x88FEC3, a);
  cart_place_packed(cart, "MENU_TEXT_B", 0x88F87F, b);
}

void build_video(CartImage& cart) {
  build_colours(cart);
  cart_place_byte(cart, 0x8A8E19, 0x00);   // a full VRAM clear writes zeros
  // The closed shutter's BG2 vertical offset list: [114: -115] [1: 109] end.
  cart_place(cart, 0x81C207, {0x72, 0x8D, 0xFF, 0x01, 0x6D, 0x00, 0x00});
  // The track's tile pieces: 16 offsets of 512-byte pieces in the tiles unpacked at $7F.
  for (uint32_t k = 0; k < 16; k++) cart_place_word(cart, 0x8384B1 + 2 * k, uint16_t(k * 0x200));
  build_menu_text(cart);
}

}  // namespace

ZV_CART_AREA("video", 40, build_video);

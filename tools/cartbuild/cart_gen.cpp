/*
 * Turns 8x8 arrays of colour indices into planar tile bytes and appends them to a growing block; a
 * depth other than 2, 4 or 8 stops the build.
 */
#include "cart_gen.h"

#include "cart_image.h"

std::vector<uint8_t> cart_tile_planar(const uint8_t* pixels, int bpp) {
  if (bpp != 2 && bpp != 4 && bpp != 8) cart_fail("no planar tile format of %d bits per pixel", bpp);
  std::vector<uint8_t> tile(size_t(8 * bpp), 0);
  for (int pair = 0; pair < bpp / 2; pair++)
    for (int y = 0; y < 8; y++)
      for (int x = 0; x < 8; x++) {
        uint8_t v = pixels[y * 8 + x];
        uint8_t bit = uint8_t(0x80 >> x);
        // With bpp 4, index 5 sets plane 0 in byte 2*y and plane 2 in byte 16+2*y.
        if (v >> (2 * pair) & 1) tile[size_t(pair * 16 + 2 * y)] |= bit;
        if (v >> (2 * pair + 1) & 1) tile[size_t(pair * 16 + 2 * y + 1)] |= bit;
      }
  return tile;
}

void cart_append_tile(std::vector<uint8_t>& block, const uint8_t* pixels, int bpp) {
  std::vector<uint8_t> t = cart_tile_planar(pixels, bpp);
  block.insert(block.end(), t.begin(), t.end());
}

// The console's tile and colour formats turned into what the renderers draw from:
// indexed tiles of one byte a pixel (8 x 8 = 64 bytes, rows top to bottom, pixels left
// to right) and 32-bit ARGB colours.
#pragma once
#include <cstddef>
#include <cstdint>

// Planar tiles: 16, 32 or 64 source bytes a tile, 64 indexed bytes out.
void convert_tiles_2bpp(const uint8_t* source, size_t count, uint8_t* destination);
void convert_tiles_4bpp(const uint8_t* source, size_t count, uint8_t* destination);
void convert_tiles_8bpp(const uint8_t* source, size_t count, uint8_t* destination);
// The linear form the game builds in its own memory: 32 bytes a tile, two pixels a
// byte, the high nibble first.
void convert_tiles_4bpp_packed(const uint8_t* source, size_t count, uint8_t* destination);

// BGR555 to ARGB; each 5-bit channel widened as (v << 3) | (v >> 2), bit 15 ignored.
inline uint32_t convert_color(uint16_t bgr555) {
  uint32_t r = bgr555 & 0x1F, g = (bgr555 >> 5) & 0x1F, b = (bgr555 >> 10) & 0x1F;
  r = (r << 3) | (r >> 2);
  g = (g << 3) | (g >> 2);
  b = (b << 3) | (b >> 2);
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

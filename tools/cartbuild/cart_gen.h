// Helpers for generating the test cartridge's pictures: the console's planar tile
// formats and colour words, from pixels of our own making.
#pragma once
#include <cstdint>
#include <vector>

// One 8x8 tile of colour indices (row by row, 64 bytes) in the console's planar form:
// 2, 4 or 8 bits per pixel (16, 32 or 64 bytes; plane pairs interleaved by row, the
// leftmost pixel in bit 7). Indices are cut to the format's bits.
std::vector<uint8_t> cart_tile_planar(const uint8_t* pixels, int bpp);
// Appends a tile to a block under construction.
void cart_append_tile(std::vector<uint8_t>& block, const uint8_t* pixels, int bpp);

// A BGR555 colour word from 5-bit channels.
inline uint16_t cart_bgr555(unsigned r, unsigned g, unsigned b) {
  return uint16_t((r & 31) | (g & 31) << 5 | (b & 31) << 10);
}
// Appends a 16-bit little-endian word.
inline void cart_append_word(std::vector<uint8_t>& block, uint16_t w) {
  block.push_back(uint8_t(w));
  block.push_back(uint8_t(w >> 8));
}

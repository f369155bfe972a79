// Picture makers for the graphics catalogue of the test cartridge: tiles cut from small
// shapes (discs, rings, diamonds, frames, stripes, stars), a block letter font, mode-7
// tiles of one byte a pixel, and tile maps. Each block repeats a handful of motifs in a
// fixed order, which keeps the shapes plain to see and the packed blocks small enough
// for the room the game's layout leaves them.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include "../cart_gen.h"
#include "../cart_image.h"

namespace assets_gen {

inline constexpr int k_shapes = 12;

// The shade (0-3) of a shape at (x, y) in a square of n pixels: 0 empty, 1 dim, 2 mid,
// 3 bright.
inline uint8_t shape_shade(int shape, int x, int y, int n) {
  int c2 = n - 1;                       // twice the centre
  int dx = 2 * x - c2, dy = 2 * y - c2;
  int r2 = dx * dx + dy * dy, n2 = n * n;
  int ax = std::abs(dx), ay = std::abs(dy);
  switch (shape % k_shapes) {
    case 0: return r2 < n2 / 4 ? 3 : r2 < n2 / 2 ? 2 : r2 < n2 ? 1 : 0;                  // disc
    case 1: return (r2 >= n2 / 3 && r2 < 2 * n2 / 3) ? 3 : r2 < n2 / 3 ? 1 : 0;         // ring
    case 2: return ax + ay < n / 2 ? 3 : ax + ay < n ? 2 : 0;                            // diamond
    case 3: return (x == 0 || y == 0 || x == n - 1 || y == n - 1) ? 3 : (x == 1 || y == 1 || x == n - 2 || y == n - 2) ? 2 : 0;  // frame
    case 4: return (ax < n / 4 || ay < n / 4) ? 3 : 0;                                   // cross
    case 5: return uint8_t(((x + y) / (n / 4 > 0 ? n / 4 : 1)) % 2 ? 2 : 0);            // stripes
    case 6: return uint8_t(1 + y * 3 / n);                                               // gradient
    case 7: return ((x / (n / 2 > 0 ? n / 2 : 1)) + (y / (n / 2 > 0 ? n / 2 : 1))) % 2 ? 3 : 1;  // checker
    case 8: return (y >= n - 1 - 2 * std::abs(x - n / 2) / 1 && y < n) ? 2 : 0;          // triangle
    case 9: return (ax < 2 || ay < 2 || std::abs(ax - ay) < 2) ? 3 : 0;                  // star
    case 10: return y == n / 2 || y == n / 2 - 1 ? 3 : y % 4 == 0 ? 1 : 0;               // bar
    default: return (r2 < n2 / 2 && y < n / 2) ? 3 : (r2 < n2 / 2) ? 1 : 0;              // half moon
  }
}

// A picture of w x h pixels, colour numbers from `pixel`, cut into 8x8 tiles row by row
// of tiles and appended in the console's planar form.
inline void append_picture(std::vector<uint8_t>& block, int w, int h, int bpp,
                           const std::function<uint8_t(int, int)>& pixel) {
  for (int ty = 0; ty < h / 8; ty++)
    for (int tx = 0; tx < w / 8; tx++) {
      uint8_t px[64];
      for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) px[y * 8 + x] = pixel(tx * 8 + x, ty * 8 + y);
      cart_append_tile(block, px, bpp);
    }
}

// `count` tiles that repeat `motifs` motifs: motif m is shape m + seed in colours
// base(m) + shade, where base steps through bands of four colours. Identical motifs give
// identical tiles, which the packer shares.
inline std::vector<uint8_t> motif_tiles(int count, int bpp, int motifs, int seed) {
  std::vector<uint8_t> block;
  int bands = bpp == 2 ? 1 : bpp == 4 ? 4 : 16;
  for (int t = 0; t < count; t++) {
    int m = t % motifs;
    int shape = m + seed;
    int base = bpp == 2 ? 0 : 4 * ((m / k_shapes + seed) % bands);
    uint8_t px[64];
    for (int y = 0; y < 8; y++)
      for (int x = 0; x < 8; x++) {
        uint8_t s = shape_shade(shape, x, y, 8);
        px[y * 8 + x] = s ? uint8_t(base + s) : 0;
      }
    cart_append_tile(block, px, bpp);
  }
  return block;
}

// Sprites of `size` x `size` pixels (a multiple of 8), one shape each, until `bytes`.
inline std::vector<uint8_t> sprite_tiles(size_t bytes, int bpp, int size, int seed) {
  std::vector<uint8_t> block;
  for (int s = 0; block.size() < bytes; s++) {
    int shape = s + seed;
    int base = bpp == 2 ? 0 : 4 * ((s + seed) % (bpp == 4 ? 4 : 16));
    append_picture(block, size, size, bpp, [&](int x, int y) {
      uint8_t v = shape_shade(shape, x, y, size);
      return v ? uint8_t(base + v) : uint8_t(0);
    });
  }
  block.resize(bytes);
  return block;
}

// A block letter font: 5x7 figures for 0-9, A-Z and a few marks, drawn in one tile each
// at (1, 0) in colour `c`.
inline constexpr int k_glyph_count = 40;

inline bool glyph_on(int g, int x, int y) {
  static const char* const k_glyphs[40][7] = {
      {"01110", "10001", "10011", "10101", "11001", "10001", "01110"},  // 0
      {"00100", "01100", "00100", "00100", "00100", "00100", "01110"},  // 1
      {"01110", "10001", "00001", "00110", "01000", "10000", "11111"},  // 2
      {"11110", "00001", "00001", "01110", "00001", "00001", "11110"},  // 3
      {"00010", "00110", "01010", "10010", "11111", "00010", "00010"},  // 4
      {"11111", "10000", "11110", "00001", "00001", "10001", "01110"},  // 5
      {"00110", "01000", "10000", "11110", "10001", "10001", "01110"},  // 6
      {"11111", "00001", "00010", "00100", "01000", "01000", "01000"},  // 7
      {"01110", "10001", "10001", "01110", "10001", "10001", "01110"},  // 8
      {"01110", "10001", "10001", "01111", "00001", "00010", "01100"},  // 9
      {"01110", "10001", "10001", "11111", "10001", "10001", "10001"},  // A
      {"11110", "10001", "10001", "11110", "10001", "10001", "11110"},  // B
      {"01110", "10001", "10000", "10000", "10000", "10001", "01110"},  // C
      {"11100", "10010", "10001", "10001", "10001", "10010", "11100"},  // D
      {"11111", "10000", "10000", "11110", "10000", "10000", "11111"},  // E
      {"11111", "10000", "10000", "11110", "10000", "10000", "10000"},  // F
      {"01110", "10001", "10000", "10111", "10001", "10001", "01111"},  // G
      {"10001", "10001", "10001", "11111", "10001", "10001", "10001"},  // H
      {"01110", "00100", "00100", "00100", "00100", "00100", "01110"},  // I
      {"00111", "00010", "00010", "00010", "00010", "10010", "01100"},  // J
      {"10001", "10010", "10100", "11000", "10100", "10010", "10001"},  // K
      {"10000", "10000", "10000", "10000", "10000", "10000", "11111"},  // L
      {"10001", "11011", "10101", "10101", "10001", "10001", "10001"},  // M
      {"10001", "10001", "11001", "10101", "10011", "10001", "10001"},  // N
      {"01110", "10001", "10001", "10001", "10001", "10001", "01110"},  // O
      {"11110", "10001", "10001", "11110", "10000", "10000", "10000"},  // P
      {"01110", "10001", "10001", "10001", "10101", "10010", "01101"},  // Q
      {"11110", "10001", "10001", "11110", "10100", "10010", "10001"},  // R
      {"01111", "10000", "10000", "01110", "00001", "00001", "11110"},  // S
      {"11111", "00100", "00100", "00100", "00100", "00100", "00100"},  // T
      {"10001", "10001", "10001", "10001", "10001", "10001", "01110"},  // U
      {"10001", "10001", "10001", "10001", "10001", "01010", "00100"},  // V
      {"10001", "10001", "10001", "10101", "10101", "10101", "01010"},  // W
      {"10001", "10001", "01010", "00100", "01010", "10001", "10001"},  // X
      {"10001", "10001", "01010", "00100", "00100", "00100", "00100"},  // Y
      {"11111", "00001", "00010", "00100", "01000", "10000", "11111"},  // Z
      {"00000", "00000", "00000", "00000", "00000", "01100", "01100"},  // .
      {"00000", "00000", "00000", "11111", "00000", "00000", "00000"},  // -
      {"00100", "00100", "00100", "00100", "00100", "00000", "00100"},  // !
      {"00000", "00000", "00000", "00000", "00000", "00000", "00000"},  // blank
  };
  if (x < 1 || x > 5 || y < 0 || y > 6) return false;
  return k_glyphs[g % k_glyph_count][y][x - 1] == '1';
}



// `count` letter tiles: glyph t % `distinct` (then through the font), colour c.
inline std::vector<uint8_t> glyph_tiles(int count, int bpp, int distinct, uint8_t c) {
  std::vector<uint8_t> block;
  for (int t = 0; t < count; t++) {
    int g = (t % distinct) % k_glyph_count;
    uint8_t px[64];
    for (int y = 0; y < 8; y++)
      for (int x = 0; x < 8; x++) px[y * 8 + x] = glyph_on(g, x, y) ? c : 0;
    cart_append_tile(block, px, bpp);
  }
  return block;
}

// Mode-7 tiles: 64 one-byte pixels each, motif m of `motifs` as shade + base(m).
inline std::vector<uint8_t> m7_tiles(int count, int motifs, int seed, int max_colour) {
  std::vector<uint8_t> block;
  for (int t = 0; t < count; t++) {
    int m = t % motifs;
    int base = (4 * (m / k_shapes + seed)) % (max_colour - 3);
    for (int y = 0; y < 8; y++)
      for (int x = 0; x < 8; x++) {
        uint8_t s = shape_shade(m + seed, x, y, 8);
        block.push_back(s ? uint8_t(base + s) : 0);
      }
  }
  return block;
}

// A tile map of w x h 16-bit entries from `entry`.
inline std::vector<uint8_t> map_words(int w, int h, const std::function<uint16_t(int, int)>& entry) {
  std::vector<uint8_t> block;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) cart_append_word(block, entry(x, y));
  return block;
}

}  // namespace assets_gen

/*
 * Checks the tile and colour converters against hand-worked tables. Small builders make a source
 * tile from a function of plane and row, and the expected tile from a function of column and row,
 * so a case states a pattern instead of listing bytes. One loop runs each case's converter into a
 * guarded buffer, then compares first the pixels and then the guard. Colour widening is a plain
 * comparison of input and output words.
 */
#include "video/convert.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Planar rows: plane bytes of one row for each of the 8 rows.
Bytes planar(int pairs, uint8_t (*plane)(int p, int y)) {
  // Planes are stored in pairs of 16 bytes, the two planes of a pair alternating row by row. Plane
  // 3, row 2 lands at 16 * 1 + 2 * 2 + 1 = 21.
  Bytes b(size_t(16 * pairs));
  for (int p = 0; p < 2 * pairs; p++)
    for (int y = 0; y < 8; y++) b[size_t(16 * (p / 2) + 2 * y + (p & 1))] = plane(p, y);
  return b;
}

Bytes pixels(uint8_t (*pixel)(int x, int y)) {
  Bytes b(64);
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 8; x++) b[size_t(8 * y + x)] = pixel(x, y);
  return b;
}

// The first tile is taken by value, so a shared one such as two_rows can be extended without
// changing it.
Bytes join(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(Convert, TilesOfEveryFormat) {
  struct Case {
    const char* name;
    void (*convert)(const uint8_t*, size_t, uint8_t*);
    size_t count;
    Bytes source;
    Bytes expected;
  };
  // 2bpp: plane 0 $F0, plane 1 $CC on every row.
  const Bytes two_rows = pixels([](int x, int) -> uint8_t { return uint8_t((x < 4 ? 1 : 0) | ((x & 2) ? 0 : 2)); });
  // In two_rows, $F0 gives bit 0 to columns 0-3 and $CC gives bit 1 to columns 0, 1, 4 and 5, so a
  // row reads 3 3 1 1 2 2 0 0.
  const Case cases[] = {
      {"2bpp, leftmost column in plane 0", convert_tiles_2bpp, 1,
       planar(1, [](int p, int) -> uint8_t { return p == 0 ? 0x80 : 0; }),
       pixels([](int x, int) -> uint8_t { return x == 0 ? 1 : 0; })},
      {"2bpp, both planes", convert_tiles_2bpp, 1,
       planar(1, [](int p, int) -> uint8_t { return p == 0 ? 0xF0 : 0xCC; }), two_rows},
      {"2bpp, rows apart", convert_tiles_2bpp, 1,
       planar(1, [](int p, int y) -> uint8_t { return p == 1 && y == 5 ? 0x01 : 0; }),
       pixels([](int x, int y) -> uint8_t { return x == 7 && y == 5 ? 2 : 0; })},
      {"4bpp, one plane a column", convert_tiles_4bpp, 1,
       planar(2, [](int p, int) -> uint8_t { return uint8_t(0x80 >> p); }),
       pixels([](int x, int) -> uint8_t { return x < 4 ? uint8_t(1 << x) : 0; })},
      {"4bpp, upper planes on one row", convert_tiles_4bpp, 1,
       planar(2, [](int p, int y) -> uint8_t { return p >= 2 && y == 2 ? 0xFF : 0; }),
       pixels([](int, int y) -> uint8_t { return y == 2 ? 12 : 0; })},
      {"8bpp, rows alternate direction", convert_tiles_8bpp, 1,
       planar(4, [](int p, int y) -> uint8_t { return uint8_t(y & 1 ? 0x01 << p : 0x80 >> p); }),
       pixels([](int x, int y) -> uint8_t { return uint8_t(y & 1 ? 1 << (7 - x) : 1 << x); })},
      {"8bpp, all planes", convert_tiles_8bpp, 1, planar(4, [](int, int) -> uint8_t { return 0xFF; }),
       pixels([](int, int) -> uint8_t { return 255; })},
      {"two 2bpp tiles", convert_tiles_2bpp, 2,
       join(planar(1, [](int p, int) -> uint8_t { return p == 0 ? 0xF0 : 0xCC; }),
            planar(1, [](int p, int) -> uint8_t { return p == 0 ? 0x80 : 0; })),
       join(two_rows, pixels([](int x, int) -> uint8_t { return x == 0 ? 1 : 0; }))},
      {"two 4bpp tiles", convert_tiles_4bpp, 2,
       join(Bytes(32, 0), planar(2, [](int p, int) -> uint8_t { return uint8_t(0x80 >> p); })),
       join(Bytes(64, 0), pixels([](int x, int) -> uint8_t { return x < 4 ? uint8_t(1 << x) : 0; }))},
      {"packed, high nibble first", convert_tiles_4bpp_packed, 1,
       [] {
         Bytes b(32);
         // The two nibbles differ in every byte, so swapping them cannot go unnoticed: byte 3 is
         // 0x3C and must give pixels 3 and 12.
         for (int i = 0; i < 32; i++) b[size_t(i)] = uint8_t(i == 0 ? 0x12 : (i & 15) << 4 | (15 - (i & 15)));
         return b;
       }(),
       [] {
         Bytes b(64);
         for (int i = 0; i < 32; i++) {
           b[size_t(2 * i)] = uint8_t(i == 0 ? 1 : i & 15);
           b[size_t(2 * i + 1)] = uint8_t(i == 0 ? 2 : 15 - (i & 15));
         }
         return b;
       }()},
  };
  for (const Case& c : cases) {
    // The 8 extra bytes are the guard. A pixel the converter skips also shows, because it keeps
    // 0xEE, a value no case expects.
    Bytes out(c.expected.size() + 8, 0xEE);
    c.convert(c.source.data(), c.count, out.data());
    EXPECT_EQ(Bytes(out.begin(), out.begin() + long(c.expected.size())), c.expected) << c.name;
    EXPECT_EQ(Bytes(out.end() - 8, out.end()), Bytes(8, 0xEE)) << c.name << ": wrote past the tiles";
  }
  Bytes out(64, 0xEE), src(64, 0xFF);
  convert_tiles_8bpp(src.data(), 0, out.data());
  convert_tiles_4bpp_packed(src.data(), 0, out.data());
  EXPECT_EQ(out, Bytes(64, 0xEE)) << "a count of 0 converts nothing";
}

TEST(Convert, ColourWidening) {
  struct Case {
    uint16_t bgr555;
    uint32_t argb;
  };
  // Expected channels follow v << 3 | v >> 2, so 15 gives 120 + 3 = 123. Red moves from the low
  // five bits to just below alpha, and bit 15 has no effect.
  const Case cases[] = {
      {0x0000, 0xFF000000}, {0x7FFF, 0xFFFFFFFF}, {0x001F, 0xFFFF0000}, {0x8000, 0xFF000000},
      {15 << 5, 0xFF007B00},   // 15 -> 123
      {16 << 10, 0xFF000084},  // 16 -> 132
      {31 << 5 | 0x8000, 0xFF00FF00},
      {1 | 2 << 5 | 3 << 10, 0xFF081018},
  };
  for (const Case& c : cases) EXPECT_EQ(convert_color(c.bgr555), c.argb) << std::hex << c.bgr555;
}

}  // namespace

#include "video/convert.h"

#include <array>
#include <cstring>

namespace {

// k_spread[b] holds, in byte x, bit (7 - x) of b: one plane byte laid out as eight
// pixels, leftmost pixel in the lowest byte. A row of any depth is then an OR of shifted
// spreads, with no test on single bits.
constexpr std::array<uint64_t, 256> make_spread() {
  std::array<uint64_t, 256> t{};
  for (int b = 0; b < 256; b++) {
    uint64_t v = 0;
    for (int x = 0; x < 8; x++)
      if (b & (0x80 >> x)) v |= uint64_t(1) << (8 * x);
    t[size_t(b)] = v;
  }
  return t;
}
constexpr std::array<uint64_t, 256> k_spread = make_spread();

// Eight pixels as they lie in memory; the table is built for little-endian order.
inline void store_row(uint8_t* out, uint64_t row) {
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the pixel spreads assume a little-endian host");
  std::memcpy(out, &row, 8);
}

// Planes 2k and 2k+1 of row y sit at bytes 16k + 2y and 16k + 2y + 1.
template <int Pairs>
void convert_planar(const uint8_t* source, size_t count, uint8_t* destination) {
  for (size_t t = 0; t < count; t++, source += 16 * Pairs, destination += 64) {
    for (int y = 0; y < 8; y++) {
      uint64_t row = 0;
      for (int p = 0; p < Pairs; p++) {
        row |= k_spread[source[16 * p + 2 * y]] << (2 * p);
        row |= k_spread[source[16 * p + 2 * y + 1]] << (2 * p + 1);
      }
      store_row(destination + 8 * y, row);
    }
  }
}

}  // namespace

void convert_tiles_2bpp(const uint8_t* source, size_t count, uint8_t* destination) {
  convert_planar<1>(source, count, destination);
}
void convert_tiles_4bpp(const uint8_t* source, size_t count, uint8_t* destination) {
  convert_planar<2>(source, count, destination);
}
void convert_tiles_8bpp(const uint8_t* source, size_t count, uint8_t* destination) {
  convert_planar<4>(source, count, destination);
}

void convert_tiles_4bpp_packed(const uint8_t* source, size_t count, uint8_t* destination) {
  for (size_t i = 0, n = count * 32; i < n; i++) {
    destination[2 * i] = uint8_t(source[i] >> 4);
    destination[2 * i + 1] = uint8_t(source[i] & 0x0F);
  }
}

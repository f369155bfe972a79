// The road projection's scale by step: one word per step of 1/128 row, from the car
// ($7FFF, one) to 28 rows ahead, falling as one over the distance.
#include "../cart_image.h"

static void build_coproc(CartImage& cart) {
  std::vector<uint8_t> scales;
  for (int step = 0; step <= 0x0E00; step += 2) {
    int z = step <= 128 ? 0x7FFF : 0x7FFF * 128 / step;
    scales.push_back(uint8_t(z));
    scales.push_back(uint8_t(z >> 8));
  }
  cart_place(cart, 0x83ACEC, scales);
}
ZV_CART_AREA("coproc", 40, build_coproc);

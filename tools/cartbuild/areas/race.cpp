// What the race loop reads besides the track's and the car's tables: the loading
// screen's settings and the computer cars' speeds by car, track and difficulty, chosen
// so that every car cruises well above the random cut of 31 and its track's cut, and
// accelerates by more than its track takes away.
#include <cstdint>
#include <vector>

#include "../cart_gen.h"
#include "../cart_image.h"
#include "game/race_measured.h"

namespace {

using namespace race_measured;

constexpr uint16_t k_cruise_base = 0x0180;   // rows x 256 a refresh, before the cuts
constexpr uint16_t k_accel_base = 0xC000;   // a 16-bit fraction of a speed unit a refresh

void build_race(CartImage& cart) {
  std::vector<uint8_t> screen(68, 0);
  screen[0] = 0x80;     // dark while loading
  screen[4] = 0x09;     // mode 1, BG3 in front
  screen[28] = 0x80;
  screen[54] = 0x17;
  screen[62] = 0xA1;    // the refresh interrupt, the raster interrupt and the pads
  cart_place(cart, k_loading_screen, screen);

  for (uint32_t car = 0; car < 20; car++) {
    cart_place_word(cart, k_cruise + 2 * car, uint16_t(k_cruise_base + 8 * car));
    cart_place_word(cart, k_accel + 2 * car, uint16_t(k_accel_base + 256 * car));
  }
  // The three cut tables by difficulty, the third's last word sharing its high byte with
  // the second's first word: that byte is the second's, so the third's last cut is small.
  for (uint32_t t = 0; t < k_tracks_in_tables; t++) {
    cart_place_word(cart, k_cruise_cut[0] + 2 * t, uint16_t(t % 8));
    cart_place_word(cart, k_cruise_cut[1] + 2 * t, uint16_t(8 + t % 8));
    if (k_cruise_cut[2] + 2 * t + 1 == k_cruise_cut[1])
      cart_place_byte(cart, k_cruise_cut[2] + 2 * t, uint8_t(16 + t % 8));
    else
      cart_place_word(cart, k_cruise_cut[2] + 2 * t, uint16_t(16 + t % 8));
    cart_place_byte(cart, k_accel_cut + 2 * t, uint8_t(t % 4));
  }
  // Difficulty 3 reads the first byte of the course map offsets after these three.
  for (uint32_t d = 0; d < 3; d++) cart_place_byte(cart, k_cruise_cut_byte + d, uint8_t(4 * d));
}

}  // namespace

ZV_CART_AREA("race", 72, build_race);

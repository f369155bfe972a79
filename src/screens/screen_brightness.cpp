/*
 * Turns the game's brightness byte into a level from 0 to 15, that level into a fixed-point
 * factor, and applies the factor to a picture.
 */
#include "screens/screen_brightness.h"

#include "game/shared_ram.h"
#include "host/fatal.h"

namespace {
constexpr uint8_t k_forced_blank = 0x80;
constexpr uint8_t k_unused_bits = 0x70;
constexpr uint8_t k_level = 0x0F;
}  // namespace

int screen_brightness(const char* screen) {
  uint8_t byte = shared_ram::screen_fade.brightness().hi();
  // Tested before the blank bit, so 0xF0 is fatal, not black.
  if (byte & k_unused_bits) port_fatalf("%s: unexpected brightness byte 0x%02X", screen, byte);
  if (byte & k_forced_blank) return 0;
  return byte & k_level;
}

uint32_t screen_brightness_factor(int b) {
  if (b <= 0) return 0;
  if (b >= 15) return 65536;
  // The product needs 64 bits; b = 8 gives 34952, which takes a channel of 255 to 135.
  return uint32_t((uint64_t(b) * 0x888888890000ull) >> 35);
}

void screen_brightness_apply(uint32_t* pixels, size_t count, int b) {
  uint32_t factor = screen_brightness_factor(b);
  if (factor >= 65536) return;
  for (size_t i = 0; i < count; i++) pixels[i] = screen_brightness_scale(pixels[i], factor);
}

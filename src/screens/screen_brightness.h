// The display brightness the game set, as the menu, title and intro renderers apply it
// to their finished pictures: the high byte of the screen fade's brightness word.
#pragma once
#include <cstddef>
#include <cstdint>

// The brightness of this refresh, 0-15; 0 also for a forced blank (bit 7), both of
// which draw a black picture. Bits 4-6 are never set by the game: fatal, naming the
// screen ("title", "intro", ...).
int screen_brightness(const char* screen);
// The channel factor of brightness b (1-15) in 16.16: the console's scale b / 15, as
// floor(b x $888888890000 / 2^35), so 15 gives exactly 65536.
uint32_t screen_brightness_factor(int b);
// One ARGB colour with every channel scaled by the factor (alpha opaque).
inline uint32_t screen_brightness_scale(uint32_t argb, uint32_t factor) {
  if (factor >= 65536) return argb | 0xFF000000u;
  uint32_t r = (((argb >> 16) & 0xFF) * factor) >> 16;
  uint32_t g = (((argb >> 8) & 0xFF) * factor) >> 16;
  uint32_t b = ((argb & 0xFF) * factor) >> 16;
  return 0xFF000000u | r << 16 | g << 8 | b;
}
// Scales a finished picture's pixels in place; brightness 15 leaves them as they are.
void screen_brightness_apply(uint32_t* pixels, size_t count, int b);

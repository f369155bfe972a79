#include "host/window_icon.h"

#include <SDL.h>

#include <array>

namespace {

// A road running to the horizon under a night sky, with the centre line and a red
// "Z" across it: drawn at compile time.
constexpr std::array<uint8_t, 64 * 64 * 4> draw_icon() {
  std::array<uint8_t, 64 * 64 * 4> p{};
  for (int y = 0; y < 64; y++) {
    for (int x = 0; x < 64; x++) {
      uint8_t r = uint8_t(10 + y), g = uint8_t(12 + y / 2), b = uint8_t(60 + y * 2), a = 255;
      if (y >= 24) {
        // Grass below the horizon, the road widening towards the bottom.
        r = 20; g = uint8_t(90 + (y - 24)); b = 30;
        int half = 2 + (y - 24) * 3 / 4;
        int dx = x - 32;
        if (dx >= -half && dx <= half) {
          r = g = b = uint8_t(70 + (y - 24));
          int edge = half - (dx < 0 ? -dx : dx);
          if (edge <= 1) { r = 230; g = 230; b = 230; }
          if ((dx == 0 || dx == -1) && ((y / 4) % 2 == 0)) { r = 240; g = 210; b = 40; }
        }
      }
      // The "Z": top bar, diagonal, bottom bar.
      bool z = false;
      if (x >= 14 && x <= 49) {
        if (y >= 6 && y <= 11) z = true;
        if (y >= 44 && y <= 49) z = true;
        int diag = 49 - (y - 6) * 35 / 43;
        if (y >= 6 && y <= 49 && x >= diag - 4 && x <= diag + 3) z = true;
      }
      if (z) { r = 220; g = 30; b = 40; }
      int i = (y * 64 + x) * 4;
      p[i] = r; p[i + 1] = g; p[i + 2] = b; p[i + 3] = a;
    }
  }
  return p;
}

constexpr auto k_icon = draw_icon();

}  // namespace

const uint8_t* const window_icon_rgba = k_icon.data();

void window_icon_apply(SDL_Window* window) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(window_icon_rgba), 64, 64, 32, 256,
                                                            SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;  // the window simply keeps the desktop's default icon
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

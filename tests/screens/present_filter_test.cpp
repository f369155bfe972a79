// The classic picture filters on SDL's software renderer, drawn into a surface and read
// back: the scanline strip's rows, the nearest and linear copies, the scanlines and the
// CRT look, and the window rows per game line they follow.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "screens/presenter.h"

namespace {

TEST(PresentFilter, ScanlineRowsPerK) {
  // Strength 120: the last b rows ramp up to it, the row above them takes a quarter.
  struct Case { int k; std::vector<int> alpha; };
  const Case cases[] = {
      {1, {0}},
      {2, {0, 120}},
      {3, {0, 0, 120}},
      {4, {0, 0, 30, 120}},
      {5, {0, 0, 0, 30, 120}},
      {6, {0, 0, 0, 30, 60, 120}},
      {7, {0, 0, 0, 0, 30, 60, 120}},
      {8, {0, 0, 0, 0, 0, 30, 60, 120}},
      {9, {0, 0, 0, 0, 0, 30, 40, 80, 120}},
  };
  for (const Case& c : cases) {
    uint8_t alpha[k_filter_k_max];
    lines_alpha(c.k, 120, alpha);
    for (int row = 0; row < c.k; row++) EXPECT_EQ(alpha[row], c.alpha[size_t(row)]) << "k " << c.k << " row " << row;
  }
}

TEST(PresentFilter, WindowRowsPerGameLine) {
  EXPECT_EQ(present_filter_k(0), 1);  // a window with no room still divides by one
  EXPECT_EQ(present_filter_k(111), 1);
  EXPECT_EQ(present_filter_k(224), 1);
  EXPECT_EQ(present_filter_k(335), 1);
  EXPECT_EQ(present_filter_k(336), 2);
  EXPECT_EQ(present_filter_k(672), 3);
  EXPECT_EQ(present_filter_k(1792), 8);
}

struct Soft {
  SDL_Surface* surface;
  SDL_Renderer* renderer;
  SDL_Texture* picture;
  int w, h;
  Soft(int width, int height, uint32_t (*pixel)(int x, int y)) : w(width), h(height) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(surface);
    picture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 256, 224);
    std::vector<uint32_t> pixels(256 * 224);
    for (int y = 0; y < 224; y++)
      for (int x = 0; x < 256; x++) pixels[size_t(y * 256 + x)] = pixel(x, y);
    SDL_UpdateTexture(picture, nullptr, pixels.data(), 256 * 4);
  }
  ~Soft() {
    present_filter_shutdown();
    SDL_DestroyTexture(picture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  std::vector<uint32_t> draw(int filter) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_Rect rect{0, 0, w, h};
    present_filter_draw(renderer, picture, &rect, filter);
    std::vector<uint32_t> out(size_t(w * h));
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), w * 4);
    return out;
  }
};

uint32_t checker(int x, int y) {
  return 0xFF000000u | uint32_t((x * 7) & 0xFF) << 16 | uint32_t((y * 5) & 0xFF) << 8 | uint32_t((x ^ y) & 0xFF);
}
uint32_t grey(int, int) { return 0xFF808080u; }

int channel(uint32_t p, int shift) { return int(p >> shift & 0xFF); }

void expect_near(uint32_t got, int r, int g, int b, const char* what, int x, int y) {
  EXPECT_NEAR(channel(got, 16), r, 2) << what << " at " << x << "," << y;
  EXPECT_NEAR(channel(got, 8), g, 2) << what << " at " << x << "," << y;
  EXPECT_NEAR(channel(got, 0), b, 2) << what << " at " << x << "," << y;
}

TEST(PresentFilter, SharpIsANearestCopyAndScanlinesNeedTwoRows) {
  Soft k2(512, 448, checker);
  std::vector<uint32_t> sharp = k2.draw(k_filter_sharp);
  for (int y = 0; y < 448; y += 37)
    for (int x = 0; x < 512; x += 29) EXPECT_EQ(sharp[size_t(y * 512 + x)], checker(x / 2, y / 2)) << x << "," << y;
  // A rectangle one game line per row: no scanlines, in either filter that has them.
  Soft k1(256, 224, checker);
  std::vector<uint32_t> plain = k1.draw(k_filter_sharp);
  EXPECT_EQ(k1.draw(k_filter_scanlines), plain);
  for (int y = 0; y < 224; y += 13) EXPECT_EQ(plain[size_t(y * 256 + 100)], checker(100, y));
}

TEST(PresentFilter, ScanlinesDarkenEverySecondRowAtTwo) {
  Soft k2(512, 448, grey);
  std::vector<uint32_t> out = k2.draw(k_filter_scanlines);
  const int dark = 128 * (255 - 120) / 255;
  for (int y = 0; y < 448; y += 3)
    for (int x = 0; x < 512; x += 51) {
      int v = y % 2 ? dark : 128;
      expect_near(out[size_t(y * 512 + x)], v, v, v, "scanlines", x, y);
    }
}

TEST(PresentFilter, CrtAtThreeAddsGlowRowsAndMask) {
  Soft k3(768, 672, grey);
  std::vector<uint32_t> out = k3.draw(k_filter_crt);
  const int lit = 128 + 128 * 56 / 255;          // the nearest copy and the glow added
  const int row3 = lit * (255 - 150) / 255;      // the third row at full strength
  for (int y = 0; y < 672; y += 5)
    for (int x = 0; x < 768; x += 37) {
      int v = y % 3 == 2 ? row3 : lit;
      int low = v * 200 / 255;
      int r = x % 3 == 0 ? v : low, g = x % 3 == 1 ? v : low, b = x % 3 == 2 ? v : low;
      expect_near(out[size_t(y * 768 + x)], r, g, b, "crt", x, y);
    }
  // At two rows a line the mask stays off: the columns are equal.
  Soft k2(512, 448, grey);
  std::vector<uint32_t> two = k2.draw(k_filter_crt);
  EXPECT_EQ(two[0], two[1]);
  EXPECT_EQ(two[1], two[2]);
}

TEST(PresentFilter, SmoothBlendsAndLeavesTheTextureNearest) {
  Soft k2(512, 448, checker);
  std::vector<uint32_t> smooth = k2.draw(k_filter_smooth);
  std::vector<uint32_t> sharp = k2.draw(k_filter_sharp);
  EXPECT_NE(smooth, sharp);
  SDL_ScaleMode mode = SDL_ScaleModeLinear;
  SDL_GetTextureScaleMode(k2.picture, &mode);
  EXPECT_EQ(mode, SDL_ScaleModeNearest);
}

}  // namespace

// The GPU presenter on a real OpenGL context (run under a virtual X server): its start
// and probes, each filter against the classic one, SDL's own drawing after a filter, and
// a failing shader's fallback. Without a display the program skips (exit 77).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "screens/gpu_road.h"
#include "screens/presenter.h"


namespace {

SDL_Window* s_window;

uint32_t pattern(int x, int y) {
  return 0xFF000000u | uint32_t((x * 9) & 0xFF) << 16 | uint32_t((y * 3 + x) & 0xFF) << 8 | uint32_t((x ^ y) & 0xFF);
}

struct Target {
  SDL_Renderer* renderer;
  SDL_Texture* picture;
  SDL_Texture* target;
  int w, h;
  Target(SDL_Renderer* r, int width, int height) : renderer(r), w(width), h(height) {
    picture = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 256, 224);
    target = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    std::vector<uint32_t> pixels(256 * 224);
    for (int y = 0; y < 224; y++)
      for (int x = 0; x < 256; x++) pixels[size_t(y * 256 + x)] = pattern(x, y);
    SDL_UpdateTexture(picture, nullptr, pixels.data(), 256 * 4);
  }
  ~Target() {
    SDL_DestroyTexture(picture);
    SDL_DestroyTexture(target);
  }
  std::vector<uint32_t> draw(int filter, bool gpu) {
    SDL_SetRenderTarget(renderer, target);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_Rect rect{0, 0, w, h};
    if (gpu) EXPECT_TRUE(gpu_present_draw(renderer, picture, &rect, filter, false));
    else present_filter_draw(renderer, picture, &rect, filter);
    std::vector<uint32_t> out(size_t(w * h));
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), w * 4);
    SDL_SetRenderTarget(renderer, nullptr);
    return out;
  }
};

int largest_difference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  int largest = 0;
  for (size_t i = 0; i < a.size(); i++)
    for (int shift = 0; shift < 24; shift += 8) {
      int d = std::abs(int(a[i] >> shift & 0xFF) - int(b[i] >> shift & 0xFF));
      if (d > largest) largest = d;
    }
  return largest;
}

TEST(GpuPresent, StartsAndEachFilterLooksLikeTheClassicOne) {
  SDL_Renderer* r = gpu_present_create(s_window, 1);
  ASSERT_NE(r, nullptr) << "the GPU presenter did not start on this display";
  gpu_present_note_renderer(r);
  EXPECT_EQ(std::strncmp(gpu_present_in_use(), "gpu (", 5), 0) << gpu_present_in_use();
  {
    // k = 3 (672 rows): scanlines, glow and mask all take part.
    Target t(r, 768, 672);
    for (int filter = 0; filter < 4; filter++) {
      std::vector<uint32_t> gpu = t.draw(filter, true), classic = t.draw(filter, false);
      EXPECT_LE(largest_difference(gpu, classic), 6) << "filter " << filter;
    }
    // The picture's first row lands on the target's first row.
    std::vector<uint32_t> sharp = t.draw(k_filter_sharp, true);
    EXPECT_EQ(sharp[0] & 0xFFFFFF, pattern(0, 0) & 0xFFFFFF);
    EXPECT_EQ(sharp[size_t(671 * 768 + 767)] & 0xFFFFFF, pattern(255, 223) & 0xFFFFFF);
  }
  {
    // SDL draws as before after a filter: a filled rectangle and a texture copy.
    Target t(r, 512, 448);
    t.draw(k_filter_crt, true);
    SDL_SetRenderTarget(r, t.target);
    SDL_SetRenderDrawColor(r, 10, 200, 30, 255);
    SDL_RenderClear(r);
    SDL_Rect box{100, 50, 40, 30};
    SDL_SetRenderDrawColor(r, 250, 20, 90, 255);
    SDL_RenderFillRect(r, &box);
    SDL_Rect copy{300, 300, 256, 224};
    SDL_RenderCopy(r, t.picture, nullptr, &copy);
    std::vector<uint32_t> out(512 * 448);
    SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), 512 * 4);
    SDL_SetRenderTarget(r, nullptr);
    EXPECT_EQ(out[0] & 0xFFFFFF, 0x0AC81Eu);
    EXPECT_EQ(out[size_t(60 * 512 + 110)] & 0xFFFFFF, 0xFA145Au);
    EXPECT_EQ(out[size_t(310 * 512 + 320)] & 0xFFFFFF, pattern(20, 10) & 0xFFFFFF);
  }
  // The window too: a filter drawn there is presented without an error.
  SDL_Texture* picture = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 256, 224);
  SDL_Rect rect{0, 0, 512, 448};
  EXPECT_TRUE(gpu_present_draw(r, picture, &rect, k_filter_crt, true));
  EXPECT_TRUE(present_draw_filtered(r, picture, &rect));
  SDL_RenderPresent(r);
  SDL_DestroyTexture(picture);
  // Another renderer is not the presenter's: the caller draws classically.
  EXPECT_FALSE(gpu_present_draw(nullptr, picture, &rect, 0, false));
  gpu_present_shutdown();
  present_filter_shutdown();
  SDL_DestroyRenderer(r);
}

TEST(GpuRoad, ItsProbeMatchesTheReferenceAndItDrawsOnlyFromTwoToEight) {
  SDL_Renderer* r = gpu_present_create(s_window, 1);
  ASSERT_NE(r, nullptr);
  testing::internal::CaptureStderr();
  bool ready = gpu_road_ready(r);
  std::string err = testing::internal::GetCapturedStderr();
  // The probe at k = 3 compares every pixel with the reference: any difference is told.
  EXPECT_TRUE(ready) << err;
  EXPECT_EQ(err, "");
  SDL_Texture* picture = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 256, 224);
  EXPECT_EQ(gpu_road_draw(r, picture, 1), nullptr);
  EXPECT_EQ(gpu_road_draw(r, picture, 9), nullptr);
  // Without a race picture the race renderer declines and the CPU keeps the road.
  EXPECT_EQ(gpu_road_draw(r, picture, 3), nullptr);
  gpu_road_set_enabled(false);
  EXPECT_FALSE(gpu_road_on());
  gpu_road_set_enabled(true);
  SDL_DestroyTexture(picture);
  gpu_road_shutdown();
  gpu_present_shutdown();
  SDL_DestroyRenderer(r);
  // The classic renderer has no road shader.
  SDL_Renderer* classic = SDL_CreateRenderer(s_window, -1, 0);
  ASSERT_NE(classic, nullptr);
  EXPECT_FALSE(gpu_road_ready(classic));
  gpu_road_shutdown();
  SDL_DestroyRenderer(classic);
}

TEST(GpuPresent, AFailingShaderFallsBackWithItsLine) {
  gpu_present_test_break("scanlines");
  testing::internal::CaptureStderr();
  SDL_Renderer* r = gpu_present_create(s_window, 1);
  std::string err = testing::internal::GetCapturedStderr();
  gpu_present_test_break(nullptr);
  EXPECT_EQ(r, nullptr);
  EXPECT_NE(err.find("GPU renderer: the scanlines shader failed ("), std::string::npos) << err;
  EXPECT_NE(err.find("GPU renderer: its filters could not start; the classic renderer draws\n"), std::string::npos)
      << err;
  // "classic" asks for no GPU renderer at all, quietly.
  testing::internal::CaptureStderr();
  EXPECT_EQ(gpu_present_create(s_window, 2), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (!std::getenv("DISPLAY") || (driver && std::strcmp(driver, "x11") != 0) || SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::printf("gpu presenter checks: no display here; skipped\n");
    return 77;
  }
  s_window = SDL_CreateWindow("zorvek gpu checks", 0, 0, 512, 448, SDL_WINDOW_HIDDEN);
  if (!s_window) {
    std::printf("gpu presenter checks: no window here (%s); skipped\n", SDL_GetError());
    SDL_Quit();
    return 77;
  }
  int result = RUN_ALL_TESTS();
  SDL_DestroyWindow(s_window);
  SDL_Quit();
  return result;
}

// Each picture filter drawn into a 1024x896 game rectangle (k = 4), on the GPU presenter
// when it starts and on the classic presenter over the same renderer. A drawing is timed
// to its pixels being there (one pixel read back), the presenting left out. "crt" on the
// GPU presenter is to stay within 3 ms (18% of a refresh).
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "screens/presenter.h"

namespace {

using Clock = std::chrono::steady_clock;
const char* const k_names[4] = {"sharp", "smooth", "scanlines", "crt"};

double time_filter(SDL_Renderer* r, SDL_Texture* picture, int filter, bool gpu, int pictures) {
  SDL_Rect rect{0, 0, 1024, 896};
  SDL_Rect one{0, 0, 1, 1};
  uint32_t pixel;
  auto draw = [&] {
    SDL_RenderClear(r);
    if (!gpu || !gpu_present_draw(r, picture, &rect, filter, true)) present_filter_draw(r, picture, &rect, filter);
    SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
  };
  draw();
  auto start = Clock::now();
  for (int i = 0; i < pictures; i++) draw();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / pictures;
}

}  // namespace

int main(int argc, char** argv) {
  int pictures = argc > 1 ? std::atoi(argv[1]) : 200;
  if (pictures < 1) pictures = 1;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bench: no video (%s)\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("zorvek bench", 0, 0, 1024, 896, SDL_WINDOW_HIDDEN);
  SDL_Renderer* r = window ? gpu_present_create(window, 1) : nullptr;
  bool gpu = r != nullptr;
  if (!r && window) r = SDL_CreateRenderer(window, -1, 0);
  if (!r) {
    std::fprintf(stderr, "bench: no renderer (%s)\n", SDL_GetError());
    return 1;
  }
  gpu_present_note_renderer(r);
  SDL_Texture* picture = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 256, 224);
  std::vector<uint32_t> pixels(256 * 224);
  for (size_t i = 0; i < pixels.size(); i++) pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
  SDL_UpdateTexture(picture, nullptr, pixels.data(), 256 * 4);
  std::printf("renderer: %s; %d pictures a case at k = 4 (1024x896)\n", gpu_present_in_use(), pictures);
  int status = 0;
  for (int filter = 0; filter < 4; filter++) {
    double classic = time_filter(r, picture, filter, false, pictures);
    if (gpu) {
      double shader = time_filter(r, picture, filter, true, pictures);
      bool over = filter == k_filter_crt && shader > 3.0;
      if (over) status = 1;
      std::printf("%-9s gpu %.3f ms, classic %.3f ms%s\n", k_names[filter], shader, classic,
                  filter == k_filter_crt ? (over ? " (over its 3 ms)" : " (within its 3 ms)") : "");
    } else {
      std::printf("%-9s classic %.3f ms\n", k_names[filter], classic);
    }
  }
  SDL_DestroyTexture(picture);
  gpu_present_shutdown();
  present_filter_shutdown();
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return status;
}

// The menu against its budget on SDL's software renderer, at window scale 3 with the bar:
// the bar alone within 3% of a 16.6 ms refresh, an open menu or dialog within 10%. Each
// refresh is timed from the menu's frame to its pixels in the window (SDL's queued
// drawing flushed), the presenting itself left out.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "services/overlay.h"
#include "services/overlay_internal.h"
#include "services/settings.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double k_refresh_ms = 16.6;

void frames(int n) {
  for (int i = 0; i < n; i++) {
    overlay_frame();
    overlay_capture_tick(0);
  }
}

void click(const char* label) {
  OverlayState& s = overlay_state();
  s.mouse_override = true;
  for (int part = 0; part < 3; part++) {
    if (!overlay_find_item(label, &s.mouse_x, &s.mouse_y)) {
      std::fprintf(stderr, "bench: no \"%s\" drawn\n", label);
      std::exit(1);
    }
    s.mouse_down = part == 1;
    frames(1);
  }
  frames(2);
}

// Returns false when over the budget.
bool time_case(SDL_Renderer* renderer, const char* name, double share) {
  double budget = 1.0;
  if (const char* s = std::getenv("ZORVEK_BENCH_SECONDS")) budget = std::atof(s);
  size_t count = 0;
  double spent = 0;
  do {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderFlush(renderer);
    Clock::time_point start = Clock::now();
    overlay_frame();
    // SDL queues the drawing; the flush is where the software renderer does it.
    SDL_RenderFlush(renderer);
    spent += std::chrono::duration<double>(Clock::now() - start).count();
    SDL_RenderPresent(renderer);
    count++;
  } while (spent < budget);
  double ms = spent * 1e3 / double(count);
  double percent = 100.0 * ms / k_refresh_ms;
  bool within = percent <= share;
  std::printf("%-28s %7.3f ms a refresh, %5.2f%% of a refresh (budget %.0f%%): %s\n", name, ms, percent, share,
              within ? "within" : "OVER");
  std::fflush(stdout);
  return within;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) setenv("ZORVEK_BENCH_SECONDS", argv[1], 1);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bench: SDL_Init failed: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 768, 704, SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  // Nothing the menus change may reach a real settings file.
  std::string ini = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/zorvek-bench-overlay.ini";
  settings_use_path(ini.c_str());
  if (!renderer || !overlay_init(window, renderer)) {
    std::fprintf(stderr, "bench: the menu did not start on the software renderer\n");
    return 1;
  }
  frames(3);
  bool ok = time_case(renderer, "bar alone", 3);
  click("Video");
  ok = time_case(renderer, "Video menu open", 10) && ok;
  click("Video");
  click("Controls");
  click("Keyboard and controllers...");
  click("Player 1");
  ok = time_case(renderer, "controls dialog, player 1", 10) && ok;
  overlay_shutdown();
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  std::remove(ini.c_str());
  return ok ? 0 : 1;
}

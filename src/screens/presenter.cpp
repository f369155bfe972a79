#include "screens/presenter.h"

#include <SDL.h>

#include <cstdio>

// Only SDL's own renderers exist in this build: there is no GPU presenter to create
// and no road shader to start, so the callers take their fallbacks.
static SDL_Renderer* s_renderer;
static uint32_t s_timing_first, s_timing_pictures;
static bool s_gpu_road_enabled;

SDL_Renderer* gpu_present_create(SDL_Window*, int) { return nullptr; }
void gpu_present_note_renderer(SDL_Renderer* renderer) { s_renderer = renderer; }

const char* gpu_present_in_use() {
  static char name[64];
  SDL_RendererInfo info;
  if (s_renderer && SDL_GetRendererInfo(s_renderer, &info) == 0) {
    std::snprintf(name, sizeof name, "%s", info.name);
    return name;
  }
  return "none";
}

void gpu_present_shutdown() { s_renderer = nullptr; }
void present_filter_shutdown() {}
void present_timing_start(uint32_t first_refresh, uint32_t pictures) {
  s_timing_first = first_refresh;
  s_timing_pictures = pictures;
}
void gpu_road_set_enabled(bool on) { s_gpu_road_enabled = on; }
bool gpu_road_ready(SDL_Renderer*) { return false; }
SDL_Texture* gpu_road_draw(SDL_Renderer*, SDL_Texture*, int) { return nullptr; }

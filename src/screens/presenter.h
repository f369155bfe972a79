// The picture's way to the window: the GPU presenter, the picture filters, the GPU
// road and the presentation timing.
#pragma once
#include <cstdint>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

SDL_Renderer* gpu_present_create(SDL_Window* window, int renderer_setting);
void gpu_present_note_renderer(SDL_Renderer* renderer);
const char* gpu_present_in_use();
void gpu_present_shutdown();
void present_filter_shutdown();
void present_timing_start(uint32_t first_refresh, uint32_t pictures);
void gpu_road_set_enabled(bool on);
bool gpu_road_ready(SDL_Renderer* renderer);
// The race's road drawn by the GPU at k times the size over the plain picture: the
// render target to show, or null when it declines.
SDL_Texture* gpu_road_draw(SDL_Renderer* renderer, SDL_Texture* picture, int k);

// The picture's way to the window: the GPU presenter, the picture filters, the GPU
// road and the presentation timing.
#pragma once
#include <cstdint>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

// The picture filters, by their `picture_filter` setting values.
inline constexpr int k_filter_sharp = 0;
inline constexpr int k_filter_smooth = 1;
inline constexpr int k_filter_scanlines = 2;
inline constexpr int k_filter_crt = 3;
// The largest window rows per game line the scanline strip is made for.
inline constexpr int k_filter_k_max = 64;

// Window rows per game line for a game rectangle this high: the height / 224 rounded to
// nearest, at least 1.
int present_filter_k(int rect_height);

// The classic presenter: the picture into the rectangle through a filter with plain
// renderer operations (any renderer).
void present_filter_draw(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* rect, int filter);
// The scanline strip, 1 x k, black with `lines_alpha`'s alpha per row, kept while k, the
// strength and the renderer stay; null when it cannot be made.
SDL_Texture* lines_for(SDL_Renderer* renderer, int k, int strength);
// The strip's alpha per window row of one game line (k values, top row first).
void lines_alpha(int k, int strength, uint8_t* alpha);
void present_filter_shutdown();

// The GPU presenter: SDL's OpenGL renderer with one GLSL program per filter. Null when
// the setting is "classic" or anything fails (one line on standard error): the caller
// then makes its own renderer.
SDL_Renderer* gpu_present_create(SDL_Window* window, int renderer_setting);
// True when it drew; false sends the caller to the classic presenter.
bool gpu_present_draw(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* rect, int filter,
                      bool crt_curvature);
void gpu_present_note_renderer(SDL_Renderer* renderer);
// True for the GPU presenter's renderer (its OpenGL context runs our programs).
bool gpu_present_is_gpu(SDL_Renderer* renderer);
// "gpu (GL renderer)" for the GPU presenter, else the SDL renderer's name, or "none".
const char* gpu_present_in_use();
void gpu_present_shutdown();
// Tests: the named filter's shader fails to compile from now on (null: none does).
void gpu_present_test_break(const char* filter);
// The window's filtered drawing: the GPU presenter when it draws, else the classic one,
// with the filter and curvature of the settings.
bool present_draw_filtered(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* rect);

// `--present-timing F N`: the stages (0 upload, 1 draw, 2 menu, 3 present) of N pictures
// from refresh F on, summed and printed once after the Nth.
void present_timing_start(uint32_t first_refresh, uint32_t pictures);
uint64_t present_timing_now();
void present_timing_add(int stage, uint64_t start);
void present_timing_frame(uint32_t refresh);
// The process's and this thread's CPU time so far (user plus kernel), ms.
void cpu_times_ms(double* process, double* thread);

// The GPU road (on by default): the switch, and whether it started on this renderer
// (built and probed on first use).
void gpu_road_set_enabled(bool on);
bool gpu_road_ready(SDL_Renderer* renderer);
// The race's road drawn by the GPU at k times the size over the plain picture: the
// render target to show, or null when it declines.
SDL_Texture* gpu_road_draw(SDL_Renderer* renderer, SDL_Texture* picture, int k);

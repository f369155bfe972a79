// One refresh's picture: which renderer owns the game state now, its 256x224 picture,
// the texture it goes to (or a sharper one at k times the size), the window, and the
// test outputs that write, hash and compare the picture.
#pragma once
#include <cstdint>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

inline constexpr int k_picture_width = 256;
inline constexpr int k_picture_height = 224;
inline constexpr int k_picture_pixels = k_picture_width * k_picture_height;

extern uint32_t g_fb[k_picture_pixels];   // ARGB, rows top to bottom (saved section)
extern SDL_Texture* g_present_tex;         // the texture drawn this refresh
extern uint32_t* g_hd;                     // the HD picture at g_hd_k times the size
extern int g_hd_k;
extern SDL_Texture* g_hd_tex;
extern const char* g_screen_shown;         // the screen drawn this refresh, "none" for none
extern bool g_texture_shown;

// The renderer and the plain picture's texture (256x224 ARGB8888, streaming) the refresh
// loop made for this run; null for none (pictures are still drawn and written).
void present_attach(SDL_Renderer* renderer, SDL_Texture* texture);
// At the end of a run: the HD texture and picture go; the plain texture is the loop's.
void present_detach();

// One refresh's picture. `pre_race` is non-zero when the pre-race screen is showing and
// the picture is drawn before the refresh interrupt.
void present_frame(int pre_race);
// The window again without a new refresh (the menu's pause): black, the last picture if
// one was shown, the menu, presented. `picture_changed`: g_fb was replaced (a state
// loaded during the pause) and is shown as it is now.
void present_show_last(bool picture_changed);
// g_fb as a 24-bit BMP (bottom row first); fatal when the file cannot be written.
void write_picture_bmp(const char* path);

// A PNG file read as 8-bit RGB into `rgb` (3 bytes a pixel, rows top to bottom, room for
// width x height pixels). Only a picture of exactly that size is decoded: a larger one is
// refused from its header, and the reader's memory for chunks is capped, whatever the
// file holds. `rgb` is only meaningful when the result is k_png_read.
enum PresentPngRead : int { k_png_read = 0, k_png_unreadable = 1, k_png_other_size = 2 };
int present_read_png(const char* path, uint8_t* rgb, int width, int height);

// ARGB pixels as a PNG file for people to look at; false when it cannot be written.
bool present_write_picture_png(const char* path, const uint32_t* pixels, int width, int height);

// The HD factor for the internal scale setting and the game rectangle's height:
// min(scale, height / 224 rounded to nearest); 1 or less means no HD picture.
int present_hd_factor(int internal_scale, int rect_height);
// 64-bit FNV-1a over the red, green and blue bytes of each pixel in reading order.
uint64_t present_picture_hash(const uint32_t* picture);

// The window's other parts, which their modules hand over at start-up: the game
// rectangle below the menu bar, the filtered drawing into it (the GPU presenter or the
// picture filters; false: plain) and the in-game menu's drawing and capture step.
struct PresentWindow {
  bool (*game_rect)(SDL_Rect* rect);
  bool (*draw_filtered)(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* rect);
  void (*menu)(uint32_t refresh);
};
void present_set_window(const PresentWindow& window);

// The picture test options (start-up hands them over; a null path or folder is off).
void present_set_shot(uint32_t refresh, const char* path);
void present_set_shots(uint32_t first, uint32_t last, uint32_t every, const char* folder);
void present_set_compare(uint32_t refresh, const char* path);
void present_set_hd_check(int factor);
void present_set_gpu_road_check(int factor);
// The GPU road check's total line, at exit.
void gpu_road_check_total();

// The screen order, for tests of the order itself: the renderers' records in the order
// they are asked (screens/screens.h).
struct ScreenRenderer;
const ScreenRenderer* const* present_screen_order(int* count);
// Replaces the order with `rows` (null: the renderers' own order again).
void present_use_screens(const ScreenRenderer* const* rows, int count);

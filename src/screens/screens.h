// The screen renderers as the presentation asks them: each has an activity test (is the
// game state now its own?) and a drawing function into the 256x224 picture; the race,
// title, intro and ticker also draw a high-resolution picture at k times the size,
// reading the plain picture of the same refresh; the GPU road can draw the race's road.
#pragma once
#include <cstdint>

struct SDL_Renderer;
struct SDL_Texture;

int race_start_screen_active();
int race_start_screen_first_after_nmi();
void race_start_screen_draw(uint32_t* picture);
int ending_screen_active();
void ending_screen_draw(uint32_t* picture);
int credits_screen_active();
void credits_screen_draw(uint32_t* picture);
int intro_screen_active();
void intro_screen_draw(uint32_t* picture);
int intro_screen_draw_hd(const uint32_t* picture, uint32_t* hd, int k);
int title_screen_active();
void title_screen_draw(uint32_t* picture);
int title_screen_draw_hd(const uint32_t* picture, uint32_t* hd, int k);
int results_screen_active();
void results_screen_draw(uint32_t* picture);
int champ_screen_active();
void champ_screen_draw(uint32_t* picture);
int shop_screen_active();
void shop_screen_draw(uint32_t* picture);
int ticker_screen_active();
void ticker_screen_draw(uint32_t* picture);
int ticker_screen_draw_hd(const uint32_t* picture, uint32_t* hd, int k);
int race_screen_active();
void race_screen_draw(uint32_t* picture);
int race_screen_draw_hd(const uint32_t* picture, uint32_t* hd, int k);
// One flag a picture pixel: non-zero where the race renderer drew it (null: all).
const uint8_t* race_screen_drawn_mask();
// Why the GPU road declined the last race picture.
const char* race_screen_gpu_declined();
// The menu screen number 0-6 the game state shows, or -1.
int menu_screen_active();
const char* menu_screen_name(int n);
void menu_screen_draw(int n, uint32_t* picture);

// The race's road drawn by the GPU at k times the size over the plain picture: the
// render target to show, or null when it declines.
SDL_Texture* gpu_road_draw(SDL_Renderer* renderer, SDL_Texture* picture, int k);

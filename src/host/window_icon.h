// The window icon: 64x64 pixels, R, G, B, A bytes, 256 bytes a row.
#pragma once
#include <cstdint>

struct SDL_Window;

extern const uint8_t* const window_icon_rgba;
void window_icon_apply(SDL_Window* window);

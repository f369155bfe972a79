// The star fields: the layered field of the intro and the ending (stars drifting left
// at their layer's speed, re-spawned at a random height when they leave the screen)
// and the scattered field of the results screen.
#pragma once
#include <cstdint>

void star_layers_init();
void star_layers_move();
// Re-spawns star n at the right edge at a random height.
void star_spawn(uint16_t n);
// A random height for star n, below the field's limit.
void star_random_y(uint16_t n);
// The scattered field: 128 stars at s x r / 256 with s = 8192 + 190k.
void stars_scatter_8a();
// One coordinate of scattered star k from a signed random byte, as the console's signed
// 16 x 8 multiplier and the shift after it give it.
int16_t stars_scatter_coordinate(uint16_t k, int8_t r);
// The fields as sprites from object slot 64 on: moved by `speed` (1/256 pixel units of
// each layer's own speed) and lowered by `y` lines.
void stars_draw(uint16_t speed, uint16_t y);
void stars_draw_8a(uint16_t speed, uint16_t y);

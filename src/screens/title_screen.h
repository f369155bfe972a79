// The title after each race: its renderer's parts, for the presentation and for tests.
#pragma once
#include <cstdint>

// Non-zero when the title's refresh routine is installed and its objects were sent.
int title_screen_active();
// The 256x224 picture of this refresh; fatal for a table the game never builds.
void title_screen_draw(uint32_t* picture);
// The plane again at k times the size over the plain picture just drawn; 0 when the
// last plain drawing left nothing to draw from or k is below 2.
int title_screen_draw_hd(const uint32_t* picture, uint32_t* hd, int k);
// A mode-7 scroll list ([1][v][$7F][v][$28][v][1][w][0]): the plane's value v, and the
// horizon band's w through `second`.
uint16_t read_mode7_scroll_table(uint32_t address, const char* name, uint16_t* second);

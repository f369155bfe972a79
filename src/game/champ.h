// The championship screen and its split panels' menu bar.
#pragma once
#include <cstdint>

void champ_screen(unsigned first);
// The menu bar's step index of a half (base $0100 or $0200).
uint16_t menu_bar_lines(uint16_t base);
void menu_bar_lines_end(uint16_t base);
void menu_bar_open_step(uint16_t base);
void menu_bar_close_step(uint16_t base);
void menu_bar_open_colours_step(uint16_t base);
void menu_bar_open_controls_step(uint16_t base);
void menu_bar_open_panel_step(uint16_t base);

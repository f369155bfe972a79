// The championship screen and its split panels' menu bar.
#pragma once
#include <cstdint>

void champ_screen(unsigned first);
// The two-task split shared by the championship screen, the shop and the ticker: both
// halves from a 44-byte layout (a cartridge address), each half's frame hook (an offset
// in bank $80), the lower half left out without a second player.
void split_screen_setup(uint32_t layout, uint16_t hook);
// Names the split's refresh routine right before the tasks split, and puts the usual
// one back before they join.
void split_screen_begin();
void split_screen_end();
inline constexpr uint16_t k_split_hook_none = 0xB94F;
// The menu bar's step index of a half (base $0100 or $0200).
uint16_t menu_bar_lines(uint16_t base);
void menu_bar_lines_end(uint16_t base);
void menu_bar_open_step(uint16_t base);
void menu_bar_close_step(uint16_t base);
void menu_bar_open_colours_step(uint16_t base);
void menu_bar_open_controls_step(uint16_t base);
void menu_bar_open_panel_step(uint16_t base);

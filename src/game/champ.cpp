#include "game/champ.h"

#include "game/platform.h"

// Not converted yet: reaching one of these ends the run with a message naming it.

void champ_screen(unsigned) { platform_unported("champ_screen"); }
uint16_t menu_bar_lines(uint16_t) { platform_unported("menu_bar_lines"); }
void menu_bar_lines_end(uint16_t) { platform_unported("menu_bar_lines_end"); }
void menu_bar_open_step(uint16_t) { platform_unported("menu_bar_open_step"); }
void menu_bar_close_step(uint16_t) { platform_unported("menu_bar_close_step"); }
void menu_bar_open_colours_step(uint16_t) { platform_unported("menu_bar_open_colours_step"); }
void menu_bar_open_controls_step(uint16_t) { platform_unported("menu_bar_open_controls_step"); }
void menu_bar_open_panel_step(uint16_t) { platform_unported("menu_bar_open_panel_step"); }

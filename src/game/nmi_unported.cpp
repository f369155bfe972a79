/*
 * Hands the name of each routine to platform_unported and does nothing else. No state is read or
 * changed here and the arguments are left unnamed, so a caller gets no partial effect to rely on.
 * The string has to stay equal to the function's name, since it is all that tells one stop from
 * another.
 */
#include "game/nmi_unported.h"

#include "host/fatal.h"


void title_nmi_none() { platform_unported("title_nmi_none"); }
void results_nmi_none() { platform_unported("results_nmi_none"); }
void menu_vblank() { platform_unported("menu_vblank"); }
void ending_frame_a() { platform_unported("ending_frame_a"); }
void ending_frame_b() { platform_unported("ending_frame_b"); }
void ending_frame_c() { platform_unported("ending_frame_c"); }

void nmi_race_full() { platform_unported("nmi_race_full"); }
void race_hud_draw() { platform_unported("race_hud_draw"); }
void nmi_vs_full() { platform_unported("nmi_vs_full"); }
void irq_vs_band() { platform_unported("irq_vs_band"); }
void irq_vs_split() { platform_unported("irq_vs_split"); }
void irq_vs_band2() { platform_unported("irq_vs_band2"); }
void nmi_mode1_full() { platform_unported("nmi_mode1_full"); }
void irq_mode1_band() { platform_unported("irq_mode1_band"); }
void irq_mode1_split() { platform_unported("irq_mode1_split"); }
void irq_mode1_band2() { platform_unported("irq_mode1_band2"); }

void inverse_scale(uint16_t) { platform_unported("inverse_scale"); }
void zoom_line_tables_build() { platform_unported("zoom_line_tables_build"); }

void shop_panel_frame(uint16_t) { platform_unported("shop_panel_frame"); }
// The one routine here with a result: it has no return statement, so it depends on
// platform_unported not coming back to it.
uint16_t menu_bar_lines(uint16_t) { platform_unported("menu_bar_lines"); }
void menu_bar_lines_end(uint16_t) { platform_unported("menu_bar_lines_end"); }
void menu_bar_open_step(uint16_t) { platform_unported("menu_bar_open_step"); }
void menu_bar_close_step(uint16_t) { platform_unported("menu_bar_close_step"); }
void menu_bar_open_colours_step(uint16_t) { platform_unported("menu_bar_open_colours_step"); }
void menu_bar_open_controls_step(uint16_t) { platform_unported("menu_bar_open_controls_step"); }
void menu_bar_open_panel_step(uint16_t) { platform_unported("menu_bar_open_panel_step"); }

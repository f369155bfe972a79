// Game routines that the refresh interrupt's handlers and the upload helpers call and
// that belong to screens and subsystems not converted yet (pads, title, results, menus,
// ending, races, championship and shop). Reaching one ends the run with a message
// naming it; each leaves nmi_unported.cpp when its conversion lands.
#pragma once
#include <cstdint>

// The pads, read by the handlers' tails.
void pads_read();
void pads_read_long();
void pads_read_long_2();

// Screens' own refresh work.
void title_nmi_none();
void results_nmi_none();
void menu_vblank();
void ending_frame_a();
void ending_frame_b();
void ending_frame_c();

// Races.
void nmi_race_full();
void race_hud_draw();
void nmi_vs_full();
void irq_vs_band();
void irq_vs_split();
void irq_vs_band2();
void nmi_mode1_full();
void irq_mode1_band();
void irq_mode1_split();
void irq_mode1_band2();

// Title and intro arithmetic run after each intro upload step.
void inverse_scale(uint16_t record);
void zoom_line_tables_build();

// Two-task screens: the shop panel and the menu bar, per half (base $0100 or $0200).
void shop_panel_frame(uint16_t base);
uint16_t menu_bar_lines(uint16_t base);
void menu_bar_lines_end(uint16_t base);
void menu_bar_open_step(uint16_t base);
void menu_bar_close_step(uint16_t base);
void menu_bar_open_colours_step(uint16_t base);
void menu_bar_open_controls_step(uint16_t base);
void menu_bar_open_panel_step(uint16_t base);

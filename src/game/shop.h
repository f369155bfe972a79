// The shop between races, its panels and the result tally it shows.
#pragma once
#include <cstdint>

void shop_screen();
// A panel's refresh step on the two-task screen (base $0100 or $0200).
void shop_panel_frame(uint16_t base);
void result_tally();
void result_slot_step();
void result_tally_at(unsigned track);
void result_slot_step_at(unsigned track);

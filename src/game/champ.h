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

// ---- a panel's menus (ctx: $0100 or $0200) ----
// The menu runs a number of passes between refresh waits: the first count and the
// carried fraction, then one pass done (true when the panel waits now).
void champ_passes_init(uint32_t ctx);
bool champ_passes_step(uint32_t ctx);
// One press on the name entry's letter grid at the panel's item; true when it ends.
bool name_entry_key(uint32_t ctx);
// A newly pressed button for the action at the panel's item, swapped with its holder.
void menu_button_assign(uint32_t ctx, uint16_t button);
// One refresh of the gearbox choice; true when a face button ends it.
bool menu_gears_frame(uint32_t ctx);

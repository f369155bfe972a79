// The options screen, its table-driven menus and the qualify-failed screen.
// Menus and string lists are bus addresses; state offsets are offsets from $1516.
#pragma once
#include <cstdint>

// The whole options screen and its parts.
void options_screen();
void options_screen_open();
void options_screen_setup();
// One refresh of the main menu and the idle count; true when the screen ends.
bool options_screen_tick();
void options_state_clear();
// A menu screen's opening without its text drawings: no fade, scratch and $0D00-$0DFF
// cleared, the set-up, the per-line tables, VRAM cleared, the background drawings and
// colours, the text map blank.
void menu_screen_open();
void menu_text_map_clear();
// The menu cursor's drawings, written word by word to VRAM.
void menu_cursor_run_send();

// One refresh of a menu: the frame, every item, the focus and a confirmation.
void menu_run(uint32_t menu);
// The same drawing with no focus movement and no confirmation.
void menu_draw(uint32_t menu);
// The items of a menu from the one at $014A on; `select` lets the focused one move and
// take a confirmation. False when an item was confirmed (its action has run).
bool menu_items(bool select);
void menu_draw_rest(bool select);
// The focused item's confirmation: true when one was taken ($015C holds its action).
bool menu_select();
void menu_focus_updown(uint16_t state_offset);
void menu_item_colour_set(uint16_t state_offset);
void menu_action(uint16_t code);
// Runs a submenu until it is left or the screen ends.
void menu_submenu(uint32_t menu);
void menus_flags_init(uint32_t list);
void menu_flags_init(uint32_t menu);
void menu_items_mask_apply();
void variant_flags_apply();
void menu_options_apply();
// The first n present pads as bits 4-7 (pad 1 in bit 4); `set` writes them into $03DC
// as a VS race.
uint16_t vs_players_mask(unsigned n);
void vs_players_set(unsigned n);

// The menus' own refresh work, run by the handler at $80:FC5F.
void menu_vblank();
uint16_t pads_present_count();
uint16_t pad_present_bit(uint16_t held);
// The face buttons newly pressed on the pad whose pressed word is at `pressed`: true
// when any, and they are taken. `pad_take` takes the bits of `mask` of pad 1.
bool take_confirm(uint32_t pressed);
uint16_t pad_take(uint16_t mask);
// The bus address of the n-th string of a list of zero-ended strings.
uint32_t string_list_nth(uint32_t list, uint16_t n);
void menu_frame_target_set();
// The cursor frame's objects; `ctx` shifts every field it uses (0 for the options).
void sprite_frame(uint32_t ctx);
// The frame's slots cleared and the frame drawn afresh.
void menu_frame_draw();

void qualify_failed_screen();

/*
 * Draws and drives the options menus and the qualify-failed screen from ROM tables of item records
 * and zero-terminated strings. options_screen opens and sets up the screen, then ticks once a
 * refresh until screen_done is set; a tick walks the items, printing them and letting the focused
 * one react to the pads. A confirm goes to menu_action, which changes a choice, ends a menu or the
 * screen, or enters menu_submenu, which runs its own loop inside the outer one. Choices live in
 * item state words in game memory and are packed into game_mode. menu_vblank sends the resulting
 * text map and sprites to the screen while refresh_on is set.
 */
#include "game/menus.h"

#include <cstring>
#include <initializer_list>

#include "cartridge/rom.h"
#include "game/boot.h"
#include "game/frame.h"
#include "game/interrupts.h"
#include "game/menus_measured.h"
#include "game/menus_ram.h"
#include "game/password.h"
#include "game/platform.h"
#include "game/rng.h"
#include "game/sound.h"
#include "game/sprites_shadow.h"
#include "game/text.h"
#include "game/text_ram.h"
#include "game/title.h"
#include "game/title_measured.h"
#include "game/vs.h"
#include "game/wipe.h"

using namespace menus_ram;
using namespace menus_measured;

namespace {

constexpr uint16_t k_dp = 0x0100;
constexpr uint16_t k_sub_menus = 0xFC5F;           // the menus' part of the general handler
constexpr uint16_t k_face_buttons = 0xC0C0;        // B, Y, A, X
constexpr uint16_t k_button_up = 0x0800;
constexpr uint16_t k_button_down = 0x0400;
constexpr uint16_t k_mode_kept = 0x0700;           // difficulty and music: they outlive a reset
constexpr uint16_t k_mode_vs = 0x0002;
constexpr uint8_t k_hdma_on = 0x82;
constexpr uint8_t k_interrupts_on = 0x81;
constexpr uint16_t k_text_map_cells = 2048;        // the 4,096-byte map the qualify-failed screen fills

// The order is also the priority when several pads press at once. The array is const, but
// assigning to a slot's fields still writes through to game memory.
const PadSlot k_pads[4] = {pad1, pad2, pad3, pad4};

uint16_t menu_word(uint32_t at) { return rom_word(at); }
// The menus the code names are found through zorvek_rom; the addresses the tables hold
// (items, string lists, the menus of the list) are the loaded release's own, all in
// bank $8A.
uint32_t in_menu_bank(uint16_t offset) { return k_menu_bank | offset; }

RamWord item_state(uint16_t offset) { return RamWord{k_item_states + offset}; }

// The choice starts at bit 2 of the state word, so a state whose choice bits are 8 means choice 2.
// The result serves as the index into the item's string list.
uint16_t choice_of(uint16_t state) { return uint16_t((state & k_state_choice) >> 2); }

// The item record at $014A: its string list, action, state offset and initial state.
struct Item {
  // The record is four words read from ROM on demand. Only the address is held, so an Item keeps
  // naming the same record after item_at has moved on. A zero string-list word marks the end of a
  // menu.
  uint32_t at;
  uint16_t strings() const { return menu_word(at); }
  uint16_t action() const { return menu_word(at + 2); }
  uint16_t offset() const { return menu_word(at + 4); }
  uint16_t initial() const { return menu_word(at + 6); }
};
Item current_item() { return Item{in_menu_bank(item_at)}; }

// The offset is translated before it is stored, because general_nmi translates the word back
// before comparing it.
void sub_target(uint16_t offset) { nmi_sub_target = uint16_t(zorvek_rom(k_general_bank | offset)); }

void fades_clear() {
  screen_fade.step() = 0;
  screen_fade.target() = 0;
  screen_fade.brightness() = 0;
}

// The centring and glow tables of the menu screens, both bands empty: no shift, no glow.
void window_tables() {
  // An entry is a line count followed by a word for the centring or a byte for the glow, which is
  // why the two addresses advance by different sizes. The first band has its own height, and a
  // zero line count closes each table.
  uint32_t c = k_centring_table, g = k_glow_table;
  for (uint32_t band = 0; band < k_bands; band++) {
    uint8_t lines = band == 0 ? k_first_band_lines : k_band_lines;
    ram_wr8(c, lines);
    ram_wr16(c + 1, 0);
    ram_wr8(g, lines);
    ram_wr8(g + 1, 0);
    c += k_centring_entry_bytes;
    g += k_glow_entry_bytes;
  }
  ram_wr8(c, 0);
  ram_wr8(g, 0);
}

void objects_clear(uint32_t first, uint32_t count) {
  // Zeroing the shown word is enough to hide a sprite. Its position and tile stay behind and must
  // be rewritten when the slot is used again.
  for (uint32_t slot = first; slot < first + count; slot++) ram_wr16(text_ram::k_object_shown + 2 * slot, 0);
}

// The text map, every cell blank.
void text_map_clear() {
  for (uint32_t k = 0; k < k_text_map_cells; k++) ram_wr16(text_ram::k_text_map + 2 * k, k_blank_entry);
}

void cursor_run_send() {
  uint32_t run = zorvek_rom(k_cursor_run);
  for (uint16_t k = 0; k < k_cursor_run_words; k++)
    video_write_vram_word(uint32_t(k_cursor_vram + k), rom_word(run + 2u * k));
}

// The demo: a random race kind of the three (the fourth taken as the third), the
// difficulty and music kept.
void idle_tick() {
  // A count of 1 drops to 0 and starts the demo in that same call, and a count already at 0 starts
  // it too. Setting screen_done then ends the tick loop and any submenu loops above it.
  if (options_idle_count != 0) options_idle_count = uint16_t(options_idle_count - 1);
  if (options_idle_count != 0) return;
  uint16_t kind = uint16_t(rng_next(k_rng_state, nullptr) & 3);
  if (kind == 3) kind = 2;
  game_mode = uint16_t((game_mode & k_mode_kept) | k_mode_demo | kind);
  screen_done = 1;
}

// `last` is the highest valid choice, so with last = 2 the choices run 0, 1, 2, 0, and a choice
// beyond it also returns to 0. The state's other bits are kept.
void choice_cycle(const RamWord& state, uint16_t last) {
  uint16_t i = choice_of(state);
  uint16_t next = i >= last ? 0 : uint16_t(i + 1);
  state = uint16_t((state & ~k_state_choice) | next << 2);
  choice_bits = uint16_t(next << 2);
}

// Replaces the low byte alone, so difficulty and music in the high byte survive: 0x0500 with 0x31
// gives 0x0531. The 0x10 and 0x20 in 0x31 are the bits vs_players_mask uses for pads 1 and 2.
void game_mode_low(uint8_t value) {
  game_mode = uint16_t((game_mode & 0xFF00) | value);
  screen_done = 1;
}

// One field of the cursor frame a step toward its target, by at most `speed` pixels.
void step_toward(uint32_t value_at, uint32_t target_at, uint16_t speed) {
  // Values are read as signed and added in 32 bits, so a step cannot wrap. The target is a hard
  // stop: 60 toward 64 by 7 lands on 64, not 67.
  int32_t v = int16_t(ram_rd16(value_at)), t = int16_t(ram_rd16(target_at));
  int32_t s = speed;
  if (v < t) v = v + s < t ? v + s : t;
  else if (v > t) v = v - s > t ? v - s : t;
  ram_wr16(value_at, uint16_t(v));
}

// A field of the cursor frame of context `ctx`: ctx 0's address shifted by ctx.
uint32_t shifted(const RamWord& field, uint32_t ctx) { return field.index + ctx; }
int32_t field_value(const RamWord& field, uint32_t ctx) { return int16_t(ram_rd16(shifted(field, ctx))); }

}  // namespace

// ---- pads --------------------------------------------------------------------------

uint16_t pad_present_bit(uint16_t held) { return (held & 1) ? 0 : 1; }

// Publishes both the bit set and the count: pads 1 and 3 present give bits 0x5 and count 2.
// Callers that read pads_present rely on this having just run.
uint16_t pads_present_count() {
  uint16_t bits = 0, count = 0;
  for (uint16_t k = 0; k < 4; k++) {
    if (!pad_present_bit(k_pads[k].held)) continue;
    bits = uint16_t(bits | 1 << k);
    count++;
  }
  pads_present = bits;
  pads_count = count;
  return count;
}

// Takes the address of a pressed word, not its value, because the press is consumed in game
// memory. The face buttons are cleared together, so pressing two at once confirms once, and the
// directions are left for others.
bool take_confirm(uint32_t pressed) {
  RamWord word{pressed};
  if (!(word & k_face_buttons)) return false;
  word = uint16_t(word & ~k_face_buttons);
  return true;
}

uint16_t pad_take(uint16_t mask) {
  uint16_t taken = uint16_t(pad1.pressed & mask);
  pad1.pressed = uint16_t(pad1.pressed & ~taken);
  return taken;
}

// Picks the first n pads that are present, not pads 1 to n: with pads 1, 3 and 4 present, n = 2
// gives 0x10 | 0x40 = 0x50. With fewer pads than n, the mask simply has fewer bits.
uint16_t vs_players_mask(unsigned n) {
  pads_present_count();
  uint16_t mask = 0;
  unsigned kept = 0;
  for (unsigned k = 0; k < 4 && kept < n; k++) {
    if (!(pads_present & (1u << k))) continue;
    mask = uint16_t(mask | 0x10 << k);
    kept++;
  }
  return mask;
}

void vs_players_set(unsigned n) { game_mode = uint16_t((game_mode & k_mode_kept) | vs_players_mask(n) | k_mode_vs); }

// ---- strings, states and tables ----------------------------------------------------

// A list that runs to its bank's end without its strings is bad data: it stops there.
uint32_t string_list_nth(uint32_t list, uint16_t n) {
  // Strings lie back to back, so the nth begins after n zero bytes: in "ON", 0, "OFF", 0, string 1
  // is at list + 3. The end of the bank is tested both inside a string and at its zero byte, since
  // stepping past either would enter the next bank.
  uint32_t at = list;
  for (uint16_t k = 0; k < n; k++) {
    while (rom_byte(at) != 0) {
      if ((at & 0xFFFF) == 0xFFFF) port_fatalf("the menu strings at $%06X: no end within the bank", unsigned(list));
      at++;
    }
    if ((at & 0xFFFF) == 0xFFFF) port_fatalf("the menu strings at $%06X: no end within the bank", unsigned(list));
    at++;
  }
  return at;
}

// Puts the items' states back to the values in their records, wiping earlier choices.
// variant_flags_apply therefore has to follow when the choices in game_mode should show. A menu of
// exactly k_menu_items_max items is accepted.
void menu_flags_init(uint32_t menu) {
  uint32_t at = menu + k_menu_header_bytes;
  for (uint32_t k = 0; menu_word(at) != 0; k++, at += k_item_bytes) {
    if (k == k_menu_items_max) port_fatalf("the menu at $%06X: no end within %u items", unsigned(menu), unsigned(k_menu_items_max));
    Item item{at};
    item_state(item.offset()) = item.initial();
  }
}

void menus_flags_init(uint32_t list) {
  for (uint32_t k = 0;; k++) {
    if (k == k_menu_list_max) port_fatal("the options' menu list: no end mark within its words");
    uint16_t menu = rom_word(list + 2 * k);
    if (menu == 0) return;
    menu_flags_init(in_menu_bank(menu));
  }
}

// The number of pads present selects a mask, and bit k of it governs the kth listed item: mask
// 0x03 enables the first two and disables the rest. It is applied on each pass of a submenu's
// loop, so connecting a pad changes the items while the menu is open.
void menu_items_mask_apply() {
  uint8_t mask = rom_byte(zorvek_rom(k_pad_masks) + (pads_present_count() & 7u));
  uint32_t items = zorvek_rom(k_pad_items);
  for (uint32_t k = 0;; k++) {
    if (k == k_pad_items_max) port_fatal("the pad-dependent menu items: no end mark within their words");
    uint16_t offset = rom_word(items + 2 * k);
    if (offset == k_pad_items_end) return;
    RamWord state = item_state(offset);
    if (mask & (1u << k))
      state = uint16_t(state & ~k_state_disabled);
    else
      state = uint16_t(state | k_state_disabled);
  }
}

// The reverse of menu_options_apply: it copies the choices from game_mode into the two item
// states. With bit 10 set, for example, music is choice 1 and its state receives 4.
void variant_flags_apply() {
  uint16_t difficulty = uint16_t((game_mode & k_mode_level) / k_mode_level_one);
  uint16_t music = uint16_t(game_mode >> 10 & 1);
  difficulty_state = uint16_t((difficulty_state & ~k_state_choice) | difficulty << 2);
  music_state = uint16_t((music_state & ~k_state_choice) | music << 2);
}

// Packs difficulty into bits 8-9 and music into bit 10, leaving the rest of game_mode alone:
// difficulty 2 with music 1 gives 0x0600.
void menu_options_apply() {
  uint16_t mode = uint16_t(game_mode & ~k_mode_kept);
  mode = uint16_t(mode | (choice_of(difficulty_state) & 3) << 8);
  mode = uint16_t(mode | (choice_of(music_state) & 1) << 10);
  game_mode = mode;
}

void options_state_clear() { std::memset(g_ram + k_menu_scratch, 0, k_menu_scratch_bytes); }

// ---- the cursor frame --------------------------------------------------------------

void menu_frame_target_set() {
  // Sets just the targets; sprite_frame moves the frame there over later refreshes. It must run
  // while text_row is still the item's own row: row 16 gives y 100, and a text of 8 characters
  // gives width 64.
  Item item = current_item();
  uint32_t text = string_list_nth(in_menu_bank(item.strings()), choice_of(item_state(item.offset())));
  uint16_t length = 0;
  while (rom_byte(text + length) != 0) length++;
  frame_y_target = uint16_t(text_ram::text_row * 8 - 28);
  frame_width_target = uint16_t(length * 8);
}

// Left edge, a top and bottom piece for every 8 pixels of the width, right edge (the
// left one mirrored); pieces past the slots the frame has are left out.
void sprite_frame(uint32_t ctx) {
  // The fields move before they are read, so the pieces below are placed at this refresh's
  // position.
  step_toward(shifted(frame_width, ctx), shifted(frame_width_target, ctx), uint16_t(field_value(speed_width, ctx)));
  step_toward(shifted(frame_y, ctx), shifted(frame_y_target, ctx), uint16_t(field_value(speed_y, ctx)));
  step_toward(shifted(frame_offset, ctx), shifted(frame_offset_target, ctx), uint16_t(field_value(speed_edges, ctx)));
  int32_t width = field_value(frame_width, ctx);
  int32_t y = field_value(frame_y, ctx);
  int32_t v = field_value(frame_sides, ctx);
  // The frame is centred on its base: base 124, offset 0 and width 64 put the left edge at 92.
  int32_t left = field_value(frame_offset, ctx) + field_value(frame_base_x, ctx) - width / 2;
  uint32_t slot = k_frame_first_slot;
  auto piece = [&slot](int32_t x, int32_t py, uint16_t tile) {
    if (slot >= k_frame_slot_limit) return;
    ram_wr16(text_ram::k_object_shown + 2 * slot, k_used_small);
    // The x position is kept to 9 bits, so a piece partly off the left edge wraps correctly: -4
    // becomes 0x1FC.
    ram_wr16(text_ram::k_object_x + 2 * slot, uint16_t(x & 0x1FF));
    ram_wr16(text_ram::k_object_y + 2 * slot, uint16_t(py));
    ram_wr16(text_ram::k_object_tile + 2 * slot, tile);
    slot++;
  };
  piece(left, y, k_frame_top_left);
  piece(left, y + v, k_frame_side);
  piece(left, y + 2 * v, k_frame_bottom_left);
  // Width 64 gives eight top and bottom pairs, 22 pieces with the two edges. At a width between
  // steps, such as 60, there are seven pairs and the right edge overlaps the last. The right edge
  // is placed last, so it is lost first when slots run out.
  for (int32_t x = 8; x <= width; x += 8) {
    piece(left + x, y, k_frame_top);
    piece(left + x, y + 2 * v, k_frame_bottom);
  }
  piece(left + width, y, k_frame_top_right);
  piece(left + width, y + v, k_frame_right);
  piece(left + width, y + 2 * v, k_frame_bottom_right);
}

// ---- one refresh of a menu ---------------------------------------------------------

void menu_item_colour_set(uint16_t state_offset) {
  uint16_t state = item_state(state_offset);
  uint16_t row = text_ram::text_row;
  // Rows outside this range have no entry in the glow offsets, so they are left uncoloured and the
  // glow cycle does not advance.
  if (row < k_glow_first_row || row >= k_glow_first_row + k_glow_rows) return;
  RamByte glow{k_glow_table + rom_byte(zorvek_rom(k_glow_offsets) + uint32_t(row - k_glow_first_row))};
  if (state & k_state_disabled) {
    glow = k_glow_disabled;
  } else if (state & k_state_highlight) {
    // The cycle length is used as a mask here and below, so it must be a power of two. Disabled is
    // tested first, so a highlighted item that is disabled does not glow.
    uint8_t value = rom_byte(zorvek_rom(k_glow_cycle) + (glow_step & (k_glow_cycle_length - 1)));
    glow = uint8_t(k_glow_disabled | (value & 0x1F));
    glow_step = uint16_t((glow_step + 1) & (k_glow_cycle_length - 1));
  } else {
    glow = k_glow_normal;
  }
}

void menu_focus_updown(uint16_t state_offset) {
  int pad = -1;
  uint16_t bit = 0;
  // Up is looked for on the four pads before down, so up on pad 4 beats down on pad 1. A call
  // makes at most one move.
  for (uint16_t b : {k_button_up, k_button_down}) {
    for (int k = 0; k < 4 && pad < 0; k++)
      if (k_pads[k].pressed & b) pad = k, bit = b;
    if (pad >= 0) break;
  }
  if (pad < 0) return;
  // The press is consumed even when there is no neighbour to move to. After a move down,
  // menu_items reaches the newly focused item in the same pass, and a press left in place would
  // move the focus again.
  k_pads[pad].pressed = uint16_t(k_pads[pad].pressed & ~bit);
  Item item = current_item();
  uint16_t next_offset;
  if (bit == k_button_up) {
    // For the first item, the word before its record is the end of the menu's header, which holds
    // the marker. For later items it is the previous record's initial state, so no initial state
    // may equal the marker.
    if (menu_word(item.at - 2) == k_no_item_before) return;
    // Neighbouring states are found by moving one word, so a menu's items must have consecutive
    // state offsets in their display order.
    next_offset = uint16_t(state_offset - 2);
  } else {
    if (menu_word(item.at + k_item_bytes) == 0) return;
    next_offset = uint16_t(state_offset + 2);
  }
  constexpr uint16_t k_focus_bits = k_state_focus | k_state_highlight;
  item_state(state_offset) = uint16_t(item_state(state_offset) & ~k_focus_bits);
  item_state(next_offset) = uint16_t(item_state(next_offset) | k_focus_bits);
  // Blink and glow restart, so the newly focused item begins its cycle from the start.
  blink_refreshes = 0;
  blink_steps = 0;
  glow_step = 0;
  menu_sfx_click();
}

bool menu_select() {
  // A confirm counts only once the frame has reached its row. Until then the press is not
  // consumed, and the width plays no part.
  if (frame_y != frame_y_target) return false;
  for (const PadSlot& pad : k_pads) {
    if (!take_confirm(pad.pressed.index)) continue;
    leave_submenu = 0;
    action_taken = current_item().action();
    menu_sfx_confirm();
    return true;
  }
  return false;
}

void menu_action(uint16_t code) {
  switch (code) {
    case k_open_game_menu: menu_submenu(zorvek_rom(k_game_menu)); return;
    case k_open_vs_menu: menu_submenu(zorvek_rom(k_vs_menu)); return;
    case k_vs_one:
    case k_vs_one + k_vs_step:
    case k_vs_one + 2 * k_vs_step:
    case k_vs_one + 3 * k_vs_step:
      // The code's distance from k_vs_one gives the player count: k_vs_one + 2 * k_vs_step means 3
      // players.
      vs_players_set(unsigned((code - k_vs_one) / k_vs_step + 1));
      vs_screen();
      screen_done = 1;
      return;
    case k_cycle_difficulty: choice_cycle(item_state(k_difficulty_offset), k_difficulty_last); return;
    case k_cycle_music: choice_cycle(item_state(k_music_offset), k_music_last); return;
    case k_leave: leave_submenu = 1; return;
    case k_open_options:
      // This returns after the options menu has closed, so the choices packed and sealed next are
      // the final ones.
      menu_submenu(zorvek_rom(k_options_menu));
      menu_options_apply();
      save_data_seal();
      return;
    case k_start_split: game_mode_low(0x11); return;
    case k_start_one_player: game_mode_low(0x10); return;
    case k_start_two_players: game_mode_low(0x31); return;
    case k_password: password_entry(); return;
    case k_leave_reset:
      current_track = 0;
      race_track = 0;
      leave_submenu = 1;
      return;
    default: port_fatal("an options action the menus do not have");
  }
}

// Returns true when the walk reached the end mark and false when an action ran. An action may have
// opened another menu and changed item_at, text_row and the text map, so the walk cannot go on
// from there.
bool menu_items(bool select) {
  for (uint32_t k = 0;; k++) {
    if (k == k_menu_items_max) port_fatal("a menu: no end mark within its items");
    Item item = current_item();
    if (item.strings() == 0) return true;
    uint16_t offset = item.offset();
    menu_item_colour_set(offset);
    uint16_t state = item_state(offset);
    uint32_t text = string_list_nth(in_menu_bank(item.strings()), choice_of(state));
    // An odd blink step prints the item as blanks. Steps advance every eighth refresh, so the text
    // shows for eight and is blank for eight. The flag is cleared right after printing so that
    // other text is unaffected.
    text_ram::print_blanks = uint16_t((state & k_state_blink) && (blink_steps & 1));
    text_print_centered(text);
    text_ram::print_blanks = 0;
    if (select && (item_state(offset) & k_state_focus)) {
      menu_frame_target_set();
      menu_focus_updown(offset);
      // The state is read again because menu_focus_updown may just have taken the focus away. A
      // disabled item can hold the focus but cannot be confirmed.
      if (!(item_state(offset) & k_state_disabled) && (item_state(offset) & k_state_focus) && menu_select()) {
        menu_action(action_taken);
        return false;
      }
    }
    text_ram::text_row = uint16_t(text_ram::text_row + 3);
    item_at = uint16_t(item_at + k_item_bytes);
  }
}

void menu_draw_rest(bool select) { menu_items(select); }

namespace {

void menu_pass(uint32_t menu, bool select) {
  // The frame is drawn before the items are walked, so it moves toward the target set in the
  // previous pass.
  menu_frame_draw();
  text_ram::text_row = menu_word(menu);
  // Keeps only the offset; current_item adds the menu bank back.
  item_at = uint16_t(menu + k_menu_header_bytes);
  menu_draw_rest(select);
}

}  // namespace

void menu_frame_draw() {
  // Old pieces are hidden first, because a frame that has become narrower uses fewer slots and
  // would leave its former right side on screen.
  objects_clear(k_frame_first_slot, k_frame_slot_limit);
  sprite_frame(0);
}

void menu_run(uint32_t menu) { menu_pass(menu, true); }
void menu_draw(uint32_t menu) { menu_pass(menu, false); }

void menu_submenu(uint32_t menu) {
  // The outer menu's address is held on the call stack, so menus can nest and the one above is
  // restored on return.
  uint16_t outer = submenu_at;
  submenu_at = uint16_t(menu);
  // Each menu prints only its own rows: what the one before left goes first.
  text_map_clear();
  wipe_columns();
  // A choice that ends the whole screen (a password, the credits, the demo) unwinds
  // every level at once.
  while (leave_submenu == 0 && screen_done == 0) {
    wait_one_frame();
    idle_tick();
    // Once the demo has been chosen, the menu is not run again, so a press in this refresh cannot
    // replace the chosen mode.
    if (screen_done) break;
    menu_items_mask_apply();
    menu_run(menu);
  }
  // Cleared so that leaving this menu does not also close the one above. screen_done is
  // deliberately not cleared, since the outer loops must see it.
  leave_submenu = 0;
  glow_step = 0;
  submenu_at = outer;
  text_map_clear();
  wipe_columns();
}

// ---- the options screen ------------------------------------------------------------

void menu_screen_open() {
  fades_clear();
  clear_dp_scratch();
  // Uploads are turned off before video memory is cleared and reloaded, so menu_vblank does not
  // write the text map or sprites into it meanwhile.
  refresh_on = 0;
  options_state_clear();
  game_mode = uint16_t(game_mode & ~k_mode_demo);
  video_load_screen(zorvek_rom(title_measured::k_menu_setup));
  window_tables();
  clear_vram();
  menu_gfx_load(k_dp);
  text_map_clear();
}

void menu_text_map_clear() { text_map_clear(); }
void menu_cursor_run_send() { cursor_run_send(); }

// The drawings unpack through $7F:0000, the text map's place: the map is cleared after.
void options_screen_open() {
  menu_screen_open();
  menu_bg_gfx_load(k_dp);
  text_map_clear();
}

void options_screen_setup() {
  objects_clear(0, text_ram::k_object_count);
  sub_target(k_sub_menus);
  video_hdma_enable(k_hdma_on);
  platform_set_interrupts(k_interrupts_on);
  cursor_run_send();
  frame_offset_target = 0;
  text_ram::text_column = 10;
  text_ram::text_row = 16;
  text_ram::centre_left = 0;
  text_ram::centre_right = 31;
  refresh_on = uint16_t(refresh_on + 1);
  speed_edges = 4;
  speed_y = 4;
  speed_width = 7;
  fade_in_start();
  frame_base_x = 124;
  frame_y = 124;
  frame_width_target = 64;
  frame_sides = 8;
  // The tables' initial states go in first and the choices from game_mode second. In the other
  // order, difficulty and music would fall back to the tables' values.
  menus_flags_init(zorvek_rom(k_menu_list));
  screen_done = 0;
  variant_flags_apply();
  options_idle_count = k_options_idle;
}

bool options_screen_tick() {
  menu_run(zorvek_rom(k_main_menu));
  // The idle count is skipped once an action has ended the screen, since a demo starting in the
  // same tick would overwrite the mode just chosen.
  if (screen_done == 0) idle_tick();
  return screen_done != 0;
}

void options_screen() {
  // The setup installs the menus' own refresh part, so the caller's is kept here and put back
  // after the fade-out.
  uint16_t target = nmi_sub_target;
  options_screen_open();
  wipe_columns();
  options_screen_setup();
  do {
    wait_one_frame();
  } while (!options_screen_tick());
  game_mode = uint16_t((game_mode & ~k_mode_later_system) | (later_system != 0 ? k_mode_later_system : 0));
  fade_out_start(title_measured::k_fade_out_slow);
  fade_out_wait();
  refresh_on = 0;
  nmi_sub_target = target;
}

// ---- the qualify-failed screen -----------------------------------------------------

void qualify_failed_screen() {
  options_screen_open();
  text_map_clear();
  sub_target(k_sub_menus);
  refresh_on = 1;
  text_ram::no_half_shift = 0;
  text_ram::print_blanks = 0;
  text_ram::text_column = 0;
  text_ram::text_row = k_qualify_row;
  text_ram::centre_left = 0;
  text_ram::centre_right = 31;
  text_print_centered(zorvek_rom(k_qualify_line_1));
  text_ram::text_row = uint16_t(text_ram::text_row + 3);
  text_print_centered(zorvek_rom(k_qualify_line_2));
  // The text is already printed and refresh_on is set, so these eight refreshes let the map go up
  // before the fade-in begins.
  wait_frames(8);
  fade_in_start();
  for (;;) {
    wait_one_frame();
    bool taken = false;
    // take_confirm comes first in the expression so that it runs for each pad even after one has
    // confirmed. With the operands swapped, another pad's press would stay pending for whatever
    // reads it next.
    for (const PadSlot& pad : k_pads) taken = take_confirm(pad.pressed.index) || taken;
    if (taken) break;
  }
  fade_out_start(title_measured::k_fade_out_slow);
  fade_out_wait();
  refresh_on = 0;
}

// A pad is present when bit 0 of its held word is clear: an absent pad reads as all
// ones. While the screen's refresh work runs, the text map and the sprites go up and
// the blink counters move.
void menu_vblank() {
  // Pads are counted even while uploads are off, so pads_present stays current during loading.
  pads_present_count();
  if (refresh_on == 0) return;
  upload_7f_to_3000();
  oam_from_objects();
  blink_refreshes = uint16_t(blink_refreshes + 1);
  if ((blink_refreshes & 7) == 0) blink_steps = uint16_t(blink_steps + 1);
}

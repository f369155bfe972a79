/*
 * Turns game state into a line of letters and back, and runs the screen that shows it and the one
 * that takes it in. Packing pushes the fields of a cartridge table into a bit buffer that works as
 * a stack; encoding pulls it out five bits at a time and adds two check letters. Typing fills the
 * same text buffer, and decoding pushes its letters back last first, so unpacking takes the fields
 * in reverse. The pushes alone build the running sum, so it is compared only after a decode. Text
 * that fails as a password is looked up among the codes.
 */
#include "game/password.h"

#include <cstring>
#include <initializer_list>

#include "cartridge/rom.h"
#include "cartridge/rom_release.h"
#include "game/frame.h"
#include "game/interrupts.h"
#include "game/menus.h"
#include "game/money.h"
#include "game/password_measured.h"
#include "game/password_ram.h"
#include "game/platform.h"
#include "game/sound.h"
#include "game/text.h"
#include "game/title.h"
#include "game/title_measured.h"
#include "game/wipe.h"

using namespace password_ram;
using namespace password_measured;

namespace {

constexpr uint16_t k_dp = 0x0100;
constexpr uint16_t k_sub_menus = 0xFC5F;
constexpr uint8_t k_hdma_on = 0x82;
constexpr uint16_t k_button_right = 0x0100, k_button_left = 0x0200, k_button_down = 0x0400, k_button_up = 0x0800;
constexpr uint16_t k_mode_kept_by_password = 0x8600;   // bits 9, 10 and 15
constexpr uint16_t k_mode_one_player = 0x0010;
// The grid: letter columns at X = 16c - 116, the command column at 100, rows at 100 + 24r.
constexpr int16_t k_grid_x0 = -116, k_column_step = 16, k_command_x = 100, k_last_letter_x = 60;
constexpr int16_t k_grid_y0 = 100, k_row_step = 24;
constexpr uint16_t k_letter_width = 6, k_command_width = 38;
constexpr uint16_t k_title_row = 13, k_first_grid_row = 16, k_line_row = 25, k_line_column = 2;
constexpr uint16_t k_show_row = 16;
constexpr uint16_t k_caret_tile = menus_ram::k_frame_bottom;
constexpr unsigned k_wrong_blinks = 8, k_wrong_blank = 5, k_wrong_shown = 8;
constexpr unsigned k_mosaic_steps = 7, k_mosaic_refreshes = 6;
constexpr uint32_t k_codes_max = 32;

const PadSlot k_pads[4] = {pad1, pad2, pad3, pad4};

RamWord bits_word(uint32_t k) { return RamWord{k_bits_bottom - 2 * k}; }   // k = 0: the bottom word

uint8_t text_at(uint32_t i) { return ram_rd8(k_text + i); }

uint16_t typed_length() {
  uint16_t n = 0;
  while (n < k_text_bytes - 1 && text_at(n) != 0) n++;
  return n;
}

// A field: {address, bank, shift, bits}. Its value lives in game memory or the cartridge.
struct Field {
  uint32_t at;
  uint32_t address() const { return uint32_t(rom_byte(at + 2)) << 16 | rom_word(at); }
  unsigned shift() const { return rom_byte(at + 4) & 15; }
  unsigned bits() const { return rom_byte(at + 5) > 16 ? 16 : rom_byte(at + 5); }
};

uint32_t field_table() { return zorvek_rom(k_fields); }

// A zero address word ends the table; k_fields_max stops a walk through data that has none.
unsigned field_count() {
  uint32_t table = field_table();
  for (unsigned k = 0;; k++) {
    if (k == k_fields_max) port_fatal("$8A:CF61: the password's field table has no end mark");
    if (rom_word(table + k_field_bytes * k) == 0) return k;
  }
}

// A field's bus address in game memory: banks $7E-$7F, or the low mirror of its first
// 8 KiB in the system banks.
constexpr uint32_t k_ram_bank = 0x7E, k_ram_bank_high = 0x7F;
constexpr uint32_t k_low_mirror_bits = 0x40E000, k_low_mirror_index = 0x1FFF;

bool in_game_memory(uint32_t address) {
  uint32_t bank = address >> 16 & 0xFF;
  return bank == k_ram_bank || bank == k_ram_bank_high || (address & k_low_mirror_bits) == 0;
}

// $7E:1ECC and $80:1ECC both give $1ECC; $7F:0010 gives $10010. Meant only for addresses that
// in_game_memory accepts.
uint32_t ram_index_of(uint32_t address) {
  uint32_t bank = address >> 16 & 0xFF;
  if (bank == k_ram_bank || bank == k_ram_bank_high) return address - (k_ram_bank << 16);
  return address & k_low_mirror_index;
}

// The width is a byte offset, so neighbouring widths read overlapping words. Packing and unpacking
// XOR with the same mask, which cancels out.
uint16_t mask_for(unsigned bits) { return rom_word(zorvek_rom(k_masks) + bits); }
uint16_t width_mask(unsigned bits) { return bits >= 16 ? 0xFFFF : uint16_t((1u << bits) - 1); }

uint32_t alphabet() { return zorvek_rom(k_alphabet); }

// A letter's value: its place from the alphabet's start. A character outside the
// alphabet is looked for further on in the bank (only its low 5 bits count); past the
// bank's end it is not a letter at all.
int letter_value(uint8_t ch) {
  uint32_t start = alphabet();
  for (uint32_t a = start; (a & 0xFFFF) >= (start & 0xFFFF); a++) {
    if (rom_byte(a) == ch) return int((a - start) & 31);
    if ((a & 0xFFFF) == 0xFFFF) break;
  }
  return -1;
}

uint8_t grid_char(unsigned row, unsigned column) { return rom_byte(zorvek_rom(k_grid) + row * k_grid_columns + column); }

void sub_target(uint16_t offset) { nmi_sub_target = uint16_t(zorvek_rom(k_general_bank | offset)); }

void fade_out_slow() {
  fade_out_start(title_measured::k_fade_out_slow);
  fade_out_wait();
}

// The drawings unpack through $7F:0000, where the text map lies: callers clear the map
// after.
void password_graphics_load() {
  uint32_t drawings = zorvek_rom(k_drawings);
  decompress_to_vram(k_dp, uint8_t(drawings >> 16), uint16_t(drawings), k_drawings_vram);
  uint32_t colours = zorvek_rom(k_colours);
  upload_cgram_now(uint8_t(k_colours_first), uint8_t(colours >> 16), uint16_t(colours), k_colours_bytes);
}

void print_centred_at(uint32_t text, uint16_t row) {
  text_ram::centre_left = 0;
  text_ram::centre_right = 31;
  text_ram::text_row = row;
  text_print_centered(text);
}

bool confirm_on_any_pad() {
  bool taken = false;
  // take_confirm stands first so that it runs for each pad, even after another has confirmed.
  for (const PadSlot& pad : k_pads) taken = take_confirm(pad.pressed.index) || taken;
  return taken;
}

// The cursor's place on the grid, from where it is going.
int16_t target_x() { return int16_t(uint16_t(cursor_x_target)); }
unsigned cursor_row() { return unsigned((int16_t(uint16_t(cursor_y_target)) - k_grid_y0) / k_row_step) & 3; }
bool on_command_column() { return target_x() == k_command_x; }
unsigned cursor_column() {
  int c = (target_x() - k_grid_x0) / k_column_step;
  return c < 0 ? 0 : c > int(k_grid_columns) - 1 ? k_grid_columns - 1 : unsigned(c);
}

bool is_vowel(uint8_t ch) { return ch == 'A' || ch == 'E' || ch == 'I' || ch == 'O' || ch == 'U'; }

// The typed line's cells as the line shows them: with the blanks after every four when
// no vowel is among the first four letters.
bool line_spaced() {
  for (uint16_t i = 0; i < 4 && i < typed_count; i++)
    if (is_vowel(text_at(i))) return false;
  return true;
}

uint16_t line_end_column() {
  uint16_t n = typed_count;
  // Nine letters, spaced, end at 2 + 9 + 2 = 13; unspaced at 11.
  return uint16_t(k_line_column + n + (line_spaced() ? n / 4 : 0));
}

}  // namespace

// ---- the bit buffer -------------------------------------------------------------------

void password_bits_clear() {
  // Needed before a fresh run of pushes: leftover bits or an old sum would change the check
  // letters.
  for (uint32_t k = 0; k < k_bits_words; k++) bits_word(k) = 0;
  bits_pushed = 0;
  check_sum = 0;
  scratch_148 = 0;
}

// Adds the bottom word as it stands after a push, so the sum depends on the order of the bits, not
// just on their number.
void password_checksum_add() { check_sum = uint16_t(check_sum + bits_word(0)); }

// Bits enter at the bottom with the value's lowest first, each word's top bit moving up into the
// next. Pushing 6 in three bits feeds 0, 1, 1 and leaves binary 011; the bottom word is 0, 1, then
// 3, so an empty buffer's sum becomes 4.
void password_bits_push(uint16_t value, unsigned n) {
  for (unsigned i = 0; i < n; i++) {
    uint16_t carry = uint16_t(value >> i & 1);
    for (uint32_t k = 0; k < k_bits_words; k++) {
      uint16_t w = bits_word(k);
      bits_word(k) = uint16_t(w << 1 | carry);
      carry = uint16_t(w >> 15);
    }
    bits_pushed = uint16_t(bits_pushed + 1);
    password_checksum_add();
  }
}

// Undoes the push: shifts from the top word down and puts the bits that fall out together highest
// first. Binary 011 gives 1, 1, 0, which is 6 again. The last value pushed comes out first, and
// check_sum is not touched.
uint16_t password_bits_pull(unsigned n) {
  uint16_t result = 0;
  for (unsigned i = 0; i < n; i++) {
    uint16_t carry = 0;
    for (uint32_t k = k_bits_words; k-- > 0;) {
      uint16_t w = bits_word(k);
      bits_word(k) = uint16_t(w >> 1 | carry << 15);
      carry = uint16_t(w & 1);
    }
    result = uint16_t(result << 1 | carry);
  }
  return result;
}

// ---- packing and letters ----------------------------------------------------------------

uint16_t password_pack() {
  password_bits_clear();
  uint32_t table = field_table();
  unsigned count = field_count();
  for (unsigned k = 0; k < count; k++) {
    Field f{table + k_field_bytes * k};
    uint16_t value = uint16_t(bus_rd16(f.address()) >> f.shift());
    password_bits_push(uint16_t(value ^ mask_for(f.bits())), f.bits());
  }
  return bits_pushed;
}

void password_encode(uint16_t bits, uint16_t* length, uint16_t* check) {
  // One letter more than the whole fives: 42 bits take nine letters, and so do 40. The surplus
  // bits are zeros from above the fields, and when decoding they are pushed first, into an empty
  // buffer, where they add nothing to the sum.
  uint32_t letters = bits / 5u + 1;
  // The fields are the cartridge's: more of them than the text holds is bad data.
  if (letters + 3 > k_text_bytes) port_fatal("$8A:CF61: the password's fields hold more bits than its letters");
  uint32_t abc = alphabet();
  for (uint32_t i = 0; i < letters; i++) ram_wr8(k_text + i, rom_byte(abc + password_bits_pull(5)));
  // Pulling leaves the sum as packing made it. Ten bits of it are kept, low five first: 1500 gives
  // 28, then 14.
  uint16_t sum = check_sum;
  ram_wr8(k_text + letters, rom_byte(abc + (sum & 31)));
  ram_wr8(k_text + letters + 1, rom_byte(abc + (sum >> 5 & 31)));
  ram_wr8(k_text + letters + 2, 0);
  if (length) *length = uint16_t(letters + 2);
  if (check) *check = sum;
}

// A text of fewer than two letters has no check letters to compare: it is refused
// before any decoding.
bool password_decode() {
  password_bits_clear();
  uint16_t n = typed_length();
  if (n < 2) return false;
  // Starts before the two check letters and goes backwards, since the encoder took letter 0 from
  // the bottom of the buffer.
  for (int i = n - 3; i >= 0; i--) {
    int v = letter_value(text_at(uint32_t(i)));
    // The buffer may be left half filled here, so a false result must not be followed by an
    // unpack.
    if (v < 0) return false;
    password_bits_push(uint16_t(v), 5);
  }
  return true;
}

// Needs password_decode to have run on the same text, as that leaves its sum in check_sum. Letters
// 28 and 14 give 14 * 32 + 28 = 476, which matches a sum of 1500 in its low ten bits.
bool password_checksum_ok() {
  uint16_t n = typed_length();
  if (n < 2) return false;
  int c0 = letter_value(text_at(n - 2u)), c1 = letter_value(text_at(n - 1u));
  if (c0 < 0 || c1 < 0) return false;
  return uint16_t(c1 * 32 + c0) == (check_sum & 0x3FF);
}

void password_unpack() {
  uint32_t table = field_table();
  // Last field first, as the buffer returns the latest push first.
  for (unsigned k = field_count(); k-- > 0;) {
    Field f{table + k_field_bytes * k};
    uint16_t width = width_mask(f.bits());
    // Pulled before the memory test below, so that a skipped field still takes its bits out and
    // the next ones line up.
    uint16_t value = uint16_t((password_bits_pull(f.bits()) ^ mask_for(f.bits())) & width);
    uint32_t address = f.address();
    // A field kept in the cartridge is read when packing and never written.
    if (!in_game_memory(address)) continue;
    uint32_t at = ram_index_of(address);
    uint16_t old = ram_rd16(at);
    // Only the field's own bits change: width 3 at shift 4 replaces $0070 and keeps the rest of
    // the word.
    ram_wr16(at, uint16_t((old & ~(width << f.shift())) | value << f.shift()));
  }
}

void string_space_fours() {
  uint16_t n = typed_length();
  uint32_t out = 0;
  // Room for a blank, a letter and the end zero is checked together. Ten letters come out as 4, 4
  // and 2.
  for (uint16_t i = 0; i < n && out + 2 < k_shown_bytes; i++) {
    if (i != 0 && i % 4 == 0) ram_wr8(k_shown + out++, ' ');
    ram_wr8(k_shown + out++, text_at(i));
  }
  ram_wr8(k_shown + out, 0);
}

// ---- the show screen --------------------------------------------------------------------

void password_show_open() { menu_screen_open(); }

void password_show_graphics() {
  password_graphics_load();
  menu_text_map_clear();
  fade_in_start();
}

// Whole thousands go into the password: showing one drops each player's last three
// digits, and the money kept is what the password gives back.
void password_show_text() {
  screen_up = 1;
  sub_target(k_sub_menus);
  menus_ram::refresh_on = 1;
  // The fields are packed between the two conversions, and the second puts the money back into
  // BCD.
  money_from_bcd();
  password_encode(password_pack(), nullptr, nullptr);
  money_to_bcd();
  string_space_fours();
  print_centred_at(k_shown_bus, k_show_row);
}

void password_show_wait() {
  wait_frames(8);
  do {
    wait_one_frame();
  } while (!confirm_on_any_pad());
  fade_out_slow();
  menus_ram::refresh_on = 0;
  screen_up = 0;
}

void password_show() {
  password_show_open();
  password_show_graphics();
  password_show_text();
  password_show_wait();
}

// ---- the entry screen -------------------------------------------------------------------

void password_screen_open() {
  // The Japanese release skips the reload and only counts screen_up. Elsewhere HDMA is off while
  // the graphics are loaded and the columns are wiped, with the fade out before it and the fade in
  // after.
  if (rom_release_current() != k_release_japan) {
    fade_out_slow();
    video_hdma_enable(0);
    wipe_columns();
    password_graphics_load();
    menu_text_map_clear();
    wipe_columns();
    video_hdma_enable(k_hdma_on);
    fade_in_start();
  }
  screen_up = uint16_t(screen_up + 1);
}

void password_screen_close() {
  if (rom_release_current() != k_release_japan) {
    fade_out_slow();
    video_hdma_enable(0);
    wipe_columns();
    menu_bg_gfx_load(k_dp);
    menu_text_map_clear();
    wipe_columns();
    video_hdma_enable(k_hdma_on);
    fade_in_start();
  }
  ram_wr16(text_ram::k_object_shown + 2 * menus_ram::k_caret_slot, 0);
  screen_up = 0;
}

void password_entry_open() {
  menus_ram::later_system = 0;
  print_centred_at(zorvek_rom(k_title_line), k_title_row);
  for (uint16_t r = 0; r < 3; r++) print_centred_at(zorvek_rom(k_grid_lines[r]), uint16_t(k_first_grid_row + 3 * r));
  std::memset(g_ram + k_text, 0, k_text_bytes);
  typed_count = 0;
  text_ram::text_row = k_line_row;
  cursor_x_target = uint16_t(k_grid_x0);
  cursor_y_target = uint16_t(k_grid_y0);
  cursor_width = k_letter_width;
  password_caret_place();
}

void password_cursor_right() {
  if (on_command_column()) return;
  unsigned column = cursor_column();
  // The last row is shorter and ends at its own last letter, so the command column is not reached
  // from it.
  if (cursor_row() == 3 && column >= k_grid_last_row_columns - 1) return;
  if (column == k_grid_columns - 1) {
    cursor_x_target = uint16_t(k_command_x);
    cursor_width = k_command_width;
  } else {
    cursor_x_target = uint16_t(target_x() + k_column_step);
    cursor_width = k_letter_width;
  }
}

void password_cursor_left() {
  if (on_command_column()) {
    cursor_x_target = uint16_t(k_last_letter_x);
    cursor_width = k_letter_width;
    return;
  }
  if (cursor_column() == 0) return;
  cursor_x_target = uint16_t(target_x() - k_column_step);
}

void password_cursor_up() {
  if (cursor_row() == 0) return;
  cursor_y_target = uint16_t(int16_t(uint16_t(cursor_y_target)) - k_row_step);
}

void password_cursor_down() {
  unsigned row = cursor_row();
  if (row == 3) return;
  // There is no way down to the short last row from the command column or from columns past its
  // end, so the commands are used on rows 0 to 2 only.
  if (row == 2 && (on_command_column() || cursor_column() >= k_grid_last_row_columns)) return;
  cursor_y_target = uint16_t(int16_t(uint16_t(cursor_y_target)) + k_row_step);
}

// A move waits until the cursor has arrived on its axis.
void password_pad_right() {
  if (cursor_x == cursor_x_target) password_cursor_right();
}
void password_pad_left() {
  if (cursor_x == cursor_x_target) password_cursor_left();
}
void password_pad_up() {
  if (cursor_y == cursor_y_target) password_cursor_up();
}
void password_pad_down() {
  if (cursor_y == cursor_y_target) password_cursor_down();
}

void password_entry_pads() {
  uint16_t pressed = 0;
  // The four pads act as one. After a move to the right the target differs from the cursor, so
  // left in the same frame is ignored, while up or down still works.
  for (const PadSlot& pad : k_pads) pressed = uint16_t(pressed | pad.pressed);
  if (pressed & k_button_right) password_pad_right();
  if (pressed & k_button_left) password_pad_left();
  if (pressed & k_button_up) password_pad_up();
  if (pressed & k_button_down) password_pad_down();
}

void password_caret_place() {
  uint32_t slot = menus_ram::k_caret_slot;
  ram_wr16(text_ram::k_object_x + 2 * slot, uint16_t(8 * line_end_column()));
  ram_wr16(text_ram::k_object_y + 2 * slot, uint16_t(8 * k_line_row + 8));
  ram_wr16(text_ram::k_object_tile + 2 * slot, k_caret_tile);
}

void password_caret_blink() {
  bool shown = (menus_ram::blink_steps & 1) != 0;
  ram_wr16(text_ram::k_object_shown + 2 * menus_ram::k_caret_slot, shown ? menus_ram::k_used_small : 0);
}

// The line is cleared and written again: a delete or a change of the vowel rule moves
// every letter after it.
void password_text_draw() {
  for (uint16_t c = 0; c < 32; c++)
    for (uint16_t r = 0; r < 2; r++)
      ram_wr16(text_ram::k_text_map + 2u * c + text_ram::k_map_row_bytes * (k_line_row + r), menus_ram::k_blank_entry);
  bool spaced = line_spaced();
  text_ram::text_column = k_line_column;
  text_ram::text_row = k_line_row;
  uint16_t n = typed_count;
  for (uint16_t i = 0; i < n; i++) {
    text_put_char(text_at(i));
    // A blank follows the fourth letter at once, even with no fifth, which is what line_end_column
    // counts: 2 + 4 + 1 = 7.
    if (spaced && i % 4 == 3) text_put_char(' ');
  }
  text_put_char(' ');
  password_caret_place();
}

void password_type_char(uint8_t ch) {
  if (typed_count >= k_typed_max) {
    menu_sfx_error();
    return;
  }
  ram_wr8(k_text + typed_count, ch);
  typed_count = uint16_t(typed_count + 1);
  // The zero moves with the end, because decoding and the code search find the length from the
  // text, not from typed_count.
  ram_wr8(k_text + typed_count, 0);
  menu_sfx_click();
  password_text_draw();
}

void password_delete() {
  if (typed_count == 0) {
    menu_sfx_error();
    return;
  }
  typed_count = uint16_t(typed_count - 1);
  ram_wr8(k_text + typed_count, 0);
  menu_sfx_click();
  password_text_draw();
}

// True only for the command that ends the entry. The letter is the one at the cursor's target, so
// a press during a move takes the cell it is heading for.
bool password_press_a() {
  if (!confirm_on_any_pad()) return false;
  unsigned row = cursor_row();
  if (on_command_column()) {
    switch (row) {
      case 0: password_type_char(' '); return false;
      case 1: password_delete(); return false;
      default: menu_sfx_confirm(); return true;
    }
  }
  // An empty cell of the grid types nothing.
  uint8_t ch = grid_char(row, cursor_column());
  if (ch != 0) password_type_char(ch);
  return false;
}

// Each entry is a handler word, the text XORed with k_code_xor and an end byte, which may be 0 or
// k_code_xor itself.
uint16_t password_code_find() {
  uint32_t at = zorvek_rom(k_codes), end = at + k_codes_room;
  uint16_t n = typed_length();
  for (uint32_t k = 0; k < k_codes_max; k++) {
    if (at + 2 > end) break;
    uint16_t handler = rom_word(at);
    if (handler == 0) return 0;
    at += 2;
    bool same = true;
    uint16_t i = 0;
    for (;; i++, at++) {
      if (at >= end) port_fatal("$8A:CDAB: a password code runs past the codes' table");
      uint8_t stored = rom_byte(at);
      if (stored == 0 || stored == k_code_xor) break;
      // A mismatch does not stop the walk: the entry has to be read to its end to find the next
      // one.
      if (i >= n || text_at(i) != uint8_t(stored ^ k_code_xor)) same = false;
    }
    at++;
    // The lengths must match too, so the start of a code is not enough, and an empty line matches
    // nothing.
    if (same && i == n && n != 0) return uint16_t(zorvek_rom_us((k_codes & 0xFF0000) | handler));
  }
  port_fatal("$8A:CDAB: the password codes have no end mark");
}

void password_code_run(uint16_t code) {
  // The systems' handlers are spaced evenly, one after another: offset 2 * k_star_handler_bytes is
  // system index 2, and an address between two starts is not accepted.
  if (code >= k_code_system_one && code < k_code_system_one + k_systems * k_star_handler_bytes &&
      (code - k_code_system_one) % k_star_handler_bytes == 0) {
    current_track = k_system_first_track[(code - k_code_system_one) / k_star_handler_bytes];
    menus_ram::later_system = uint16_t(menus_ram::later_system + 1);
    return;
  }
  switch (code) {
    case k_code_mosaic:
      for (unsigned step = 1; step <= k_mosaic_steps; step++) {
        video_set_mosaic(step << 4 | 1);
        wait_frames(k_mosaic_refreshes);
      }
      fade_out_slow();
      video_set_mosaic(0);
      sound_load_waiting(1);
      return;
    case k_code_credits:
      game_mode = uint16_t(game_mode | k_mode_credits);
      menus_ram::screen_done = 0xFFFF;
      return;
    case k_code_track_select: cheat_bits = uint16_t(cheat_bits | k_cheat_track_select); return;
    case k_code_shop_parts: cheat_bits = uint16_t(cheat_bits | k_cheat_shop_parts); return;
    case k_code_never_fail: cheat_bits = uint16_t(cheat_bits | k_cheat_never_fail); return;
    default: port_fatal("$8A:B2FD: a code handler past the codes' table");
  }
}

// A valid password ends the options screen with the championship it carries; a code
// runs; anything else typed blinks the refusal. Every way but a valid password goes back
// to the options through the screen's closing, which gives the menus their font back.
void password_entry_check() {
  menus_ram::speed_edges = 4;
  menus_ram::speed_y = 4;
  menus_ram::speed_width = 7;
  // The order matters: the decode fills the sum that the check compares. A text valid as a
  // password is not looked up as a code.
  if (password_decode() && password_checksum_ok()) {
    // Cut down before unpacking, so that mode bits a field may carry are not lost.
    game_mode = uint16_t(game_mode & k_mode_kept_by_password);
    password_unpack();
    game_mode = uint16_t(game_mode | k_mode_one_player);
    money_to_bcd();
    menus_ram::screen_done = 1;
    game_mode = uint16_t(game_mode | k_mode_password);
    ram_wr16(text_ram::k_object_shown + 2 * menus_ram::k_caret_slot, 0);
    screen_up = 0;
    return;
  }
  if (uint16_t code = password_code_find()) {
    password_code_run(code);
    password_screen_close();
    // password_entry_open zeroed later_system, so it is a system code's increment that opens the
    // further menu, once this screen has closed.
    if (menus_ram::later_system != 0) menu_submenu(zorvek_rom(k_after_system_menu));
    return;
  }
  if (typed_count != 0) {
    // Eight rounds of 5 blank and 8 shown frames, 104 in all.
    for (unsigned k = 0; k < k_wrong_blinks; k++) {
      text_ram::print_blanks = 1;
      print_centred_at(zorvek_rom(k_wrong_line), k_line_row);
      wait_frames(k_wrong_blank);
      text_ram::print_blanks = 0;
      print_centred_at(zorvek_rom(k_wrong_line), k_line_row);
      wait_frames(k_wrong_shown);
    }
  }
  password_screen_close();
}

void password_entry() {
  password_screen_open();
  password_entry_open();
  // Pads are not read until the cursor and its frame have reached their places and width.
  do {
    wait_one_frame();
    menu_frame_draw();
  } while (cursor_x != cursor_x_target || cursor_y != cursor_y_target || menus_ram::frame_width != cursor_width);
  menus_ram::speed_edges = 2;
  menus_ram::speed_y = 2;
  menus_ram::speed_width = 2;
  for (;;) {
    wait_one_frame();
    menu_frame_draw();
    if (password_press_a()) break;
    password_entry_pads();
    password_caret_blink();
  }
  password_entry_check();
}

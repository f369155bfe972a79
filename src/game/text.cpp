/*
 * Writes text as tile words into the text map in game memory, in three ways. The print functions
 * place characters at text_column and text_row and move the column on; the message band looks a
 * message up by number and centres it in a fixed strip of cells, with message_update choosing and
 * timing it; the typewriter runs a script held in a TypeBox, a unit at a time. A box must be set
 * up by type_text_start_at before text_type_step runs, and its trail, cursor and script pointer
 * carry over from step to step.
 */
#include "game/text.h"

#include "cartridge/rom.h"
#include "cartridge/rom_release.h"
#include "game/text_ram.h"
#include "game/platform.h"
#include "host/game_memory.h"
#include "host/state_section.h"

using namespace text_ram;

ZV_SAVED_BSS text_ram::MessageBandState text_ram::g_message_band;

namespace {

constexpr uint32_t k_font_upper = 0x8AC9C4;         // 8x16 font, a word a character from ' '
constexpr uint32_t k_font_lower = 0x8ACA3A;
constexpr uint16_t k_font_attributes = 0x3C00;
constexpr uint32_t k_large_upper = 0x81CCD9;        // the password screens' font, 4 bytes a character
constexpr uint32_t k_large_lower = 0x81CCDB;
constexpr uint32_t k_large_extras = 0x8AB8FA;       // 15 characters, glyphs 36..50
constexpr uint32_t k_large_extra_count = 15;
constexpr uint16_t k_large_blank = 204;
constexpr uint32_t k_message_texts = 0x83A006;      // a word per message, strings in bank $83
constexpr uint32_t k_message_priorities = 0x83A0A4;
constexpr uint32_t k_message_times = 0x83A142;
constexpr uint32_t k_message_seconds = 0x83A1E0;
constexpr uint32_t k_type_extras = 0x80B7D9;        // zero-ended, tiles 63 and up
constexpr uint32_t k_type_extras_max = 32;

bool japanese() { return rom_release_current() == k_release_japan; }

uint32_t map_cell(uint16_t column, uint16_t row) {
  // The offset wraps at 64 KB, so it counts from the map's start whatever the column and row.
  return k_text_map + ((uint32_t(column) * 2 + uint32_t(row) * k_map_row_bytes) & 0xFFFF);
}

uint8_t text_byte(uint32_t address) { return bus_rd8(address & 0xFFFFFF); }

}  // namespace

// The two lists pair up by position: '!' is drawn with glyph $24, the first after 26 letters and
// ten digits.
const MessageBand k_band_one_view = {0x83A5A4, 0x83A504, 0x83A554, 5, {' ', '!', '.', '+', '$'},
                                     {0x28, 0x24, 0x25, 0x26, 0x27}};
const MessageBand k_band_japan = {0x83A5A4, 0x83A504, 0x83A554, 4, {' ', '!', '.', '+'}, {0x27, 0x24, 0x25, 0x26}};
const MessageBand k_band_vs = {0x839F52, 0x839F6A, 0x839FB8, 3, {' ', '!', '+'}, {0x26, 0x24, 0x25}};

uint16_t tilemap_offset() {
  uint16_t offset = uint16_t(cell_column * 2 + cell_row * k_map_row_bytes);
  // The column is left doubled in game memory, so it must be loaded again before another call:
  // column 3 comes back as 6.
  cell_column = uint16_t(cell_column * 2);
  return offset;
}

uint8_t char_to_tile_index(uint8_t ch) {
  switch (ch) {
    case ' ': return 37;
    case '!': return 38;
    case '.': return 36;
    // Capitals are 0..25 and digits 26..35, which leaves 36 to 38 for the three marks above.
    default: return uint8_t(ch >= 'A' ? ch - 'A' : ch - 22);
  }
}

void text_put_tile_char(uint8_t ch) {
  // Any nonzero small_font_palette selects palette 7 instead of 6.
  uint8_t attributes = uint8_t(0x38 | (small_font_palette ? 0x04 : 0x00));
  uint16_t word = uint16_t(attributes << 8 | uint8_t(char_to_tile_index(ch) | 0x80));
  ram_wr16(map_cell(text_column, text_row), word);
  text_column = uint16_t(text_column + 1);
}

void text_put_char(uint8_t ch) {
  uint16_t upper, lower;
  if (large_font) {
    // A character the large font lacks is drawn as the blank, index 204 = 4 x 51, just after the
    // 15 extras.
    uint16_t index = k_large_blank;
    uint16_t attributes = 0x3800;
    if (ch >= '0' && ch <= '9') {
      // '0' gives 104 = 4 x 26, the glyph after Z. Digits also take palette 7, where the other
      // characters take 6.
      index = uint16_t(4 * ch - 88);
      attributes = 0x3C00;
    } else if (ch >= 'A' && ch <= 'Z') {
      index = uint16_t(4 * ch - 260);
    } else {
      for (uint32_t i = 0; i < k_large_extra_count; i++)
        if (rom_byte(k_large_extras + i) == ch) index = uint16_t(4 * (36 + i));
    }
    // The large font's drawings follow the small one's 256 tiles in video memory.
    upper = uint16_t((rom_word(k_large_upper + index) | attributes) + 256);
    lower = uint16_t((rom_word(k_large_lower + index) | attributes) + 256);
  } else {
    // The lower table starts 59 words after the upper one, so this font covers ' ' to 'Z'.
    upper = uint16_t(rom_word(k_font_upper + 2u * uint8_t(ch - 32)) | k_font_attributes);
    lower = uint16_t(rom_word(k_font_lower + 2u * uint8_t(ch - 32)) | k_font_attributes);
  }
  uint32_t cell = map_cell(text_column, text_row);
  ram_wr16(cell, upper);
  // Each character is two cells high, so a line printed this way also takes the row below
  // text_row.
  ram_wr16(ram_index(cell + k_map_row_bytes), lower);
  text_column = uint16_t(text_column + 1);
}

// A string ends with a zero byte within its bank; one that does not is bad data, and
// reading on would never end.
[[noreturn]] static void text_unterminated(uint32_t text) {
  port_fatalf("text: the string at $%02X:%04X has no end byte in its bank", unsigned(text >> 16 & 0xFF),
              unsigned(text & 0xFFFF));
}

void text_print_tiles(uint32_t text) {
  for (uint32_t a = text;; a++) {
    if (a - text > 0xFFFF) text_unterminated(text);
    uint8_t ch = text_byte(a);
    if (ch == 0) return;
    // $80 is a line break. It returns to column 0, not to the column the text started at.
    if (ch == 0x80) {
      text_column = 0;
      text_row = uint16_t(text_row + 1);
      continue;
    }
    text_put_tile_char(ch);
  }
}

void text_print_tiles_at(uint32_t text, uint16_t column, uint16_t row) {
  text_column = column;
  text_row = row;
  text_print_tiles(text);
}

void text_print_centered(uint32_t text) {
  uint16_t count = 0;
  while (text_byte(text + count) != 0)
    if (++count == 0) text_unterminated(text);
  // With edges 0 and 32, ten characters start at 16 - 5 + 1 = 12.
  text_column = uint16_t(centre_left + uint16_t(centre_right - centre_left) / 2 - count / 2 + 1);
  // With print_blanks set the same cells are filled with spaces, so repeating a call with the same
  // text erases it.
  for (uint16_t i = 0; i < count; i++) text_put_char(print_blanks ? ' ' : text_byte(text + i));
  // An odd-length line cannot sit on the cell grid's centre; the screen shifts its row
  // half a cell instead.
  if (!no_half_shift && text_row >= 10) {
    uint32_t at = k_row_shift + text_row;
    // Even lengths write 0 as well, which removes the shift an earlier odd line may have left on
    // this row.
    ram_wr8(at, (count & 1) ? 4 : 0);
    ram_wr8(at + 1, 0);
  }
}

static void band_fill_blank(const MessageBand& set) {
  uint16_t blank = rom_word(set.blank);
  for (uint32_t k = 0; k < k_band_cells; k++) {
    ram_wr16(band_first_cell + 2 * k, blank);
    ram_wr16(band_first_cell + k_band_lower_row + 2 * k, blank);
  }
}

static unsigned band_glyph(const MessageBand& set, uint8_t ch) {
  // The marks are looked up first, because the sums below fit only digits and capitals.
  for (unsigned i = 0; i < set.extra_count; i++)
    if (set.extras[i] == ch) return set.glyphs[i];
  return ch < 'A' ? unsigned(ch - 22) : unsigned(ch - 65);
}

void centred_line(const MessageBand& set) {
  // The whole band is blanked first, since a shorter message does not cover the ends of a longer
  // one.
  band_fill_blank(set);
  // band_message holds twice the message number, as message_update stores it.
  uint16_t message = uint16_t(band_message / 2);
  uint32_t text = 0x830000u | rom_word(k_message_texts + 2u * message);
  unsigned count = 0;
  for (uint32_t a = text; text_byte(a) != 0; a++)
    if (text_byte(a) < 0x80) count++;
  // The band holds 13 characters; a longer message starts at its first cell and is cut
  // at its last rather than running past it.
  unsigned cell = count >= k_band_cells ? 0 : ((k_band_cells - count) & ~1u) / 2;
  band_palette = 0;
  for (uint32_t a = text;; a++) {
    uint8_t ch = text_byte(a);
    if (ch == 0) break;
    if (ch >= 0x80) {
      // The code's low three bits become the palette bits of the tile word: $83 gives $0C00,
      // palette 3. It holds until the next code.
      band_palette = uint16_t(((ch * 4) & 0x1C) << 8);
      continue;
    }
    if (cell >= k_band_cells) continue;
    unsigned glyph = band_glyph(set, ch);
    uint32_t at = band_first_cell + 2 * cell;
    ram_wr16(at, uint16_t(rom_word(set.upper + 2 * glyph) | band_palette));
    ram_wr16(at + k_band_lower_row, uint16_t(rom_word(set.lower + 2 * glyph) | band_palette));
    cell++;
  }
}

static const MessageBand& one_view_band() { return japanese() ? k_band_japan : k_band_one_view; }

void text_centred_line() { centred_line(one_view_band()); }

void text_centred_line_at(uint16_t band, uint16_t row) {
  band_first_cell = band;
  // The `row` value goes into band_message, so it is twice a message number and not a place on the
  // screen.
  band_message = row;
  text_centred_line();
}

void vs_centred_line() { centred_line(k_band_vs); }

// A message asked for replaces the one on show only when it matters at least as much;
// otherwise it is forgotten, not kept for later.
void message_update(const MessageBand& set) {
  uint16_t asked = message_asked;
  uint16_t shown = message_shown;
  // Asking again for the message already on show does not restart its time.
  if (asked != shown) {
    if (rom_word(k_message_priorities + 2u * asked) >= rom_word(k_message_priorities + 2u * shown)) {
      band_message = uint16_t(asked * 2);
      centred_line(set);
      message_time = rom_word(k_message_times + 2u * asked);
      message_second = rom_word(k_message_seconds + 2u * asked);
      message_shown = asked;
    } else {
      // Putting the shown number back stops the refused request from being compared again on the
      // next call.
      message_asked = shown;
    }
  }
  // A message whose table time is zero has no countdown and stays until another replaces it.
  if (message_time == 0) return;
  // Time is counted in screen refreshes, so a slow frame does not keep a message up longer.
  uint16_t passed = refreshes_last_frame;
  if (message_time > passed) {
    message_time = uint16_t(message_time - passed);
    return;
  }
  band_fill_blank(set);
  // Both numbers are cleared together. If the request stayed, the next call would take it as new
  // and could show the message again.
  message_shown = 0;
  message_asked = 0;
  message_time = 0;
}

void race_message_update() { message_update(one_view_band()); }
void vs_message_update() { message_update(k_band_vs); }

// The typewriter. Each character first shows the cursor tile, then its own tile; the
// cells behind it step through the shaded copies of the font that the shop uploads.
namespace {

constexpr uint16_t k_trail_raise[7] = {76, 76, 76, 796, 76, 76, 76};   // oldest to the seventh
constexpr uint16_t k_cursor_word = 0x2800 | 76;
constexpr uint16_t k_space_word = 0x0800;
constexpr uint16_t k_blink_start = 9;
constexpr uint16_t k_blink_period = 8;
constexpr unsigned k_script_steps_max = 256;   // control codes read in one unit at most

uint16_t cursor_cell(const TypeBox& b) {
  // The column is in bytes, two for each cell, while the row counts whole map rows.
  return uint16_t(b.origin() + b.row() * k_map_row_bytes + b.column());
}
uint16_t read_cell(uint16_t cell) { return ram_rd16(k_text_map + cell); }
void write_cell(uint16_t cell, uint16_t word) { ram_wr16(k_text_map + cell, word); }

void script_advance(const TypeBox& b, uint16_t n) {
  uint32_t s = b.script();
  // Only the low 16 bits advance, so the script wraps within its bank.
  b.script() = (s & 0xFF0000) | ((s + n) & 0xFFFF);
}

uint16_t script_word(uint32_t ctx, uint16_t n) {
  return uint16_t(type_byte(ctx, n) | type_byte(ctx, uint16_t(n + 1)) << 8);
}

// The newest slot holds the cell that shows the cursor. One step later it gets its real tile and
// moves down a slot, and in the next seven steps each raise turns it into another shade. The
// raises must come before the shift, so that the cell just given its tile is not raised in the
// same step.
void age_trail(const TypeBox& b) {
  if (!japanese()) {
    for (uint32_t k = 0; k + 1 < k_trail_cells; k++) {
      uint16_t cell = b.trail(k);
      if (cell != k_no_cell) write_cell(cell, uint16_t(read_cell(cell) + k_trail_raise[k]));
    }
  }
  RamWord newest = b.trail(k_trail_cells - 1);
  if (newest != k_no_cell) {
    // A pending word of zero means there is no character to put down, so the cell is dropped from
    // the trail.
    if (b.newest_word() == 0)
      newest = k_no_cell;
    else
      write_cell(newest, b.newest_word());
  }
  // Copying upward from slot 0 drops the oldest cell, which has had its last raise.
  for (uint32_t k = 0; k + 1 < k_trail_cells; k++) b.trail(k) = b.trail(k + 1);
  newest = k_no_cell;
}

uint16_t character_word(uint8_t ch) {
  if (ch == ' ') return k_space_word;
  for (uint32_t i = 0; i < k_type_extras_max; i++) {
    uint8_t extra = rom_byte(k_type_extras + i);
    if (extra == 0) break;
    if (extra == ch) return uint16_t(0x2800 | uint8_t(63 + i));
  }
  // Cut to a byte, 'a' gives 1, 'A' 27 and '0' 53, so digits end at 62 and the extras follow from
  // 63.
  uint8_t tile = uint8_t(ch < 'A' ? ch + 5 : ch < 'a' ? ch + 218 : ch + 160);
  return uint16_t(0x2800 | tile);
}

void type_character(const TypeBox& b, uint8_t ch) {
  uint16_t cell = cursor_cell(b);
  write_cell(cell, k_cursor_word);
  // The character is only noted here; age_trail writes it at the next unit in place of the cursor.
  b.newest_word() = character_word(ch);
  b.trail(k_trail_cells - 1) = cell;
  b.column() = uint16_t(b.column() + 2);
  // The widest column reached is kept because clear_box has to wipe every line, not just the
  // current one.
  if (b.column() > b.width()) b.width() = b.column();
  b.blink() = k_blink_start;
  script_advance(b, 1);
}

// Clears every cell the box has typed on, and goes up a line unless at the top.
void clear_box(const TypeBox& b) {
  for (uint32_t r = 0; r <= b.row(); r++)
    for (uint32_t c = 0; c < b.width(); c += 2)
      write_cell(uint16_t(b.origin() + r * k_map_row_bytes + c), k_space_word);
  // Without this the aging would go on raising the cells just cleared and bring back stray tiles.
  for (uint32_t k = 0; k < k_trail_cells; k++) b.trail(k) = k_no_cell;
  if (b.row() > 0) b.row() = uint16_t(b.row() - 1);
  b.column() = 0;
}

// A control code at the script pointer (its length in `length`), or -1 for a character.
// The Japanese release marks codes with a 0 byte; the others use $80-$86, any other
// code stopping the box.
int control_code(uint32_t ctx, uint16_t* length) {
  uint8_t byte = type_byte(ctx, 0);
  if (japanese()) {
    if (byte != 0) return -1;
    *length = 2;
    return type_byte(ctx, 1);
  }
  *length = 1;
  // A zero byte is turned into a code no case handles, so it stops the box.
  if (byte == 0) return 0xFF;
  return byte >= 0x80 ? byte - 0x80 : -1;
}

void type_unit(uint32_t ctx) {
  TypeBox b{ctx};
  // Aging runs before the stop and wait checks, so the last characters still finish their shading
  // while the box stands still.
  age_trail(b);
  if (b.flags() & k_box_stopped) {
    type_blink(ctx);
    return;
  }
  if (b.wait() != 0) {
    b.wait() = uint16_t(b.wait() - 1);
    type_blink(ctx);
    return;
  }
  // Codes that only move or jump cost no time: the loop runs on until a character, a wait or a
  // stop. The limit keeps a script that jumps in a circle from hanging the game.
  for (unsigned step = 0; step < k_script_steps_max; step++) {
    uint16_t length = 0;
    int code = control_code(ctx, &length);
    switch (code) {
      case -1: type_character(b, type_byte(ctx, 0)); return;
      case 0:
        b.row() = uint16_t(b.row() + 1);
        b.column() = 0;
        script_advance(b, length);
        break;
      case 1:
        b.column() = 0;
        script_advance(b, length);
        break;
      case 2: {
        uint32_t s = b.script();
        // A jump gives only an address, so it stays in the script's bank. The word is read through
        // the old pointer before that is replaced.
        b.script() = (s & 0xFF0000) | script_word(ctx, length);
        break;
      }
      case 4:
        // The count is used up one per unit, so how long a wait lasts depends on the box's speed.
        b.wait() = script_word(ctx, length);
        script_advance(b, uint16_t(length + 2));
        type_blink(ctx);
        return;
      case 5:
        clear_box(b);
        script_advance(b, length);
        break;
      case 6:
        // This flag alone does not halt the script; reading goes on with the next code.
        b.flags() = uint8_t(b.flags() | k_box_full);
        script_advance(b, length);
        break;
      default:
        // The pointer stays on the code that stopped the box, and later units only age the trail
        // and blink.
        b.flags() = uint8_t(b.flags() | k_box_stopped);
        type_blink(ctx);
        return;
    }
  }
}

}  // namespace

uint8_t type_byte(uint32_t ctx, uint16_t n) {
  uint32_t s = TypeBox{ctx}.script();
  return bus_rd8((s & 0xFF0000) | ((s + n) & 0xFFFF));
}

void type_blink(uint32_t ctx) {
  TypeBox b{ctx};
  // A count of 9 passes eight calls and flips the cursor on the ninth; after that it flips on
  // every eighth.
  if (b.blink() > 1) {
    b.blink() = uint16_t(b.blink() - 1);
    return;
  }
  b.blink() = k_blink_period;
  uint16_t cell = cursor_cell(b);
  // The cell itself tells which half of the blink is showing, so the cursor cell must not be part
  // of the shading trail.
  write_cell(cell, read_cell(cell) == k_cursor_word ? k_space_word : k_cursor_word);
}

void text_type_step(uint32_t ctx) {
  TypeBox b{ctx};
  // Speed is in 1/256 units a call. At 384 the first call runs one unit and keeps 128, and the
  // next runs two.
  uint32_t total = uint32_t(b.fraction()) + b.speed();
  b.fraction() = uint16_t(total & 0xFF);
  for (uint32_t units = total >> 8; units > 0; units--) type_unit(ctx);
}

void type_text_start_at(uint32_t ctx, uint8_t bank, uint16_t address, uint16_t box) {
  TypeBox b{ctx};
  b.script() = uint32_t(bank) << 16 | address;
  b.flags() = 0;
  // One unit a call is the starting speed; a caller wanting another must set it after this.
  b.speed() = 256;
  b.fraction() = 0;
  b.origin() = box;
  b.column() = 0;
  b.row() = 0;
  b.width() = 0;
  b.wait() = 0;
  b.blink() = k_blink_start;
  b.newest_word() = 0;
  for (uint32_t k = 0; k < k_trail_cells; k++) b.trail(k) = k_no_cell;
}

void type_text_start(uint8_t bank, uint16_t address, uint16_t box) {
  type_text_start_at(default_context.base, bank, address, box);
}

// Only the script pointer and the blink change. Position, trail, flags and any wait left carry on,
// so the new text continues where the old one was.
void type_text_switch_at(uint32_t ctx, uint8_t bank, uint16_t address) {
  TypeBox b{ctx};
  b.script() = uint32_t(bank) << 16 | address;
  b.blink() = k_blink_start;
}

void type_text_switch(uint8_t bank, uint16_t address) { type_text_switch_at(default_context.base, bank, address); }

void type_cells_unmark_cursor_at(uint32_t ctx) {
  TypeBox b{ctx};
  uint16_t cell = cursor_cell(b);
  // A cell that is both under the cursor and in the trail would have the cursor's tile raised as
  // if it were a letter. The newest slot is left in, since its character is still to be written.
  for (uint32_t k = 0; k + 1 < k_trail_cells; k++)
    if (b.trail(k) == cell) b.trail(k) = k_no_cell;
}

void title_card_text() {
  struct Line {
    uint32_t text;
    uint16_t column, row, palette;
  };
  // The European card has three lines of its own, at its own addresses.
  static const Line k_lines[] = {
      {0x8AC44F, 12, 6, 1}, {0x8AC458, 6, 22, 0}, {0x8AC46D, 5, 23, 0}, {0x8AC484, 5, 24, 0}, {0x8AC49B, 6, 26, 1}};
  static const Line k_european_lines[] = {{0x8AC41B, 5, 23, 0}, {0x8AC432, 5, 24, 0}, {0x8AC446, 6, 26, 1}};
  if (rom_release_current() == k_release_europe) {
    for (const Line& l : k_european_lines) {
      // text_put_tile_char reads the palette for each character, so it has to be set before the
      // line is printed. After either card it is left at the last line's value, 1.
      small_font_palette = l.palette;
      text_print_tiles_at(l.text, l.column, l.row);
    }
    return;
  }
  for (const Line& l : k_lines) {
    small_font_palette = l.palette;
    text_print_tiles_at(zorvek_rom(l.text), l.column, l.row);
  }
}

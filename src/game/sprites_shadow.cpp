/*
 * Fills the sprite tables in game memory by two separate routes. oam_from_objects rebuilds the low
 * and high tables directly from the object arrays, while the text, number, bar and picture
 * functions append through put_sprite at a context's next free entry and leave each sprite's X bit
 * 8 and size in wide bytes. Centred and right-aligned forms draw from the given position first,
 * then slide the entries just added. Once a context's drawing is done, oam_finish or
 * oam_finish_0b00 packs the wide bytes, hides leftovers and resets the count, so drawing for the
 * next frame must come after it.
 */
#include "game/sprites_shadow.h"

#include <cstring>

#include "cartridge/rom.h"
#include "game/text_ram.h"
#include "host/game_memory.h"
#include "game/platform.h"

using namespace text_ram;

namespace {

constexpr uint32_t k_font_extras = 0x8084B0;        // 14 characters, glyphs 62..75
constexpr uint32_t k_font_extra_count = 14;
constexpr uint32_t k_glyph_widths = 0x8085E5;
constexpr uint32_t k_digit_widths = 0x808619;       // the digits' own widths (glyphs 52..61)
constexpr uint32_t k_point_digit_offsets = 0x8085DA;
constexpr uint32_t k_menu_font_extras = 0x80879B;   // 3 characters, glyphs 36..38
constexpr uint32_t k_menu_glyph_widths = 0x8087B8;
constexpr unsigned k_digit_glyph = 52;
constexpr unsigned k_point_glyph = 65;
constexpr unsigned k_space_width = 6;
constexpr unsigned k_bar_pieces = 8;
constexpr unsigned k_bar_piece_width = 8;

// A context whose table word is zero draws into the shadow table at k_oam_low.
uint32_t low_table(const SpriteContext& c) {
  uint16_t t = c.table();
  return t ? t : k_oam_low;
}

// One sprite at the context's next free entry; the table holds 128 and no more.
void put_sprite(const SpriteContext& c, uint8_t x, uint8_t y, uint16_t tile, bool large, bool x_high) {
  uint16_t n = c.next_free();
  // The count is a byte offset, four to a sprite. When the table is full the sprite is dropped
  // silently, but callers still move the pen, so positions returned do not depend on free entries.
  if (n >= k_oam_low_bytes) return;
  uint32_t entry = low_table(c) + n;
  g_ram[entry] = x;
  g_ram[entry + 1] = y;
  ram_wr16(entry + 2, tile);
  // Bit 7 of one byte and bit 0 of the next are the bits oam_high_table tests. Both are written
  // for either outcome, because the bytes still hold what an earlier frame left there.
  g_ram[entry + k_oam_wide_gap + 1] = x_high ? 0x80 : 0x00;
  g_ram[entry + k_oam_wide_gap + 2] = large ? 0x01 : 0x00;
  c.next_free() = uint16_t(n + 4);
}

// Moves the sprites written since entry `first` sideways by `dx` (a byte, so it wraps
// the way the console's 8-bit add did).
void shift_sprites(const SpriteContext& c, uint16_t first, uint8_t dx) {
  // Only the low X byte moves; X bit 8 in the wide bytes is untouched. If the table filled up
  // while drawing, the loop covers just the entries that were written.
  uint32_t table = low_table(c);
  for (uint32_t n = first; n < c.next_free() && n < k_oam_low_bytes; n += 4)
    g_ram[table + n] = uint8_t(g_ram[table + n] + dx);
}

// Half the distance the pen moved, as the console worked it out: a 16-bit difference of
// the two X bytes, shifted right once and cut to a byte.
uint8_t centring_shift(uint16_t pos, uint16_t pen) {
  // With X 100 and the pen at 140 the difference is $FFD8, halved $7FEC, cut to $EC: 20 pixels to
  // the left. The cut to a byte is what turns the unsigned shift back into a usable negative step.
  uint16_t diff = uint16_t((pos & 0xFF) - (pen & 0xFF));
  return uint8_t(diff >> 1);
}

// With X 200 and the pen at 224 this gives $E8, 24 to the left, so the drawn run ends at X 200.
uint8_t right_shift(uint16_t pos, uint16_t pen) { return uint8_t((pos & 0xFF) - (pen & 0xFF)); }

// Glyph order is a-z at 0..25, A-Z at 26..51, digits at 52..61, then the extras found by searching
// the cartridge list.
unsigned sprite_glyph(uint8_t c) {
  if (c >= '0' && c <= '9') return k_digit_glyph + unsigned(c - '0');
  if (c >= 'A' && c <= 'Z') return 26 + unsigned(c - 'A');
  if (c >= 'a' && c <= 'z') return unsigned(c - 'a');
  for (uint32_t i = 0; i < k_font_extra_count; i++)
    if (rom_byte(k_font_extras + i) == c) return 62 + i;
  // A character found in none of the groups keeps its own code as its glyph number.
  return c;
}

// This font has capitals at 0..25, digits at 26..35 ('0' is 48 - 22) and three extras; lower case
// has no glyphs of its own.
unsigned menu_glyph(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return unsigned(c - 65);
  if (c >= '0' && c <= '9') return unsigned(c - 22);
  for (uint32_t i = 0; i < 3; i++)
    if (rom_byte(k_menu_font_extras + i) == c) return 36 + i;
  return c;
}

// The loop both sprite fonts share: bytes $80 and up are skipped, a space only moves
// the pen, everything else becomes one sprite.
template <typename Put>
uint16_t text_loop(const SpriteContext& c, uint32_t text, uint16_t pos, Put put) {
  // The pen is shared state in the context: it is set here, read by `put`, and `put` has to
  // advance it after placing its sprite.
  c.pen() = pos;
  for (uint32_t a = text;; a++) {
    uint8_t ch = bus_rd8(a & 0xFFFFFF);
    if (ch == 0) break;
    if (ch >= 0x80) continue;
    if (ch == ' ') {
      // The pen's X is changed as a byte, so running past 255 wraps without carrying into the Y
      // held in the high byte.
      c.pen_x() = uint8_t(c.pen_x() + k_space_width);
      continue;
    }
    put(ch);
  }
  return c.pen();
}

}  // namespace

void oam_from_objects() {
  oam_high_offset = 0;
  oam_low_offset = 0;
  oam_xbit_mask = 0x0001;
  oam_size_mask = 0x0002;
  // The loop below only sets bits in the high table, so last frame's bits must be cleared first.
  std::memset(g_ram + k_oam_high, 0, k_oam_high_bytes);
  for (uint32_t i = 0; i < k_object_count; i++) {
    uint16_t shown = ram_rd16(k_object_shown + 2 * i);
    uint16_t y = ram_rd16(k_object_y + 2 * i);
    // A skipped object takes no entry, so the shown ones are packed together and an object's
    // number is not its table slot.
    if (shown == 0 || int16_t(y) < 0 || y >= 240) continue;
    uint16_t x = ram_rd16(k_object_x + 2 * i);
    RamWord high{k_oam_high + oam_high_offset};
    if (x & 0x100) high = uint16_t(high | oam_xbit_mask);
    // Bit 15 of the shown word marks a small sprite; when it is clear the size bit is set.
    if (!(shown & 0x8000)) high = uint16_t(high | oam_size_mask);
    uint32_t entry = k_oam_low + oam_low_offset;
    g_ram[entry] = uint8_t(x);
    g_ram[entry + 1] = uint8_t(y);
    ram_wr16(entry + 2, ram_rd16(k_object_tile + 2 * i));
    oam_low_offset = uint16_t(oam_low_offset + 4);
    // Two bits a sprite, eight sprites a high-table word.
    uint16_t was = oam_xbit_mask;
    // Both masks move up two bits for each sprite: X goes $0001, $0004 up to $4000, size $0002,
    // $0008 up to $8000.
    oam_xbit_mask = uint16_t(was << 2 | was >> 14);
    oam_size_mask = uint16_t(oam_size_mask << 2 | oam_size_mask >> 14);
    // X mask $4000 belonged to the eighth sprite of the word, so the next sprite starts a new one.
    if (was == 0x4000) {
      oam_high_offset = uint16_t(oam_high_offset + 2);
      oam_xbit_mask = 0x0001;
      oam_size_mask = 0x0002;
    }
  }
  // Entries used last time but not this time are moved out of sight. If the last frame ended at
  // offset 40 and this one at 24, the four entries at 24, 28, 32 and 36 are hidden.
  for (uint32_t n = oam_low_offset; n < oam_low_used_last && n < k_oam_low_bytes; n += 4) {
    g_ram[k_oam_low + n] = 0;
    g_ram[k_oam_low + n + 1] = k_hidden;
  }
  oam_low_used_last = oam_low_offset;
}

void oam_high_table(uint32_t ctx, uint32_t table) {
  SpriteContext c{ctx};
  // Group k's wide bytes lie at 16k and on, at or after the byte k it packs into, so
  // the table packs in place.
  for (uint32_t k = 0; k < k_oam_high_bytes; k++) {
    // Sprite 6 is j 2 of group 1: its wide bytes start at table + 24, and its X bit and size go to
    // bits 4 and 5 of packed byte 1.
    uint8_t packed = 0;
    for (uint32_t j = 0; j < 4; j++) {
      uint32_t wide = table + 16 * k + 4 * j;
      if (g_ram[wide + 1] & 0x80) packed = uint8_t(packed | 1u << (2 * j));
      if (g_ram[wide + 2] & 0x01) packed = uint8_t(packed | 2u << (2 * j));
    }
    // The packed bytes overwrite the start of the wide table, so a second pass over the same frame
    // would read them as wide bytes. Pack once per frame.
    g_ram[table + k] = packed;
  }
  // The low table is found by stepping back from `table`, so the two must lie k_oam_wide_gap
  // apart.
  uint32_t low = table - k_oam_wide_gap;
  for (uint32_t n = c.next_free(); n < c.used_last() && n < k_oam_low_bytes; n += 4) {
    g_ram[low + n] = k_hidden;
    g_ram[low + n + 1] = k_hidden;
  }
}

// Packing comes first because oam_high_table needs both this frame's count and the last one to
// know which entries to hide.
static void finish_frame(const SpriteContext& c, uint32_t table) {
  oam_high_table(c.base, table);
  c.used_last() = c.next_free();
  c.next_free() = 0;
}

void oam_finish(uint32_t ctx) {
  SpriteContext c{ctx};
  finish_frame(c, low_table(c) + k_oam_wide_gap);
}

// The context supplies only the two counts here; its own table address is not consulted.
void oam_finish_0b00(uint32_t ctx) { finish_frame(SpriteContext{ctx}, k_oam_high); }

uint16_t sprite_text_at(uint32_t ctx, uint32_t text, uint16_t pos) {
  SpriteContext c{ctx};
  return text_loop(c, text, pos, [&](uint8_t ch) {
    unsigned glyph = sprite_glyph(ch);
    // The tile is the base plus the glyph number, so the font's drawings must sit in consecutive
    // tiles in glyph order.
    put_sprite(c, c.pen_x(), c.pen_y(), uint16_t(c.tile_base() + glyph), false, false);
    c.pen_x() = uint8_t(c.pen_x() + rom_byte(k_glyph_widths + glyph));
  });
}

uint16_t sprite_text(uint32_t text, uint16_t pos) { return sprite_text_at(default_context.base, text, pos); }

uint16_t sprite_text_menu(uint32_t ctx, uint32_t text, uint16_t pos) {
  SpriteContext c{ctx};
  return text_loop(c, text, pos, [&](uint8_t ch) {
    unsigned k = menu_glyph(ch);
    // Eight 16x16 glyphs to a row of the sheet.
    uint16_t tile = uint16_t(c.tile_base() + 2 * (k % 8) + 32 * (k / 8));
    put_sprite(c, c.pen_x(), c.pen_y(), tile, true, false);
    c.pen_x() = uint8_t(c.pen_x() + rom_byte(k_menu_glyph_widths + k));
  });
}

uint16_t sprite_text_centered_at(uint32_t ctx, uint32_t text, uint16_t pos) {
  SpriteContext c{ctx};
  // The count is noted before drawing so that the shift leaves earlier sprites alone. The returned
  // pen is the one before the shift, not the visible end of the text.
  uint16_t first = c.next_free();
  uint16_t pen = sprite_text_at(ctx, text, pos);
  shift_sprites(c, first, centring_shift(pos, pen));
  return pen;
}

uint16_t sprite_text_centered(uint32_t text, uint16_t pos) {
  return sprite_text_centered_at(default_context.base, text, pos);
}

uint16_t sprite_number(uint32_t ctx, uint32_t value, uint16_t pos) {
  SpriteContext c{ctx};
  c.number_lo() = uint16_t(value);
  c.number_hi() = uint16_t(value >> 16);
  c.pen() = pos;
  bool started = false;
  for (unsigned i = 0; i < 8; i++) {
    unsigned d = (value >> (28 - 4 * i)) & 0xF;
    // Leading zeros neither draw nor move the pen. The last digit is exempt, so the value 0 still
    // shows one 0.
    if (!started && d == 0 && i < 7) continue;
    started = true;
    put_sprite(c, c.pen_x(), c.pen_y(), uint16_t(c.tile_base() + k_digit_glyph + d), false, false);
    c.pen_x() = uint8_t(c.pen_x() + rom_byte(k_digit_widths + d));
    // A thin gap between the groups of three digits.
    if (i == 1 || i == 4) c.pen_x() = uint8_t(c.pen_x() + 1);
  }
  return c.pen();
}

uint16_t sprite_number_right(uint32_t ctx, uint32_t value, uint16_t pos) {
  SpriteContext c{ctx};
  uint16_t first = c.next_free();
  uint16_t pen = sprite_number(ctx, value, pos);
  shift_sprites(c, first, right_shift(pos, pen));
  return pen;
}

uint16_t sprite_number_centered(uint32_t ctx, uint32_t value, uint16_t pos) {
  SpriteContext c{ctx};
  uint16_t first = c.next_free();
  uint16_t pen = sprite_number(ctx, value, pos);
  shift_sprites(c, first, centring_shift(pos, pen));
  return pen;
}

uint16_t sprite_number_point(uint32_t ctx, uint16_t value, uint16_t pos) {
  SpriteContext c{ctx};
  c.pen() = pos;
  for (unsigned i = 0; i < 4; i++) {
    unsigned d = (value >> (12 - 4 * i)) & 0xF;
    // Only the first digit can vanish, and its cell goes with it: $0512 shows 5.12 from `pos` on,
    // and $0005 shows 0.05.
    if (i > 0 || d != 0) {
      // Each digit sits in an 8-pixel cell, placed inside it by its own offset.
      uint8_t x = uint8_t(c.pen_x() + rom_byte(k_point_digit_offsets + d));
      put_sprite(c, x, c.pen_y(), uint16_t(c.tile_base() + k_digit_glyph + d), false, false);
      c.pen_x() = uint8_t(c.pen_x() + 8);
    }
    if (i == 1) {
      put_sprite(c, c.pen_x(), c.pen_y(), uint16_t(c.tile_base() + k_point_glyph), false, false);
      // The point advances 3 pixels instead of 8, so the full width is 35 pixels, or 27 without
      // the first digit.
      c.pen_x() = uint8_t(c.pen_x() + 3);
    }
  }
  return c.pen();
}

uint16_t sprite_number_point_right(uint32_t ctx, uint16_t value, uint16_t pos) {
  SpriteContext c{ctx};
  uint16_t first = c.next_free();
  uint16_t pen = sprite_number_point(ctx, value, pos);
  shift_sprites(c, first, right_shift(pos, pen));
  return pen;
}

uint16_t sprite_bar8(uint32_t ctx, uint16_t offset) {
  SpriteContext c{ctx};
  uint16_t tile = uint16_t(c.tile_base() + offset);
  for (unsigned i = 0; i < k_bar_pieces; i++) {
    // X is kept wider than a byte here to see the overflow. From pen 220 the sixth piece is at
    // 260, stored as 4 with X bit 8 set.
    unsigned x = c.pen_x() + k_bar_piece_width * i;
    put_sprite(c, uint8_t(x), c.pen_y(), tile, false, x > 255);
  }
  c.pen_x() = uint8_t(c.pen_x() + k_bar_pieces * k_bar_piece_width);
  return c.pen();
}

uint32_t sprite_group_list(uint32_t ctx, uint32_t list, uint32_t offset, bool large) {
  SpriteContext c{ctx};
  uint32_t bank = list & 0xFF0000;
  for (uint32_t start = offset;; offset += 6) {
    if (offset - start >= 0x10000) port_fatal("sprite_group: a picture list without its end marker");
    // Offsets wrap inside the list's bank, as do the reads of the entry's later fields.
    uint32_t entry = bank | ((list + offset) & 0xFFFF);
    uint16_t word = bus_rd16(entry);
    // A zero tile word ends the run, so it cannot be used as a picture's tile. The marker is two
    // bytes long, and the following list starts right after it.
    if (word == 0) return offset + 2;
    uint16_t tile = uint16_t(word + c.group_tile());
    uint8_t y = uint8_t(bus_rd8(bank | ((entry + 2) & 0xFFFF)) + c.group_y());
    uint16_t x = uint16_t(bus_rd16(bank | ((entry + 4) & 0xFFFF)) + c.group_x());
    // A sum left of the screen, such as $FFF8 for -8, is above 255 too, so it gets X bit 8 and the
    // sprite is cut at the left edge.
    put_sprite(c, uint8_t(x), y, tile, large, x > 255);
  }
}

void sprite_group(uint32_t ctx, uint32_t list) {
  // The first run's return value is where the small sprites' list starts, so the runs must be
  // drawn in this order.
  uint32_t small = sprite_group_list(ctx, list, 0, true);
  sprite_group_list(ctx, list, small, false);
}

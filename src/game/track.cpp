// Loading a track: its settings from the per-track tables, the championship's order of
// tracks, and the tables a race unpacks or builds before its first frame (course map,
// row colours, rows table, object stream list and graphics cache, road centre table,
// road tiles, backdrop, palettes and progress strip).
#include "game/track.h"

#include <initializer_list>

#include "cartridge/rom.h"
#include "game/coproc.h"
#include "game/money.h"
#include "game/platform.h"
#include "game/track_tables.h"

using namespace track_tables;

namespace {

constexpr uint16_t k_dp = 0x0100;        // the game's usual direct page
constexpr uint8_t k_bank_7e = 0x7E;
constexpr uint8_t k_bank_7f = 0x7F;
// Bounds the search of an order list, so a list without a matching entry or an end mark still
// stops after 256 reads.
constexpr unsigned k_order_max = 256;    // a byte list in its bank

// Takes a USA address and lets zorvek_rom turn it into the loaded cartridge's own before splitting
// it into bank and offset. Several loaders below unpack to the start of bank $7F and overwrite one
// another there, so each copies or uploads what it needs before the next one runs.
uint16_t unpack(uint16_t dp, uint32_t usa_block, uint8_t dest_bank, uint16_t dest_offset) {
  uint32_t at = zorvek_rom(usa_block);
  return decompress(dp, at >> 16 & 0xFF, at & 0xFFFF, dest_bank, dest_offset, nullptr);
}

bool vs_race() { return (game_mode & k_mode_race_kind) == 2; }

// Levels other than 1 and 2 fall back to level 0's list.
uint32_t order_list() {
  switch ((game_mode & k_mode_level) >> 8) {
    case 1: return k_order_level1;
    case 2: return k_order_level2;
    default: return k_order_level0;
  }
}

void copy_from_7f(uint32_t source, uint32_t dest, uint32_t bytes) {
  for (uint32_t i = 0; i < bytes; i++) ram_wr8(dest + i, ram_rd8(k_ram_bank_7f + source + i));
}

// The colour above the road: a colour word of the track, or, for a word with bit 15
// set, one looked up by the row colours' third word.
uint16_t track_colour_word(bool flag) {
  uint16_t w = per_track_word(flag ? k_track_colour_flag : k_track_colour, 2);
  // The lookup reads the unpacked row colours, so these must be in memory first. The sum is cut to
  // 16 bits to stay inside the lookup's bank.
  if (w & 0x8000) w = rom_word(k_colour_lookup_bank | uint16_t(ram_rd16(k_row_colours + 4) + k_colour_lookup_bias));
  return w;
}

// One graphics descriptor's block in the cache: unpacked into bank $7F at `*cursor`
// the first time its key is met.
uint16_t descriptor_key(uint16_t descriptor) { return bank_word(k_bank_86, descriptor); }
// The slot at the descriptor's key holds the offset in bank $7F where its block was unpacked,
// which track_objects_stream later adds to its source address. Descriptors that share a key share
// one unpacked copy.
void cache_block(uint16_t descriptor, uint32_t* cursor) {
  RamWord slot{ram_index(k_cache + descriptor_key(descriptor))};
  if (slot != k_cache_empty) return;
  uint8_t bank = bank_byte(k_bank_86, descriptor + k_descriptor_block_bank);
  uint16_t address = bank_word(k_bank_86, descriptor + k_descriptor_block_address);
  uint16_t produced = decompress(k_dp, bank, address, k_bank_7f, uint16_t(*cursor), nullptr);
  slot = uint16_t(*cursor);
  *cursor += produced ? produced : 0x10000u;
  // A cursor of exactly $10000 is allowed: the last block then ends on the bank's last byte. A
  // produced count of 0 has been taken as a full 65,536 bytes, since the 16-bit count wraps.
  if (*cursor > 0x10000)
    port_fatalf("track_setup_load: the object graphics run past bank $7F (key $%04X)", unsigned(descriptor_key(descriptor)));
}

// A kind has two descriptors, one from each table, and both blocks must be cached; when their keys
// agree the first call has already done the work.
void cache_kind(uint8_t kind, uint32_t* cursor) {
  uint16_t sprites = rom_word(k_kind_descriptors + 2u * kind);
  uint16_t stream = rom_word(k_descriptors + 2u * kind);
  cache_block(sprites, cursor);
  if (descriptor_key(stream) != descriptor_key(sprites)) cache_block(stream, cursor);
}

// The limits' packed nibbles, each negative one raised by one inside its own four bits.
uint16_t centre_word(const int16_t limits[4]) {
  uint16_t w = coproc_row(limits);
  for (int shift = 0; shift < 16; shift += 4) {
    // The mask after the addition keeps a carry out of the next nibble: $F becomes 0 and $8
    // becomes $9, so $8F31 turns into $9031.
    uint16_t nibble = (w >> shift) & 0xF;
    if (nibble & 0x8) w = uint16_t((w & ~(0xF << shift)) | (((nibble + 1) & 0xF) << shift));
  }
  return w;
}

// Wraps a sum to 16 bits before its sign is tested, as 16-bit arithmetic would.
inline int16_t s16(int32_t v) { return int16_t(uint16_t(v)); }

}  // namespace

// ---- settings and order ------------------------------------------------------------

void track_settings_load() {
  block_table = per_track_word(k_track_blocks, 4);
  // Each track has four bytes in this table: the block table's word, then the length.
  track_length = rom_word(k_track_blocks + 4u * t_index() + 2);
  segment_list = per_track_word(k_track_segments, 2);
  laps = per_track_word(k_track_laps, 2);
  // The two flags choose separately between the same two tables, so the two settings can differ on
  // one track.
  track_setting = per_track_word(table_flag1() ? k_track_setting_flag : k_track_setting, 2);
  track_setting2 = per_track_word(table_flag2() ? k_track_setting_flag : k_track_setting, 2);
  track_word = per_track_word(k_track_word, 2);
  track_ring_fork_reset();
}

// Moves to the first listed track numbered at or above the current one, calling money_skip_bonus
// for each entry passed over. With a list of 2, 5, 9 and current track 4, it passes 2, settles on
// 5 and returns 2, the number of entries read.
unsigned track_snap(unsigned* out) {
  uint32_t list = order_list();
  uint8_t current = current_track.lo();
  for (unsigned n = 0; n < k_order_max; n++) {
    uint8_t v = rom_byte(list + n);
    if (v >= current) {
      current_track = v;
      return n + 1;
    }
    money_skip_bonus(out);
  }
  current_track = k_order_end;
  return k_order_max;
}

unsigned track_next() {
  uint32_t list = order_list();
  uint8_t current = current_track.lo();
  for (unsigned n = 0; n < k_order_max; n++) {
    uint8_t v = rom_byte(list + n);
    // Tested before the match, so a current track that is already the end mark stays there and the
    // byte after the list is never taken as a track.
    if (v == k_order_end) {
      current_track = k_order_end;
      return n + 1;
    }
    if (v == current) {
      // After the last track this reads the end mark itself, which finishes the championship
      // without a separate case.
      current_track = rom_byte(list + n + 1);
      return n + 1;
    }
  }
  current_track = k_order_end;
  return k_order_max;
}

// ---- loaders -----------------------------------------------------------------------

void track_map_load(uint16_t dp) {
  // Both conditions are needed for the blank picture: bit 7 of the track's byte and a non-zero
  // first flag.
  if ((per_track_byte(k_track_no_map) & 0x80) && table_flag1() != 0) {
    for (uint32_t at = k_course_picture; at < k_course_picture_end; at += 2) ram_wr16(at, k_no_course_map);
    return;
  }
  unpack(dp, k_course_picture_block, k_bank_7e, uint16_t(k_course_picture));
}

// Needs track_settings_load first, because track_setting picks the graphics set. Inside, the row
// colours come before the colours above the road, and the rows table before the object cache,
// since the later steps read the earlier ones' results.
void track_setup_load() {
  uint16_t length = length_checked();
  decompress(k_dp, uint8_t(k_bank_9b >> 16), per_track_word(k_track_row_colours, 2), k_bank_7e,
             uint16_t(k_row_colours), nullptr);
  decompress(k_dp, uint8_t(per_track_word(k_track_rows_bank, 2)), per_track_word(k_track_rows, 2), k_bank_7e,
             uint16_t(k_rows), nullptr);

  uint16_t list = per_track_word(k_track_stream, 4);
  // The table stores the list's length less one.
  uint32_t bytes = uint32_t(rom_word(k_track_stream + 4u * t_index() + 2)) + 1;
  if (bytes > k_stream_room)
    port_fatalf("track_setup_load: an object stream list of %u bytes (room for %u)", unsigned(bytes),
                unsigned(k_stream_room));
  for (uint32_t i = 0; i < bytes; i++) ram_wr8(k_stream + i, bank_byte(k_bank_8b, list + i));

  uint32_t set = vs_race() ? k_set_vs
               : int16_t(track_setting) < 0 ? k_set_negative
               : track_setting != 0 ? k_set_positive : k_set_zero;
  unpack(k_dp, set, k_bank_7f, 0);

  colour_above = track_colour_word(table_flag1() != 0);
  colour_above2 = track_colour_word(table_flag2() != 0);

  // Slots left from an earlier track would make cache_block skip blocks that are no longer in bank
  // $7F.
  for (uint32_t at = k_cache; at < k_cache + k_cache_bytes; at += 2) ram_wr16(at, k_cache_empty);
  uint32_t cursor = vs_race() ? k_object_tiles_vs : k_object_tiles;
  // The walk from the last row to the first fixes the order in which blocks are packed into the
  // bank. Byte 1 of a row's four is its object kind, 0 for none.
  for (uint32_t row = length; row-- > 0;) {
    uint8_t kind = ram_rd8(k_rows + 4 * row + 1);
    if (kind != 0) cache_kind(kind, &cursor);
  }
  track_ring_fork_reset();
}

// The lateral position counts in steps of 16. A kind whose extents are -8 and 8, at lateral -3,
// covers -56 to -40.
TrackBounds track_entry_bounds(uint8_t kind, int8_t lateral16) {
  int32_t at = int32_t(lateral16) * 16;
  return TrackBounds{s16(int16_t(rom_word(k_kind_extents + 4u * kind)) + at),
                     s16(int16_t(rom_word(k_kind_extents + 4u * kind + 2)) + at)};
}

// The four limits are carried back from the lap's last row to its first, each stepping
// toward the road's half-width, and a solid object on a row pulls the outer-left or the
// inner-right limit in to its edge; the rows before it widen again step by step.
void track_rows_build() {
  // Reads the half-widths set by track_backdrop_load and the rows unpacked by track_setup_load, so
  // both must have run.
  uint16_t length = length_checked();
  uint16_t wide = rom_word(k_wide_width_list);
  // These starting values lie far outside the road, so the first row handled, the lap's last,
  // clamps all four limits to its half-width.
  int16_t l1 = int16_t(0xC001), r1 = 0x3FFF, l2 = int16_t(0xC001), r2 = 0x3FFF;
  for (uint32_t row = length; row-- > 0;) {
    int16_t h = int16_t(block_of(uint16_t(row)).widths() == wide ? half_width_wide : half_width);
    // Going back a row, l1 widens by 32 and r1 by 8, while l2 widens by 8 and r2 by 32, each
    // stopping at the half-width. With a half-width of 200, an l1 of -88 becomes -120, and later
    // -184 becomes -200.
    l1 = s16(l1 + h - 33) < 0 ? s16(-h) : s16(l1 - 32);
    r1 = s16(r1 + 8) < h ? s16(r1 + 8) : h;
    l2 = s16(l2 + h - 9) < 0 ? s16(-h) : s16(l2 - 8);
    r2 = s16(r2 + 32) < h ? s16(r2 + 32) : h;
    uint32_t at = k_rows + 4 * row;
    uint8_t kind = ram_rd8(at + 1);
    // The handler table starts at kind 1, hence the 2 taken off.
    if (kind != 0 && handler_usa(k_bank_81, rom_word(k_kind_handlers + 2u * kind - 2)) == k_kind_solid) {
      TrackBounds b = track_entry_bounds(kind, int8_t(ram_rd8(at)));
      // Comparing the sums compares midpoints without halving. Between limits -200 and 200, an
      // object from -120 to -88 lies left of the middle, so l1 rises to -88; one at or right of
      // the middle lowers r1 to its left edge instead. l2 and r2 ignore objects.
      if (s16(b.left + b.right) < s16(r1 + l1)) {
        if (l1 < b.right) l1 = b.right;
      } else if (b.left < r1) {
        r1 = b.left;
      }
    }
    const int16_t limits[4] = {l1, r1, l2, r2};
    ram_wr16(k_centres + 2 * row, centre_word(limits));
  }
  // Repeats the first eight rows' words after the last row, so a read that runs past the lap's end
  // finds its beginning.
  for (uint32_t i = 0; i < 16; i++) ram_wr8(k_centres + 2u * length + i, ram_rd8(k_centres + i));
}

// Objects already passed at the start: their drawings go to video memory at once.
void track_objects_stream() {
  object_colour = k_object_colour_start;
  uint16_t row = shared_ram::player1.row();
  uint32_t end = uint32_t(rom_word(k_track_stream + 4u * t_index() + 2)) + 1;
  if (end > k_stream_room) end = k_stream_room;
  // stream_at keeps its place between calls, and an entry cut short by the list's end is not read.
  while (stream_at + k_stream_entry_bytes <= end) {
    uint32_t entry = k_stream + stream_at;
    // Stopping at the first later row relies on the entries being in row order.
    if (int16_t(ram_rd16(entry)) > int16_t(row)) break;
    uint8_t vram_slot = ram_rd8(entry + 2);
    uint8_t index = ram_rd8(entry + 3);
    // The kind word overlaps the index byte: index is its low half, which also places the colour
    // entry in either table.
    uint16_t kind = ram_rd16(entry + 3);
    // Kind 0 uploads nothing and only changes object_colour.
    if (kind == 0) {
      object_colour = uint16_t(vram_slot * 2);
    } else {
      bool low = kind < 256;
      uint16_t descriptor = rom_word((low ? k_descriptors : k_descriptors_high) + 2u * kind);
      uint16_t field = uint16_t(descriptor + (low ? k_descriptor_tiles : k_descriptor_tiles_high));
      // The descriptor's field is an offset inside its unpacked block, so the cache must already
      // hold that block's base. A slot spans 32 words of video memory: slot 200 goes to word
      // $1900.
      uint16_t source = uint16_t(bank_word(k_bank_86, field) + ram_rd16(k_cache + descriptor_key(descriptor)));
      upload_vram_now(uint16_t(vram_slot * 32), k_bank_7f, source, bank_word(k_bank_86, field + 2u));
      ram_wr16((low ? k_object_colours : k_object_colours2) + 2u * index, uint16_t(vram_slot * 2));
    }
    stream_at = uint16_t(stream_at + k_stream_entry_bytes);
  }
}

// The course map, stored as differences: each entry's first word, then its second,
// become running sums.
void track_segments_load(uint16_t dp) {
  unpack(dp, k_course_maps, k_bank_7f, 0);
  uint16_t bytes = per_track_word(k_course_sizes, 2);
  if (bytes > k_course_map_room)
    port_fatalf("track_segments_load: a course map of %u bytes (room for %u)", unsigned(bytes),
                unsigned(k_course_map_room));
  copy_from_7f(per_track_word(k_course_offsets, 2), k_course_map, bytes);
  // The two words of an entry are summed separately: (5, 1), (2, 0), (-1, 3) become (5, 1), (7,
  // 1), (6, 4). Bytes after the last whole entry of four are left as copied.
  for (uint32_t word = 0; word < 4; word += 2) {
    uint16_t sum = 0;
    for (uint32_t at = k_course_map + word; at + 2 <= k_course_map + (bytes & ~3u) + word; at += 4) {
      sum = uint16_t(sum + ram_rd16(at));
      ram_wr16(at, sum);
    }
  }
}

void track_backdrop_load(uint16_t dp) {
  unpack(dp, k_backdrop, k_bank_7f, 0);
  uint8_t d = per_track_byte(k_track_backdrop);
  half_width = rom_word(k_backdrop_widths + 4u * d);
  half_width_wide = rom_word(k_backdrop_widths + 4u * d + 2);
  uint32_t record = k_backdrop_records + 8u * d;
  uint16_t tiles = rom_word(record), size = rom_word(record + 2);
  uint16_t rows_a = rom_word(record + 4), rows_b = rom_word(record + 6);
  upload_vram_now(k_backdrop_tiles_vram, k_bank_7f, tiles, size);
  upload_vram_now(k_backdrop_bg1_vram, k_bank_7f, rows_a, k_backdrop_half_bytes);
  upload_vram_now(k_backdrop_bg1_vram2, k_bank_7f, rows_b, k_backdrop_half_bytes);
  // BG2 shows the same rows behind BG1: every attribute byte loses its priority bit and
  // moves to the next palette.
  for (uint32_t i = 1; i < 2u * k_backdrop_half_bytes; i += 2) {
    // The attributes are changed in place in bank $7F, so BG1's uploads have to come before this
    // loop and BG2's after it.
    uint32_t at = k_ram_bank_7f + uint16_t(rows_a + i);
    ram_wr8(at, uint8_t((ram_rd8(at) & ~k_bg2_attribute_clear) + k_bg2_attribute_add));
  }
  upload_vram_now(k_backdrop_bg2_vram, k_bank_7f, rows_a, k_backdrop_half_bytes);
  upload_vram_now(k_backdrop_bg2_vram2, k_bank_7f, rows_b, k_backdrop_half_bytes);
}

void track_tiles_load(uint16_t dp) {
  uint16_t handler = handler_usa(k_bank_85_code, per_track_word(k_track_layout, 2));
  // The layout is recognised by its handler's address; one that matches none of the three takes
  // layout 3.
  uint32_t layout = handler == k_layout_a ? 0 : handler == k_layout_b ? 1 : handler == k_layout_c ? 2 : 3;
  // The tile sets repeat every nine tracks, so track index 12 uses set 3.
  unpack(dp, k_tile_sets[t_index() % 9], k_bank_7f, 0);
  const uint16_t* pieces = k_layout_pieces[layout];
  upload_tiles_3300(pieces[0], 0);
  upload_tiles_3700(pieces[1], 0);
  upload_tiles_7700(pieces[2], 0);
  upload_tiles_7b00(pieces[3], 0);
  // Each layout's record holds two blocks of equal size, the first for the colour rows and the
  // second for the near colours.
  uint32_t rows = k_row_copy + k_row_copy_stride * layout;
  for (uint32_t i = 0; i < k_row_copy_bytes; i++) {
    ram_wr8(k_colour_rows + i, rom_byte(rows + i));
    ram_wr8(k_near_colours + i, rom_byte(rows + k_row_copy_bytes + i));
  }
}

void track_palettes_load(uint16_t dp) {
  unpack(dp, k_palettes, k_bank_7f, 0);
  // Each destination takes the second half of the track's palettes in a versus race, or when its
  // own flag is set and its own setting is 0. The settings must therefore be loaded first.
  const bool second[2] = {vs_race() || (table_flag1() != 0 && track_setting == 0),
                          vs_race() || (table_flag2() != 0 && track_setting2 == 0)};
  const uint32_t dest[2] = {k_palette_dest1, k_palette_dest2};
  for (int p = 0; p < 2; p++)
    copy_from_7f(k_palette_bytes * t_index() + (second[p] ? k_palette_half : 0), dest[p], k_palette_half);
}

void track_block_triple(uint16_t dp) {
  unpack(dp, k_strips, k_bank_7f, 0);
  uint32_t strip = k_strip_bytes * t_index();
  // All three places receive the same bytes, so they start out identical.
  for (uint32_t dest : {k_strip_clean, k_strip1, k_strip2}) copy_from_7f(strip, dest, k_strip_bytes);
}

// The cartridge's track tables as the track loader, the road ring and the test
// cartridge's builder read them: where each per-track table, kind table and handler
// table lies, the handler addresses the code recognises, the packed blocks the loaders
// unpack, and the layouts the game's code gives tables whose form nobody wrote down.
// Plain constants only: each fact is written here once.
//
// Addresses are USA bus addresses (the game reads them through zorvek_rom); handler
// values are the USA addresses of the routines the tables name.
#pragma once
#include <cstdint>

namespace track_measured {

// ---- per-track tables, index t = the track number ----
inline constexpr uint32_t k_track_count = 55;             // 47 championship tracks, then the VS race's
inline constexpr uint32_t k_course_track_count = 47;      // the course maps stop there
inline constexpr uint32_t k_track_blocks = 0x84A590;      // + 4t: block table address, length
inline constexpr uint32_t k_track_segments = 0x84FF59;    // + 2t: segment list address (bank $84)
inline constexpr uint32_t k_track_laps = 0x839515;        // + 2t
inline constexpr uint32_t k_track_setting = 0x839583;     // + 2t, player's table flag clear
inline constexpr uint32_t k_track_setting_flag = 0x8395F1;
inline constexpr uint32_t k_track_word = 0x83965F;        // + 2t
inline constexpr uint32_t k_track_backdrop = 0x84A66C;    // + t: backdrop index d, 0-2
inline constexpr uint32_t k_backdrop_widths = 0x85A33A;   // + 4d: the two half-widths
inline constexpr uint32_t k_backdrop_records = 0x85A346;  // + 8d: tiles, size, BG1 rows, BG1 rows
inline constexpr uint32_t k_backdrop_count = 3;
inline constexpr uint32_t k_track_colour = 0x85A35E;      // + 2t, player's table flag clear
inline constexpr uint32_t k_track_colour_flag = 0x85A3CC;
inline constexpr uint32_t k_track_no_map = 0x85A43A;      // + t: bit 7 with the table flag: no course map
inline constexpr uint32_t k_track_row_colours = 0x84FD33; // + 2t: packed row colours in bank $9B
inline constexpr uint32_t k_track_rows = 0x84FDA1;        // + 2t: packed rows table address ...
inline constexpr uint32_t k_track_rows_bank = 0x84FE0F;   // ... and its bank (low byte)
inline constexpr uint32_t k_track_stream = 0x84FE7D;      // + 4t: stream list address (bank $8B), count
inline constexpr uint32_t k_course_offsets = 0x859FAA;    // + 2t: offset in the unpacked course maps
inline constexpr uint32_t k_course_sizes = 0x85A008;      // + 2t: bytes of the track's map
inline constexpr uint32_t k_track_layout = 0x858025;      // + 2t: the road tiles' layout handler
inline constexpr uint32_t k_track_dot_ends = 0x82DC69;    // + t (one past the table's start)
inline constexpr uint32_t k_wide_width_list = 0x85F8F3;   // blocks with this width list use the wide half-width

// Colour words with bit 15 set are looked up in the table from $90:8000, by the row
// colours' third word less 7: bank $90, offset (word + $7FF9) & $FFFF.
inline constexpr uint32_t k_colour_lookup_bank = 0x900000;
inline constexpr uint16_t k_colour_lookup_bias = 0x7FF9;

// The banks the track tables' own pointers lie in.
inline constexpr uint32_t k_bank_84 = 0x840000;           // block tables, segment lists
inline constexpr uint32_t k_bank_85 = 0x850000;           // curve, height, width and segment tables
inline constexpr uint32_t k_bank_86 = 0x860000;           // graphics descriptors
inline constexpr uint32_t k_bank_8b = 0x8B0000;           // object stream lists
inline constexpr uint32_t k_bank_9b = 0x9B0000;           // packed row colours
inline constexpr uint32_t k_bank_81 = 0x810000;           // the kinds' handler addresses
inline constexpr uint32_t k_bank_82 = 0x820000;           // segment, shift, edge and event handlers
inline constexpr uint32_t k_bank_85_code = 0x850000;      // the road tiles' layout handlers

// The championship's track orders by level (bits 8-9 of the game mode): byte lists
// ending with 255.
inline constexpr uint32_t k_order_level0 = 0x8ACAC4;
inline constexpr uint32_t k_order_level1 = 0x8ACADE;
inline constexpr uint32_t k_order_level2 = 0x8ACB01;
inline constexpr uint8_t k_order_end = 255;

// ---- records ----
inline constexpr uint32_t k_block_bytes = 10;             // curve, height, width list, colours, colours
inline constexpr uint32_t k_block_rows = 64;
inline constexpr uint32_t k_segment_bytes = 20;
inline constexpr uint32_t k_segment_rows = 64;
inline constexpr uint32_t k_width_entry_bytes = 8;        // first row, value, next entry's first row, spare
inline constexpr uint16_t k_row_none = 0x7FFF;            // ends a width list or a segment list
inline constexpr uint32_t k_stream_entry_bytes = 5;

// ---- kind tables, index k = a rows-table kind ----
inline constexpr uint32_t k_kind_handlers = 0x818000;     // + 2k - 2
inline constexpr uint16_t k_kind_solid = 0xE7DA;
// Extents of a kind (left, right), read at + 4k by the road limits and the car tests.
inline constexpr uint32_t k_kind_extents = 0x8380CC;
inline constexpr uint32_t k_event_handlers = 0x82819E;    // + 2k

// The track events (player 1's), then player 2's twins, and their surface bases.
inline constexpr uint16_t k_event_set_2007 = 0xEA81;
inline constexpr uint16_t k_event_set_2047 = 0xEA87;
inline constexpr uint16_t k_event_set_2087 = 0xEA8D;
inline constexpr uint16_t k_event_20c7 = 0xEA93;
inline constexpr uint16_t k_event_set_2107 = 0xEACE;
inline constexpr uint16_t k_event_set_c2e7 = 0xEAD4;
inline constexpr uint16_t k_event_clear = 0xEADA;
inline constexpr uint16_t k_event_place_only = 0xEAFE;
inline constexpr uint16_t k_event2_set_2007 = 0xEB45;
inline constexpr uint16_t k_event2_set_2047 = 0xEB4B;
inline constexpr uint16_t k_event2_set_2087 = 0xEB51;
inline constexpr uint16_t k_event2_set_c2e7 = 0xEB57;
inline constexpr uint16_t k_event2_20c7 = 0xEB5D;
inline constexpr uint16_t k_event2_set_2107 = 0xEB98;
inline constexpr uint16_t k_event2_clear = 0xEB9E;
inline constexpr uint16_t k_event2_place_only = 0xEBC2;
inline constexpr uint16_t k_surface_2007 = 0x2007;
inline constexpr uint16_t k_surface_2047 = 0x2047;
inline constexpr uint16_t k_surface_2087 = 0x2087;
inline constexpr uint16_t k_surface_20c7 = 0x20C7;
inline constexpr uint16_t k_surface_2107 = 0x2107;
inline constexpr uint16_t k_surface_c2e7 = 0xC2E7;

// ---- segment handlers: the kind byte is a byte offset into these tables ----
inline constexpr uint32_t k_segment_handlers = 0x82F374;  // player 1; room for kind bytes 0-10
inline constexpr uint32_t k_segment_handlers2 = 0x82FB10; // player 2
inline constexpr uint32_t k_segment_kind_room = 12;
inline constexpr uint16_t k_segment_fork = 0xF381;
inline constexpr uint16_t k_segment_fork_end = 0xF3D0;
// Player 2's twins sit as far into their table's routines as player 1's into theirs.
inline constexpr uint16_t k_segment2_fork = 0xFB1D;
inline constexpr uint16_t k_segment2_fork_end = 0xFB6C;
inline constexpr uint8_t k_kind_at_fork_end = 10;         // no shift handler on the far end's row
inline constexpr uint32_t k_width_handlers = 0x82E261;    // + the segment's offset-10 word
inline constexpr uint16_t k_width_free = 0xE265;          // the segment sets no limits
inline constexpr uint16_t k_free_left = 0xFF00;
inline constexpr uint16_t k_free_right = 0x0100;
inline constexpr uint32_t k_shift_handlers = 0x82ED17;    // + the kind byte
inline constexpr uint32_t k_edge_handlers = 0x82ED23;     // + the segment's byte 3
inline constexpr uint16_t k_shift_commit = 0xECF1;
inline constexpr uint16_t k_shift_edge = 0xEE2A;
inline constexpr uint16_t k_shift_by_place = 0xEEB7;
inline constexpr uint16_t k_shift_settle = 0xEFCC;
inline constexpr uint16_t k_shift_apply = 0xF1C1;
inline constexpr uint16_t k_edge_clear = 0xECEA;
inline constexpr uint16_t k_edge_sides = 0xED27;

// ---- graphics ----
// Object graphics descriptors: a word per graphics kind, below 256 from the first table,
// the others from the second (which is the first, 512 bytes earlier). A descriptor's
// word 0 is its cache key, bytes 2 and 4-5 its packed block's bank and address; the
// tiles' offset in the unpacked block and their size follow at + 30 (+ 34 from 256 on).
inline constexpr uint32_t k_descriptors = 0x86AE36;
inline constexpr uint32_t k_descriptors_high = 0x86AC36;
inline constexpr uint16_t k_descriptor_tiles = 30;
inline constexpr uint16_t k_descriptor_tiles_high = 34;
// The loader fills the cache from the race sprites' descriptor of each rows-table kind,
// and from the stream's descriptor of that kind when its key differs.
inline constexpr uint32_t k_kind_descriptors = 0x86AF06;
inline constexpr uint32_t k_descriptor_block_bank = 2;
inline constexpr uint32_t k_descriptor_block_address = 4;

inline constexpr uint32_t k_course_picture_block = 0x8C95E3;   // the course map's picture
inline constexpr uint32_t k_course_maps = 0x9A8000;       // every track's course map, as differences
inline constexpr uint32_t k_backdrop = 0x989FEB;          // the road block
inline constexpr uint32_t k_strips = 0x9997E4;          // every track's progress strip, 400 bytes each
inline constexpr uint32_t k_palettes = 0x88929A;
inline constexpr uint32_t k_palette_bytes = 224;          // per track: two halves of 112
inline constexpr uint32_t k_palette_half = 112;
// The graphics set unpacked at $7F:0000 for the objects' drawings, by the sign of the
// track setting, and the VS race's.
inline constexpr uint32_t k_set_negative = 0x968020;
inline constexpr uint32_t k_set_positive = 0x97A24D;
inline constexpr uint32_t k_set_zero = 0x968097;
inline constexpr uint32_t k_set_vs = 0x898512;

// The backdrop's uploads: the road tiles, BG1's two map halves, and the same halves
// again for BG2 with their attribute bytes changed.
inline constexpr uint16_t k_backdrop_tiles_vram = 0x3800;
inline constexpr uint16_t k_backdrop_bg1_vram = 0x3000;
inline constexpr uint16_t k_backdrop_bg1_vram2 = 0x3400;
inline constexpr uint16_t k_backdrop_bg2_vram = 0x7400;
inline constexpr uint16_t k_backdrop_bg2_vram2 = 0x7800;
inline constexpr uint16_t k_backdrop_half_bytes = 0x600;
inline constexpr uint8_t k_bg2_attribute_clear = 0x20;
inline constexpr uint8_t k_bg2_attribute_add = 4;

// ---- the road tiles (the layouts' handler words name four 512-byte pieces each) ----
inline constexpr uint16_t k_layout_a = 0x8093;
inline constexpr uint16_t k_layout_b = 0x80C5;
inline constexpr uint16_t k_layout_c = 0x80F7;
// The pieces' indices into the tile offsets table at $83:84B1 (byte offsets, a word a
// piece), for VRAM $3300, $3700, $7700 and $7B00, per layout: a, b, c, any other.
inline constexpr uint16_t k_layout_pieces[4][4] = {
    {0, 2, 4, 6}, {8, 10, 12, 14}, {16, 18, 20, 22}, {24, 26, 28, 30}};
// The road tile set of track t is set t mod 9 of the catalogue's nine.
inline constexpr uint32_t k_tile_sets[9] = {0x958CAB, 0x938401, 0x968109, 0x93C1BE, 0x948856,
                                            0x95C634, 0x96B9FE, 0x90C454, 0x9BDE33};
// The colour rows each layout copies to $6A33 (far) and $6B33 (near): 144 bytes each,
// the road bands' colours 113-183 and the backdrop colour; a layout's rows lie 288
// bytes apart.
inline constexpr uint32_t k_row_copy = 0x85E000;
inline constexpr uint32_t k_row_copy_bytes = 144;
inline constexpr uint32_t k_row_copy_stride = 288;
// The palette halves: player 1's to the far colour rows' colours 184-239, player 2's
// to the same place among the near rows.
inline constexpr uint32_t k_palette_dest1 = 0x6AC3;
inline constexpr uint32_t k_palette_dest2 = 0x6BC3;

// ---- the course map strip ----
inline constexpr uint32_t k_dot_masks = 0x838C55;         // + 2 (x & 7): the dot's mask word
inline constexpr uint32_t k_dot_columns = 0x838C65;       // + 2 (x / 8): the strip column's byte offset
// The strip is five columns of five 2bpp tiles stacked (80 bytes a column, a word a
// pixel row); a dot is 5 pixel rows, drawn in its column and the one 80 bytes on.
inline constexpr uint32_t k_dot_rows = 5;
inline constexpr uint32_t k_dot_second = 80;
inline constexpr uint16_t k_dot_offset = 2;               // the map's x and y are the dot's centre

}  // namespace track_measured

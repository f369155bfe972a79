// Game-memory locations of the track: the settings a race reads from the track tables,
// the tables unpacked at load (rows, road centres, row colours, the object stream list,
// the object graphics cache, the course map), the road ring each player's view is built
// from, the fork and segment state, the road shift's working words and records, and the
// upload slots the roadside objects' drawings wait in (bank $7E unless written $7F:).
//
// The race's direct-page scratch ($0114-$013C) is shared with the projection, which
// runs after the road shift in the same frame: the names here are the road shift's.
#pragma once
#include <cstdint>

#include "game/shared_ram.h"

namespace track_ram {
using namespace shared_ram;

// ---- the track's settings, from the per-track tables ----
inline constexpr RamWord block_table{0x0198};        // bank $84 address of the 64-row block records
inline constexpr RamWord track_length{0x019A};       // rows in one lap
inline constexpr RamWord segment_list{0x019C};       // bank $84 address of the segment records
inline constexpr RamWord laps{0x1F06};
inline constexpr RamWord track_setting{0x01E4};      // player 1's; its sign picks the graphics set
inline constexpr RamWord track_setting2{0x01E6};     // player 2's
inline constexpr RamWord track_word{0x1F34};         // kept for the race's sprites
// Each player's championship record carries a flag byte that picks the second of each
// pair of per-track tables (player 1's $039C, player 2's $03CB).
inline constexpr uint32_t k_table_flag = 14;
inline RamByte table_flag1() { return champ1.part_level(k_table_flag); }
inline RamByte table_flag2() { return champ2.part_level(k_table_flag); }

inline constexpr RamWord half_width{0x1F28};         // the road's half-width
inline constexpr RamWord half_width_wide{0x1F2A};    // for blocks whose width list is the wide one
inline constexpr RamWord colour_above{0x003A};       // player 1's colour above the road
inline constexpr RamWord colour_above2{0x0038};      // player 2's

// ---- tables unpacked or copied at load ----
inline constexpr uint32_t k_row_colours = 0x5391;    // colour and surface words (up to $5B90)
inline constexpr uint32_t k_row_colours_end = 0x5B91;
inline constexpr uint32_t k_rows = 0x8CB3;           // 4 bytes a row: lateral/16, kind, flags or width, spare
inline constexpr uint32_t k_rows_end = 0xD1B3;
inline constexpr uint32_t k_centres = 0xD1B3;        // packed limits, a word a row, then 16 bytes again
inline constexpr uint32_t k_upload_slots = 0xF433;   // the centre table must end before the slots
inline constexpr uint32_t k_stream = 0x5B91;         // object stream list, 5 bytes an entry
inline constexpr uint32_t k_stream_room = 2560;      // up to the cache at $6591
inline constexpr uint32_t k_cache = 0x6591;          // $7F address of each graphics key's tiles
inline constexpr uint32_t k_cache_bytes = 512;       // keys are even and below $200
inline constexpr uint16_t k_cache_empty = 0xFFFF;
inline constexpr uint32_t k_course_picture = 0x6C33;     // the course map's picture ...
inline constexpr uint32_t k_course_picture_end = 0x7C73; // ... filled with $3FFF when there is none
inline constexpr uint16_t k_no_course_map = 0x3FFF;
inline constexpr uint32_t k_course_map = 0x4F31;     // per 16 rows: x, y bytes and a second word
inline constexpr uint32_t k_course_map_room = 1120;  // up to the row colours
inline constexpr uint32_t k_colour_rows = 0x6A33;    // the track's colour rows: far, then near at +256
inline constexpr uint32_t k_near_colours = 0x6B33;
inline constexpr uint32_t k_object_colours = 0x45EC;   // colour word per object index (kinds below 256)
inline constexpr uint32_t k_object_colours2 = 0x495C;  // kinds from 256 on
inline constexpr RamWord object_colour{0x45EC};        // the first: set by the stream's kind-0 entries
inline constexpr uint16_t k_object_colour_start = 320;
// Object tiles are unpacked into bank $7F from here on, once per graphics key a race.
inline constexpr uint16_t k_object_tiles = 0x00D2;
inline constexpr uint16_t k_object_tiles_vs = 0x0612;

// ---- the progress strip: a clean copy and each player's working copy ----
inline constexpr uint32_t k_strip_clean = 0x217C;
inline constexpr uint32_t k_strip1 = 0x230C;
inline constexpr uint32_t k_strip2 = 0x249C;
inline constexpr uint32_t k_strip_bytes = 400;
inline constexpr RamWord dot_x{0x0156};              // the dot being placed on the course map
inline constexpr RamWord dot_y{0x0158};

// ---- where the road ahead is kept ----
inline constexpr RamWord stream_at{0x01A0};          // next object stream entry (byte offset)
inline constexpr RamWord ring_segment{0x01A2};       // the ring fill's place in the segment list
inline constexpr RamWord next_segment{0x1E5E};       // the next segment to act on
inline constexpr RamWord car_segment{0x1E60};        // the segment the car is in
inline constexpr RamWord fork_word{0x1E66};          // negative while a fork is being taken
inline constexpr RamWord fork_end{0x1EDE};           // the far end's row; $7FFF for none
inline constexpr RamWord far_jump{0x1EE0};           // rows added there
inline constexpr RamWord pending_jump{0x1EE6};       // rows skipped by a fork not taken, still to add
inline constexpr uint16_t k_no_fork_end = 0x7FFF;
inline constexpr RamWord previous_height{0x1E1E};    // the height the ring's changes are taken from
inline constexpr RamWord surface_base{0x1F0A};       // set by the track events
inline constexpr RamWord left_limit{0x1F0E};         // the limits outside segments
inline constexpr RamWord right_limit{0x1F10};
// Player 2's event words, for the split race's second view.
inline constexpr RamWord surface_base2{0x1F0C};
inline constexpr RamWord left_limit2{0x1F12};
inline constexpr RamWord right_limit2{0x1F14};
inline constexpr RamWord curve_scroll{0x01CE};       // curve swept this frame (the background's scroll)
inline constexpr RamWord curve_scroll2{0x01D2};
inline constexpr RamWord segment_kind{0x0260};       // the current segment's kind and edge bytes
inline constexpr RamByte shift_selector = segment_kind.lo();
inline constexpr RamByte edge_selector = segment_kind.hi();
inline constexpr RamWord segment_kind_byte{0x0142};
inline constexpr RamWord segment_moved{0x012A};      // bit 1: the car entered another segment
inline constexpr uint16_t k_segment_moved = 0x0002;

// ---- the road ring: 32 entries a player, index (row x 2) & $3E, in parallel word
// arrays whose second 64 bytes repeat the first, so an entry and the next one read
// without wrapping ----
inline constexpr uint16_t ring_index_mask = 0x3E;
inline constexpr uint32_t k_ring_copy = 0x40;
inline constexpr uint32_t ring_curve = 0x3AEC;
inline constexpr uint32_t ring_height = 0x3B6C;      // the height change
inline constexpr uint32_t ring_width = 0x3BEC;
inline constexpr uint32_t ring_left = 0x3C6C;
inline constexpr uint32_t ring_colour = 0x3CEC;
inline constexpr uint32_t ring_flags = 0x3D6C;
inline constexpr uint32_t ring_shift = 0x3DEC;
inline constexpr uint32_t ring_second = 0x3E6C;      // the second road's sideways offset
inline constexpr uint32_t ring_right = 0x3F6C;
inline constexpr uint32_t ring_surface = 0x3FEC;
inline constexpr uint32_t k_ring2 = 0x580;           // player 2's ring lies this much higher
inline constexpr uint16_t k_flag_passed = 0x0008;    // a whole segment lies behind the row
inline constexpr uint16_t k_flag_event = 0x0001;
inline constexpr uint16_t k_flag_fork_jump = 0x8001; // the row where a taken fork's road jumps
inline constexpr uint16_t k_flag_fork_end = 0x8002;  // the row before a taken fork's far end

// ---- the road shift's working words ----
inline constexpr RamWord shift_fraction{0x0114};     // f: the car's fraction of its row, x 128
inline constexpr RamWord shift_index{0x0116};        // i: the ring index of the car's row
inline constexpr RamWord height_block{0x0118};       // the block record road_height_at read
inline constexpr RamDword front_value{0x011A};
inline constexpr RamWord edge_left_gap{0x011C};
inline constexpr RamDword shift_amount{0x011E};
inline constexpr RamWord edge_right_gap{0x011E};
inline constexpr RamWord fix_before{0x0122};         // the curve-fix word before the front step
inline constexpr RamWord shift_behind{0x0124};       // minus the shift under the car
inline constexpr RamWord settle_factor{0x0128};
inline constexpr RamWord edge_inside{0x013C};        // 1: the car lies between the limits
inline constexpr RamDword shift_under_car32{0x1EF4};
inline constexpr RamWord shift_under_car{0x1EF6};    // its whole part: the road's shift at the car
inline constexpr RamDword shift_last{0x1EC2};        // as it stood last frame
inline constexpr RamDword scroll_rest{0x1EEE};       // cleared when the curve scroll is committed
inline constexpr RamDword shift_under_car32_2{0x1EFE};
inline constexpr RamDword shift_last2{0x1EC6};

// The road shift's records: where one player's words lie.
struct ShiftRecord {
  uint32_t curve_fix;      // word whose change corrects the curve scroll
  uint32_t ring_shift;
  uint32_t ring_flags;
  uint32_t curve_next_hi;  // at i: the high byte of the next row's curve word
  uint32_t fork_field;     // 32-bit
  uint32_t shift;          // shift under the car, 32-bit
  uint32_t shift_last;     // 32-bit
  uint32_t fork_word;
  uint32_t curve_scroll;
  uint32_t lateral;        // 32-bit
  uint32_t lateral_copy;   // 32-bit
  uint32_t lateral_word;
};
inline constexpr ShiftRecord shift1{0x020B, 0x3DEC, 0x3D6C, 0x3AEF, 0x020A, 0x1EF4,
                                    0x1EC2, 0x1E66, 0x01CE, 0x0204, 0x0200, 0x0206};
inline constexpr ShiftRecord shift2{0x02BE, 0x436C, 0x42EC, 0x406F, 0x02BD, 0x1EFE,
                                    0x1EC6, 0x1E68, 0x01D2, 0x02B7, 0x02B3, 0x02B9};

struct EdgeRecord {
  uint32_t shift_word;     // the shift under the car, whole part
  uint32_t ring_left, ring_right, ring_second, ring_shift;
  uint32_t lateral_high;   // the lateral copy's high word
  uint32_t edge_main, edge_slope;   // the two edge results
  uint32_t slope_a, slope_b;
  uint32_t fork_field;     // 32-bit
  uint32_t lateral, lateral_copy;   // 32-bit
  uint32_t shift;          // shift under the car, 32-bit
  uint32_t cleared_a, cleared_b;
};
inline constexpr EdgeRecord road_edge_rec1{0x1EF6, 0x3C6C, 0x3F6C, 0x3E6C, 0x3DEC, 0x0202, 0x0242, 0x0208,
                                           0x1EF8, 0x1EFA, 0x020A, 0x0204, 0x0200, 0x1EF4, 0x1EEE, 0x1EF0};
inline constexpr EdgeRecord road_edge_rec2{0x1F00, 0x41EC, 0x44EC, 0x43EC, 0x436C, 0x02B5, 0x02F5, 0x02BB,
                                           0x1F02, 0x1F04, 0x02BD, 0x02B7, 0x02B3, 0x1EFE, 0x1EEA, 0x1EEC};

// The segment walk's record; `view` picks the ring's own fork state.
struct SegmentRecord {
  uint32_t row, expanded_row;
  uint32_t fork_end, far_jump;
  uint32_t next_segment, car_segment;
  uint32_t ring_shift, ring_shift_copy;
  uint32_t lateral_copy, lateral_copy_high, lateral, lateral_word;
  uint32_t fork_field, fork_difference;
  uint32_t shift_last, shift_last_high;
  uint32_t fork_word, pending_jump;
  uint32_t handlers;       // the segment kinds' handler table (a USA cartridge address)
  uint32_t view;
};
inline constexpr SegmentRecord segment_rec1{0x0226, 0x023E, 0x1EDE, 0x1EE0, 0x1E5E, 0x1E60, 0x3DEC,
                                            0x3E2C, 0x0200, 0x0202, 0x0204, 0x0206, 0x020A, 0x020C,
                                            0x1EC2, 0x1EC4, 0x1E66, 0x1EE6, 0x82F374, 0};
inline constexpr SegmentRecord segment_rec2{0x02D9, 0x02F1, 0x1EE2, 0x1EE4, 0x1E62, 0x1E64, 0x436C,
                                            0x43AC, 0x02B3, 0x02B5, 0x02B7, 0x02B9, 0x02BD, 0x02BF,
                                            0x1EC6, 0x1EC8, 0x1E68, 0x1EE8, 0x82FB10, 1};

// ---- the upload slots of the roadside objects' drawings: six word arrays of 128
// slots (byte offsets 0-254), sent by the refresh work within its budget ----
inline constexpr uint32_t k_slot_size = 0xF433;
inline constexpr uint32_t k_slot_source = 0xF533;
inline constexpr uint32_t k_slot_vram = 0xF633;
inline constexpr uint32_t k_slot_bank = 0xF733;      // bit 15: a later slot sends the same drawing
inline constexpr uint32_t k_slot_colour_at = 0xF833;
inline constexpr uint32_t k_slot_colour = 0xF933;
inline constexpr uint16_t k_slot_duplicate = 0x8000;
inline constexpr RamWord oldest_slot{0x00FE};
inline constexpr RamWord next_slot{0x0100};

}  // namespace track_ram

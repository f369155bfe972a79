// Game-memory locations of the race's sprites (bank $7E unless written $7F:): the two
// sprite tables the refresh work sends to OAM, the fill offsets, the walk's scratch, the
// nearest object's drawing upload, the player's car block and the nitro flame words.
//
// The walk's scratch ($0114-$013C) is the race's shared direct page: the projection and
// the road shift use the same words earlier in the frame for their own values (their
// names are in coproc_ram.h and track_ram.h); the names here are the walk's.
#pragma once
#include <cstdint>

#include "game/coproc_ram.h"
#include "game/shared_ram.h"

namespace race_sprites_ram {
using namespace shared_ram;

// ---- the sprite tables: two of 544 bytes (128 low entries of X, Y, tile word, then the
// 32-byte high table), and the split race's second view's pair 1088 bytes on ----
inline constexpr uint32_t k_sprite_tables = 0x1576;
inline constexpr uint32_t k_sprite_table_bytes = 544;
inline constexpr uint32_t k_low_table_bytes = 512;
inline constexpr uint32_t k_view2_tables = 0x19B6;   // k_sprite_tables + 1088
inline constexpr uint32_t k_view2_bias = 1088;
inline constexpr uint32_t k_sprite_area_end = 0x1DF6;   // every sprite write stays below this
inline constexpr RamWord write_offset{0x0184};       // the next entry, relative to the table base
inline constexpr RamWord fill_start{0x0186};         // where this frame's walk starts, and ends
inline constexpr RamWord fill_start2{0x0188};        // the second view's
inline constexpr RamWord buffer_offset{0x018E};      // 0 or 544: the half being filled
using coproc_ram::projected_rows_x2;
inline constexpr RamWord sprite_priority_off{0x01C8};   // 0: cars and objects take priority $1000

// ---- the walk's scratch ----
inline constexpr RamWord slot{0x0114};               // 2k for projected row k
inline constexpr RamWord row_x4{0x0116};             // the track row being walked, x 4
inline constexpr RamWord length_x4{0x0118};
inline constexpr RamWord table_full{0x011A};         // the fill offset at which the low table is full
inline constexpr RamWord object_row_x4{0x011C};
inline constexpr RamWord object_kind2{0x011E};
inline constexpr RamWord x_factor{0x0120};
inline constexpr RamWord y_factor{0x0122};
inline constexpr RamWord descriptor{0x0124};         // the object's descriptor (bank $86)
inline constexpr RamWord object_attr{0x0126};
inline constexpr RamWord order_cursor{0x0128};       // byte offset + 2 into the order list
inline constexpr RamWord car_result{0x012A};         // the lateral result of the last car placed
inline constexpr RamWord walk_row{0x012C};
inline constexpr RamWord skip_at{0x012E};            // row x 4 at which the segment's skip applies
inline constexpr RamWord jump_at{0x0130};            // row x 4 at which the fork's jump applies
inline constexpr RamWord frame_dx{0x0132};           // the player's car frame's offsets
inline constexpr RamWord frame_dy{0x0134};
inline constexpr RamWord skip_x4{0x0136};
inline constexpr RamWord attr_add{0x013A};           // the object's attribute add
inline constexpr RamWord car_attr_add{0x013C};       // $1000 or 0 for the frame
inline constexpr uint16_t k_priority = 0x1000;

// ---- race-wide words the walk reads ----
inline constexpr uint32_t k_order_list = 0x1E6A;     // 20 car offsets, least distance first
inline constexpr uint32_t k_order_words = 20;
inline constexpr RamWord selected_item{0x014C};      // 2: the target marker is on
inline constexpr RamWord selected_item2{0x014E};     // the split race's second view's
inline constexpr uint16_t k_item_target = 2;

// ---- the nearest roadside object's drawing, sent by the refresh work ----
inline constexpr RamWord nearest_kind2{0x1DF6};
inline constexpr RamWord nearest_spare{0x1DF8};
inline constexpr RamWord nearest_source{0x1DFE};
inline constexpr RamWord nearest_vram{0x1E00};
inline constexpr RamWord nearest_count{0x1E02};
inline constexpr RamWord nearest_bank{0x1E04};
inline constexpr uint16_t k_bank_7f = 0x7F;

// ---- the player's car: the 6 bytes of its picture state's record, each frame ----
inline constexpr uint32_t k_car_block = 0x1E52;
inline constexpr uint32_t k_car_block_bytes = 6;

// ---- the nitro flames: frame, X and Y offsets and the frame the refresh work uploads,
// player 1's then player 2's word ----
inline constexpr RamWord flame_frame{0x1F18};
inline constexpr RamWord flame_frame2{0x1F1A};
inline constexpr RamWord flame_x{0x1F1C};
inline constexpr RamWord flame_x2{0x1F1E};
inline constexpr RamWord flame_y{0x1F20};
inline constexpr RamWord flame_y2{0x1F22};
inline constexpr RamWord flame_upload{0x1F24};
inline constexpr RamWord flame_upload2{0x1F26};
inline constexpr uint16_t k_no_flame = 0x8000;

// ---- bank $7F: the car view words of the graphics set ----
inline constexpr uint32_t k_car_views = k_unpack_buffer;   // 7 words, by view class

}  // namespace race_sprites_ram

// Game-memory locations the race's road projection reads and writes (player 1's view).
// The road ring, the shift under the car and the track setting belong to the track
// (game/track_ram.h); the player fields are named here as the projection reads them.
#pragma once
#include "game/shared_ram.h"

namespace coproc_ram {
using namespace shared_ram;

// Player 1's record and the road under the car.
inline constexpr RamByte player_fraction = player1.row_fraction();   // how far into its row the car is (1/256)
inline constexpr RamWord player_row = player1.row();
inline constexpr RamWord player_lateral_lo = player1.lateral_copy_lo();
inline constexpr RamWord player_lateral_hi = player1.lateral_copy_hi();
inline constexpr RamWord edge_slope = player1.edge_slope();
inline constexpr RamWord road_offset = player1.road_offset();
inline constexpr RamWord road2_offset{0x1EF2};       // second road's line offset

// Frame bookkeeping.
inline constexpr RamWord buffer_parity{0x00B4};      // which half of each double-buffered table is free
inline constexpr RamWord horizon_drift{0x0174};      // the horizon's sideways drift this frame
inline constexpr RamWord colour_ptr{0x0118};         // colour table being written, falls by 8 a band
inline constexpr RamWord camera_rise{0x011E};        // the camera's height change over the first row
inline constexpr RamWord projected_rows_x2{0x0190};  // projected rows x 2
inline constexpr RamWord row_counter{0x0164};        // first entry of the main road's band lines
inline constexpr RamWord row_counter2{0x0168};       // the second road's
inline constexpr RamWord colours_start{0x015C};      // first band's colours of the main road
inline constexpr RamWord colours_start2{0x0160};     // the second road's
inline constexpr RamWord line_offset{0x1E3E};        // the main road's line table offset (its bottom line)
inline constexpr RamWord line_offset2{0x1E40};       // the second road's
inline constexpr RamWord window_table{0x1E4E};       // the window table of this frame
inline constexpr RamWord colour_cycle{0x00EA};       // colour cycle pointer, steps 17 a frame

// Window and colour-maths settings of the frame ($01B6-$01BB).
inline constexpr RamWord window_settings_a{0x01B6};
inline constexpr RamWord window_settings_b{0x01B8};
inline constexpr RamWord window_settings_c{0x01BA};
inline constexpr RamByte window_colour_1{0x4E55};
inline constexpr RamByte window_colour_2{0x4E57};
inline constexpr RamByte window_colour_3{0x4E59};

// Projected rows: word arrays, entry k at +2k (k = 1 the first row ahead of the car).
inline constexpr uint32_t rows_x = 0x34EC;         // road x
inline constexpr uint32_t rows2_x = 0x356C;        // second road x
inline constexpr uint32_t rows_sx = 0x35EC;        // screen x
inline constexpr uint32_t rows2_sx = 0x366C;
inline constexpr uint32_t rows_y = 0x36EC;         // road y
inline constexpr uint32_t rows2_y = 0x376C;
inline constexpr uint32_t rows_sy = 0x37EC;        // screen line
inline constexpr uint32_t rows2_sy = 0x386C;
inline constexpr uint32_t rows_z = 0x38EC;         // scale
inline constexpr uint32_t rows_step = 0x39EC;      // step

// Line tables (each line: horizontal scroll, then vertical), band lines and colours.
inline constexpr uint32_t line_table = 0x0796;
inline constexpr uint32_t line_table2 = 0x0E56;
inline constexpr uint32_t band_lines = 0x4CFE;     // bytes of screen lines, 0 ends
inline constexpr uint32_t band_lines2 = 0x4D4A;
inline constexpr uint32_t colour_rows = 0x6A33;    // the track's colour rows; +256 the near colours

// Window tables: 216 lines of 4 bytes (window 1 left, right, window 2 left, right).
inline constexpr uint16_t window_table_a = 0x2E2C;
inline constexpr uint16_t window_table_b = 0x318C;
}  // namespace coproc_ram

// What the title and intro renderers read of game memory (bank $7E unless written $7F:):
// the mode-7 matrix and the sequences' working words, the per-line tables the game
// builds for the console's raster channels, the sky gradient, the sprite table and the
// intro's colour buffer.
#pragma once
#include "game/shared_ram.h"
#include "game/title_ram.h"

namespace title_intro_ram {
using namespace shared_ram;

// The words the game's sequences own (game/title_ram.h), under the names the drawing
// reads them by.
// The mode-7 matrix, signed 8.8.
inline constexpr RamWord m7_a{title_ram::matrix_a.index};
inline constexpr RamWord m7_b{title_ram::matrix_b.index};
inline constexpr RamWord m7_c{title_ram::matrix_c.index};
inline constexpr RamWord m7_d{title_ram::matrix_d.index};

inline constexpr RamWord window_buffer{title_ram::pos_x.index};   // intro: which of the two window table pairs is shown
inline constexpr RamByte zoom_centre_line{0x013B};   // intro phases 0 and 4
inline constexpr RamByte zoom_centre_column{0x013D};
inline constexpr RamWord intro_phase{title_ram::intro_phase.index};
inline constexpr RamWord sequence_counter{title_ram::frame_count.index};   // the sequences' own refresh count
inline constexpr RamWord sub_phase{title_ram::sub_phase.index};
inline constexpr RamWord zoom_step{title_ram::zoom_inverse.index};   // intro: the zoom picture's step per pixel, 8.8
inline constexpr RamWord title_track{title_ram::title_track.index};

// The per-line tables. The title's scroll lists; the intro's window tables, two pairs
// ($0D00/$0D40 and 256 bytes on) of which the word at $0136 picks one.
inline constexpr uint32_t k_m7_vofs_list = 0x0D00;
inline constexpr uint32_t k_m7_hofs_list = 0x0D20;
inline constexpr uint32_t k_window_1_list = 0x0D00;
inline constexpr uint32_t k_window_2_list = 0x0D40;
inline constexpr uint16_t k_window_second_pair = 0x0100;

// The title's sky: a two-entry list of pointers at $2C00 into per-line colour records.
inline constexpr uint32_t k_sky_list = 0x2C00;

// The sprite table as the console's object memory holds it, and its high table.
inline constexpr uint32_t k_oam_low = 0x0900;
inline constexpr uint32_t k_oam_high = 0x0B00;

// The intro's 256 colours, a word each, as the game sends them.
inline constexpr uint32_t k_colour_buffer = 0x0500;
// The intro's text map: 32 x 32 entries, 64 bytes a row.
inline constexpr uint32_t k_text_map = k_unpack_buffer;

}  // namespace title_intro_ram

// What the title and intro renderers read of game memory (bank $7E unless written $7F:):
// the mode-7 matrix and the sequences' working words, the per-line tables the game
// builds for the console's raster channels, the sky gradient, the sprite table and the
// intro's colour buffer.
#pragma once
#include "game/shared_ram.h"

namespace title_intro_ram {
using namespace shared_ram;

// The mode-7 matrix, signed 8.8.
inline constexpr RamWord m7_a{0x0114};
inline constexpr RamWord m7_b{0x0116};
inline constexpr RamWord m7_c{0x0118};
inline constexpr RamWord m7_d{0x011A};

inline constexpr RamWord window_buffer{0x0136};   // intro: which of the two window table pairs is shown
inline constexpr RamByte zoom_centre_line{0x013B};   // intro phases 0 and 4
inline constexpr RamByte zoom_centre_column{0x013D};
inline constexpr RamWord intro_phase{0x013E};
inline constexpr RamWord sequence_counter{0x0140};   // the sequences' own refresh count
inline constexpr RamWord sub_phase{0x0142};
inline constexpr RamWord zoom_step{0x017A};       // intro: the zoom picture's step per pixel, 8.8
inline constexpr RamWord title_track{0x1536};     // the track the title is shown for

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

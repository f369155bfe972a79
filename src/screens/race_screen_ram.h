// What the race renderer reads of game memory (bank $7E): the refresh work's copies of
// the frame it took (band list, colour streams, window table, scroll lists), the race's
// brightness and the frame's window and colour-maths settings. The locations the game
// areas own keep their names there; this header gives the drawing's names to them.
#pragma once
#include "game/coproc_ram.h"
#include "game/race_frame_ram.h"
#include "game/shared_ram.h"
#include "game/track_ram.h"

namespace race_screen_ram {

inline constexpr RamWord brightness{shared_ram::race_fade.at + 4};   // the race fade: high byte the display's
inline constexpr RamWord frame_flags{shared_ram::race_frame_flags.index};        // bit 0: a frame waits
inline constexpr RamWord buffer_parity{coproc_ram::buffer_parity.index};
inline constexpr RamWord band_index{race_frame_ram::band_start_shown.index};
inline constexpr uint32_t band_lines = race_frame_ram::merged_lines;
inline constexpr uint32_t band_masks = race_frame_ram::merged_masks;
inline constexpr uint32_t mode_heads = race_frame_ram::mode_heads;   // $047E, or two on when $00B4 is 0
inline constexpr RamWord bg1_band_colours{race_frame_ram::stream1_shown.index};   // BG1's palette 2
inline constexpr RamWord bg2_band_colours{race_frame_ram::stream3_shown.index};   // BG2's palette 3
inline constexpr RamWord colour_above{track_ram::colour_above.index};
// The scroll lists the refresh work hands to its raster channels when it takes a frame.
inline constexpr RamWord bg1_list{race_frame_ram::bg1_list_taken.index};
inline constexpr RamWord bg2_list{race_frame_ram::bg2_list_taken.index};
// The frame's window and colour-maths settings, as the refresh work copied them.
inline constexpr RamByte window_select{0x01B0};
inline constexpr RamByte window_mask{0x01B1};
inline constexpr RamByte colour_maths{0x01B2};
// The window table: the header the race load copied, and the word the refresh work
// points at this frame's table.
inline constexpr uint32_t window_header = 0x4CCC;
inline constexpr RamWord window_first{0x4CD0};
inline constexpr RamWord window_second{0x4CD3};
// The sprite table's high bits start 512 bytes into the table.
inline constexpr uint32_t k_oam_high = 512;

}  // namespace race_screen_ram

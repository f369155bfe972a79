// Game-memory locations of the race frame's hand-over to the refresh work: the scroll
// lists of the two road layers, the raster band list and the words the refresh work takes
// when a frame is ready (player 1's view unless said otherwise).
#pragma once
#include "game/shared_ram.h"

namespace race_frame_ram {
using namespace shared_ram;

// Scroll lists. While a list is built its word holds the list's end; afterwards its start.
inline constexpr RamWord bg1_list{0x00D0};
inline constexpr RamWord bg2_list{0x00D2};
// The double-buffered words in pairs: the half this frame writes, then the half the
// refresh work shows. The two words of each pair trade places every frame.
inline constexpr RamWord backdrop_offset{0x00E0};          // this frame's half of the backdrop words
inline constexpr RamWord backdrop_offset_shown{0x00E2};    // the half the refresh work writes
inline constexpr RamWord bg1_list_end{0x1E2E};             // where this frame's BG1 list ends
inline constexpr RamWord bg1_list_end_shown{0x1E30};
inline constexpr RamWord bg2_list_end{0x1E32};
inline constexpr RamWord bg2_list_end_shown{0x1E34};
inline constexpr uint32_t bg1_backdrop = 0x1536;           // backdrop band: horizontal, then vertical word
inline constexpr uint32_t bg2_backdrop = 0x1556;
inline constexpr RamWord camera_height = player1.camera_height();

// Where each half's lists are built: each list takes at most 24 bytes below its end and
// the end word, and lies in the top of low memory, which the layers' line lists can
// address through bank $83's mirror.
inline constexpr uint16_t k_bg1_list_end[2] = {0x1F58, 0x1F74};  // by $00B4: clear, set
inline constexpr uint16_t k_bg2_list_end[2] = {0x1F90, 0x1FAC};
inline constexpr uint16_t k_backdrop_half[2] = {0, 4};

// Taken by the refresh work when a frame is ready.
inline constexpr RamWord bg1_list_taken{0x1E46};
inline constexpr RamWord bg2_list_taken{0x1E48};
inline constexpr RamWord stream1_taken{0x016C};            // the road colour streams' first bands
inline constexpr RamWord stream3_taken{0x0170};
inline constexpr RamWord backdrop_offset_taken{0x01DC};
// The refresh work's own copies, used between two hand-overs.
inline constexpr RamWord stream1_shown{0x00C8};
inline constexpr RamWord stream3_shown{0x00CC};
inline constexpr RamWord band_start_shown{0x00BE};

// ---- the refresh work of the one-player race ----
inline constexpr RamWord race_upload_budget{0x00FC};       // bytes this refresh may still send (signed)
inline constexpr uint16_t k_race_budget = 0x0E00;
inline constexpr RamWord band_current{0x00BC};             // index of the band the line interrupt waits for
inline constexpr RamWord band_line_less4{0x002E};          // the first band's line - 4
inline constexpr RamWord clock_counter{0x0060};            // 3, 2, 1: refreshes to the clock's next odd step
inline constexpr RamWord colour7{0x00A0};
inline constexpr uint16_t k_race_started = 0x0008;          // in player 1's flags ($0244): the clock runs                  // the HUD's colour 7 this race

// The window table header the window channel reads (copied from the cartridge at the
// load): the two window sources of the frame shown.
inline constexpr uint32_t k_window_header = 0x4CCC;
inline constexpr RamWord window_source1{0x4CD0};
inline constexpr RamWord window_source2{0x4CD3};
inline constexpr uint16_t k_window_second = 432;           // the second window's lines follow the first's

// The frame's values the refresh work takes: the horizon and the curve, and the window
// settings of the frame, each with the copy the refresh work shows.
inline constexpr uint32_t k_horizon_taken = 0x0174;        // 4 bytes
inline constexpr uint32_t k_horizon_shown = 0x00EC;
inline constexpr uint32_t k_curve_taken = 0x017C;          // 4 bytes
inline constexpr uint32_t k_curve_shown = 0x00F4;
inline constexpr RamWord curve_shown{0x01CC};              // the curve swept by the frame shown
inline constexpr uint32_t k_window_settings_shown = 0x01B0;   // 6 bytes, from $01B6
inline constexpr RamWord window_settings_c_shown{0x01B4};

// The frame's own uploads: a queued block (the nearest object's drawing), the player
// car's drawing named by graphics key, count and offset, and the nitro flame's frame.
inline constexpr RamWord queued_source{0x1DFE};
inline constexpr RamWord queued_vram{0x1E00};
inline constexpr RamWord queued_count{0x1E02};
inline constexpr RamByte queued_bank{0x1E04};
inline constexpr RamWord car_drawing_key{0x1E52};
inline constexpr RamWord car_drawing_count{0x1E54};
inline constexpr RamWord car_drawing_offset{0x1E56};
inline constexpr RamWord flame_frame_drawn{0x1F24};        // negative: no flame this frame

// Sent every refresh: the sprite table of the frame shown, the car's colours, the
// track's colours.
inline constexpr uint32_t k_sprite_table_odd = 0x1576;     // shown while $00B4 is set
inline constexpr uint32_t k_sprite_table_even = 0x1796;
inline constexpr uint32_t k_sprite_table_bytes = 544;
inline constexpr uint16_t k_car_colours_own = 0x2140;      // the car's colour buffer in bank $7E
inline constexpr uint32_t k_track_colours = 0x6A35;        // 127 colours from colour 113
inline constexpr RamWord track_colour0{0x6A33};

// The horizon's scroll: a 24-bit accumulator whose upper two bytes are the scroll word.
inline constexpr RamWord horizon_scroll_low{0x00D4};
inline constexpr RamByte horizon_scroll_high{0x00D6};
inline constexpr RamWord horizon_scroll{0x00D5};
inline constexpr RamWord horizon_lean{0x1F32};             // negative: BG1's horizon lags behind

// The road stripes: five blocks of eight entries, each entry one word written four times.
inline constexpr uint32_t k_stripe_blocks = 0x2000;

// Raster bands, per view.
inline constexpr RamWord band_start{0x00C0};               // view 1's merged list start
inline constexpr RamWord band_start2{0x00C6};              // view 2's
inline constexpr uint32_t mode_heads = 0x047E;             // view 1's screen-mode bytes ($0482 view 2)
inline constexpr uint32_t merged_lines = 0x0486;           // view 1's band lines ($050E view 2)
inline constexpr uint32_t merged_masks = 0x0596;           // view 1's stream masks ($061E view 2)

// The split race's second view keeps the same words and lists further on.
inline constexpr RamWord view2_row_counter{0x0166};        // its main road's first band line
inline constexpr RamWord view2_row_counter2{0x016A};       // its second road's
inline constexpr uint32_t view2_band_lines = 0x4D96;
inline constexpr uint32_t view2_band_lines2 = 0x4DE2;
inline constexpr RamWord view2_buffer_parity{0x00B6};
inline constexpr uint32_t view2_mode_heads = 0x0482;
inline constexpr uint32_t view2_merged_lines = 0x050E;
inline constexpr uint32_t view2_merged_masks = 0x061E;
}  // namespace race_frame_ram

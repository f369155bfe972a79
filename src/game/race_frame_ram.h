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

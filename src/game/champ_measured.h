// The two-task screens' split set-up values that the cartridge does not state: shared by
// the game and the test-cartridge builder.
#pragma once
#include <cstdint>

namespace champ_measured {

inline constexpr uint32_t k_layout_bytes = 44;          // a split layout: $0196..$01C1 of a half
// Each half's sprite table in bank $81: the low table, its wide part $200 on.
inline constexpr uint16_t k_half_sprites[2] = {0x0900, 0x1400};
inline constexpr uint16_t k_half_ring[2] = {0x0000, 0x0100};   // each half's upload ring
inline constexpr uint16_t k_split_line = 108;            // the raster interrupt's line and column
inline constexpr uint16_t k_split_column = 16;
inline constexpr uint8_t k_split_interrupts = 0xB1;      // refresh, line interrupt, pad reading

// The menus' pacing: passes between refresh waits, acc = acc + N, count = acc / D.
struct Pacing {
  uint16_t n, d, acc_start;
};
inline constexpr Pacing k_pacing[2] = {{162, 53, 3}, {104, 31, 11}};
inline constexpr uint16_t k_first_passes = 3;

// The name entry's letter grid: a byte a cell; cells 29 and 30 delete, 31 and 32 end.
inline constexpr uint32_t k_name_grid = 0x81C16C;
inline constexpr uint32_t k_grid_cells = 33;
inline constexpr uint32_t k_grid_delete = 29;
inline constexpr uint32_t k_grid_end = 31;
inline constexpr uint32_t k_name_letters = 13;
inline constexpr uint8_t k_name_cursor = '_';

inline constexpr uint8_t k_sound_click = 17, k_sound_error = 18, k_sound_confirm = 19;

}  // namespace champ_measured

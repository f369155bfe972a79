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

}  // namespace champ_measured

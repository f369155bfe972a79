// The locations the refresh interrupt's handlers work on (bank $7E).
#pragma once
#include "game/shared_ram.h"

namespace nmi_ram {
using namespace shared_ram;

// Shadows the handlers upload, in the console's bank $81 mirror of low memory.
inline constexpr uint32_t k_colour_shadow = 0x810500;
inline constexpr uint32_t k_colour_shadow_2 = 0x810700;   // the second half's on two-task screens
inline constexpr uint32_t k_sprite_shadow = 0x810900;

// The pre-race screen's animation and raster line lists.
inline constexpr RamWord bar_position{0x0114};    // P
inline constexpr RamWord bar_done{0x0116};        // F
inline constexpr RamWord bar_glow{0x011A};
inline constexpr RamWord shutter_left{0x017A};    // S
inline constexpr uint32_t k_list_bg2_vofs = 0x1B00;
inline constexpr uint32_t k_list_mode = 0x0D00;
inline constexpr uint32_t k_list_bg2_hofs = 0x0D14;
inline constexpr uint32_t k_list_masks = 0x0D28;

// Two-task screens: each half keeps the same variables in its own block, the first at
// $0100 + n and the second at $0200 + n.
struct TaskHalf {
  uint32_t base;
  RamWord held() const { return RamWord{base + 0x0C}; }
  RamWord pressed() const { return RamWord{base + 0x0E}; }
  RamByte parity() const { return RamByte{base + 0x90}; }
  RamByte parity_hi() const { return RamByte{base + 0x91}; }
  RamWord ring_write() const { return RamWord{base + 0x8C}; }
  RamWord ring_read() const { return RamWord{base + 0x8E}; }
  Fade fade() const { return Fade{base + 0x96}; }
  RamWord sprite_shadow() const { return RamWord{base + 0x6E}; }   // offset in bank $81
  RamByte wait_flags() const { return RamByte{base + 0x76}; }      // bit 4 waiting, bit 3 released
  RamWord frame_hook() const { return RamWord{base + 0xEC}; }
  // The pending unpacked block (video/decompress_ram.h's upload slot).
  RamWord slot_count() const { return RamWord{base + 0x64}; }
  RamWord slot_source() const { return RamWord{base + 0x66}; }
  RamWord slot_bank() const { return RamWord{base + 0x68}; }
  RamWord slot_vram() const { return RamWord{base + 0x6A}; }
};
inline constexpr TaskHalf first_half{0x0100};
inline constexpr TaskHalf second_half{0x0200};
}  // namespace nmi_ram

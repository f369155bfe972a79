// The pads as the game keeps them (bank $7E): for each pad the buttons held at the
// last read and the buttons pressed since, which stay marked until the game clears them.
#pragma once
#include "host/game_memory.h"

namespace pads_ram {
struct PadSlot {
  RamWord held;
  RamWord pressed;
};
inline constexpr PadSlot pad1{RamWord{0x000C}, RamWord{0x000E}};
inline constexpr PadSlot pad2{RamWord{0x0010}, RamWord{0x0012}};
inline constexpr PadSlot pad3{RamWord{0x0014}, RamWord{0x0016}};
inline constexpr PadSlot pad4{RamWord{0x0018}, RamWord{0x001A}};
// The multitap's fifth position: never a pad here, so it always reads as absent.
inline constexpr PadSlot pad5{RamWord{0x001C}, RamWord{0x001E}};

// The multitap pair just read, with bit 0 set for an absent pad.
inline constexpr RamWord tap_first{0x0020};
inline constexpr RamWord tap_second{0x0022};

// A standard pad reports 0 in bits 0 to 3; anything else is no pad at all.
inline constexpr uint16_t k_not_a_pad_bits = 0x000F;
inline constexpr uint16_t k_absent = 0x0001;
}  // namespace pads_ram

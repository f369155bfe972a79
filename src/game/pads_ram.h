// What the pads' reader knows of a pad word (the pads themselves, as the game keeps
// them, are in game/shared_ram.h).
#pragma once
#include "game/shared_ram.h"

namespace pads_ram {
using namespace shared_ram;

// A standard pad reports 0 in bits 0 to 3; anything else is no pad at all.
inline constexpr uint16_t k_not_a_pad_bits = 0x000F;
inline constexpr uint16_t k_absent = 0x0001;
}  // namespace pads_ram

// Game-memory locations of the menu screens' refresh work (bank $7E).
#pragma once
#include "game/shared_ram.h"

namespace menus_ram {
using namespace shared_ram;

inline constexpr RamWord pads_present{0x0156};     // a bit a pad present
inline constexpr RamWord pads_count{0x0158};       // how many
inline constexpr RamWord blink_refreshes{0x0164};  // counts refreshes
inline constexpr RamWord blink_steps{0x0166};      // one more every 8 refreshes
inline constexpr RamWord refresh_on{0x018E};       // non-zero while the screen's refresh work runs
}  // namespace menus_ram

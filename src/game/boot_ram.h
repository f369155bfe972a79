// Game-memory locations that the whole game shares, whatever screen runs.
#pragma once
#include "host/game_memory.h"

namespace boot_ram {
inline constexpr RamWord game_frame_counter{0x0024};  // raised by the game's refresh handlers
inline constexpr RamByte race_flags{0x0026};          // bit 4: the race is paused
inline constexpr RamWord game_mode{0x03DC};
}  // namespace boot_ram

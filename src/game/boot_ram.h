// Game-memory locations of the boot and the top-level flow's own work (bank $7E). The
// words the whole game shares (the persistent block, the championship records, the
// mode word) are in game/shared_ram.h.
#pragma once
#include <cstdint>

#include "game/shared_ram.h"

namespace boot_ram {
using namespace shared_ram;

inline constexpr RamWord scratch_word{0x0114};        // sums and counters of the moment

// Each screen reuses these for its own purposes; they are cleared between screens.
inline constexpr uint32_t k_dp_scratch = scratch_word.index;
inline constexpr uint32_t k_dp_scratch_size = 128;
inline constexpr uint32_t k_screen_work = 0x0D00;
inline constexpr uint32_t k_screen_work_size = 256;

inline constexpr uint32_t k_standings = k_screen_work;   // car numbers, best first (words)
inline constexpr RamByte results_kind{0x1B38};    // $FF: the last screen of a VS series
}  // namespace boot_ram

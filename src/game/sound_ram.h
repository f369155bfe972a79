// The sound area's own locations: the menus' effect queue, the race's engine sound and
// the loader's work area (bank $7E unless written $7F:). The sound block the game sends
// from is in game/shared_ram.h.
#pragma once
#include "game/shared_ram.h"

namespace sound_ram {
using namespace shared_ram;


// The current screen's effect requests, one byte each (the menus use 17 click, 18
// error, 19 confirm).
inline constexpr RamByte menu_request{0x01FB};
inline constexpr uint32_t k_request_places[4] = {0x01FB, 0x01FC, 0x02FB, 0x02FC};
inline constexpr uint32_t k_effect_queue = 0x1B30;   // 8 effect numbers
inline constexpr RamWord effect_queue_write{0x1B24};
inline constexpr RamWord effect_queue_read{0x1B26};

// The race's engine sound.
inline constexpr RamWord engine_pitch_word{0x4E2D};
inline constexpr RamByte engine_volume{0x4E35};
inline constexpr RamByte engine_volume_hi{0x4E36};

// The loader's work area: the unpacked upload list, and the sample directory it builds.
inline constexpr uint32_t k_work = k_unpack_buffer;
inline constexpr RamWord directory_count{k_work};
inline constexpr RamWord directory_address{k_work + 2};
}  // namespace sound_ram

// The video upload helpers' own scratch, where the console kept it (the upload queue
// is in game/shared_ram.h).
#pragma once
#include "game/shared_ram.h"

namespace video_ram {
using namespace shared_ram;

inline constexpr RamWord fixed_upload_bank{0x0114};   // bank of the last fixed upload ($7F)
inline constexpr RamWord track_tile_offset{0x0116};   // offset argument of the last track-tile upload
inline constexpr RamWord intro_upload_steps{0x013E};  // one more per step of the intro picture upload
}  // namespace video_ram

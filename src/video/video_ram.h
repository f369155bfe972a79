// The game's own bookkeeping for its video uploads, where the console kept it.
#pragma once
#include "host/game_memory.h"

namespace video_ram {
// The upload queue: 32 entries in four parallel word arrays, indexed by a byte offset
// that steps by 2 and wraps with $3F. Equal indices mean empty, so a queue holding 32
// entries reads as empty.
inline constexpr RamWord queue_write{0x0028};    // pushing also clears its high byte ($0029)
inline constexpr RamWord queue_read{0x002A};
inline constexpr RamWord upload_budget{0x002C};  // bytes the refresh interrupt may still send
inline constexpr uint32_t k_queue_count = 0x1900;
inline constexpr uint32_t k_queue_source = 0x1940;
inline constexpr uint32_t k_queue_bank = 0x1980;   // low byte used
inline constexpr uint32_t k_queue_vram = 0x19C0;
inline RamWord queue_count(uint32_t i) { return RamWord{k_queue_count + i}; }
inline RamWord queue_source(uint32_t i) { return RamWord{k_queue_source + i}; }
inline RamWord queue_bank(uint32_t i) { return RamWord{k_queue_bank + i}; }
inline RamWord queue_vram(uint32_t i) { return RamWord{k_queue_vram + i}; }

inline constexpr RamWord fixed_upload_bank{0x0114};   // bank of the last fixed upload ($7F)
inline constexpr RamWord track_tile_offset{0x0116};   // offset argument of the last track-tile upload
inline constexpr RamWord intro_upload_steps{0x013E};  // one more per step of the intro picture upload
}  // namespace video_ram

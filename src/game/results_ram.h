// Game-memory locations of the standings, the results screen and the ticker (bank $7E
// unless written $7F:). Below $2000 these are the screens' own uses of locations other
// screens use otherwise.
#pragma once
#include <cstdint>

#include "game/boot_ram.h"
#include "game/shared_ram.h"

namespace results_ram {
using namespace shared_ram;

// ---- the standings ----
using boot_ram::k_standings;                              // car numbers, best first (words)
inline constexpr RamWord scan_bytes{0x0166};             // bytes of the points table to scan (40)
inline constexpr RamWord points_sought{0x0168};          // the points value being looked for
inline constexpr uint32_t k_taken = 0x17FBC;             // $7F:7FBC: a word a car, non-zero once listed
inline RamWord car_points(uint32_t car) { return RamWord{k_system_points + 2 * car}; }
inline RamWord car_taken(uint32_t car) { return RamWord{k_taken + 2 * car}; }

// ---- the results text ----
inline constexpr uint32_t k_names = 0x17918;             // $7F:7918: 20 names of 16 bytes, zero-ended
inline constexpr uint32_t k_name_bytes = 16;
inline constexpr uint32_t k_text = 0x17D00;              // $7F:7D00: the composed text
inline constexpr uint32_t k_text_end = k_taken;          // the text may fill the room up to the marks
inline constexpr RamWord text_write{0x0158};             // index into the text
inline constexpr RamWord text_line_column{0x0160};       // column of the line being written
inline constexpr uint8_t k_line_end = 0x80;
inline constexpr uint8_t k_text_stop = 0xFF;
using boot_ram::results_kind;                             // $FF: the last screen of a VS series
inline constexpr RamWord results_kind_word{results_kind.index - 1};   // its bit 15 is that byte's bit 7
inline uint32_t name_slot(uint32_t car) { return k_names + k_name_bytes * car; }

// ---- the ticker, each half in its own block ($0100 or $0200) ----
struct TickerHalf {
  uint32_t base;
  RamWord phase() const { return RamWord{base + 0x46}; }         // refreshes left of the phase
  RamWord awards_left() const { return RamWord{base + 0x48}; }   // award bits not shown yet
  RamWord message() const { return RamWord{base + 0x4A}; }       // award bit x 2 being shown
  RamWord message_time() const { return RamWord{base + 0x4C}; }  // refreshes left of the message
  RamWord text() const { return RamWord{base + 0x4E}; }          // the text shown (bank $81)
  RamWord stage() const { return RamWord{base + 0x50}; }         // 0 scene, 1 awards, 2 fading, 3 dark
  RamWord view_x() const { return RamWord{base + 0x32}; }        // the plane's view: position and angle
  RamWord view_y() const { return RamWord{base + 0x34}; }
  RamWord view_angle() const { return RamWord{base + 0x36}; }
  RamWord view_scale() const { return RamWord{base + 0x38}; }
  RamByte flags() const { return RamByte{base + 0x76}; }         // bit 5: this player takes no part
};
inline constexpr TickerHalf ticker_first{0x0100};
inline constexpr TickerHalf ticker_second{0x0200};
inline constexpr uint8_t k_half_absent = 0x20;
inline constexpr uint16_t k_stage_scene = 0, k_stage_awards = 1, k_stage_fading = 2, k_stage_dark = 3;

}  // namespace results_ram

// Game-memory locations of the password screens (bank $7E): the bit buffer, the typed and
// shown password, and the entry screen's cursor (the menus' cursor frame words, which the
// entry screen aims at its letter grid).
#pragma once
#include <cstdint>

#include "game/menus_ram.h"
#include "game/shared_ram.h"
#include "game/text_ram.h"

namespace password_ram {
using namespace shared_ram;

// The bit buffer: 256 bits, $0DAC the most significant word, $0DCA the least; bits go
// in and come out at the bottom.
inline constexpr uint32_t k_bits_top = 0x0DAC;
inline constexpr uint32_t k_bits_bottom = 0x0DCA;
inline constexpr uint32_t k_bits_words = 16;
inline constexpr RamWord bits_pushed{0x0184};
inline constexpr RamWord check_sum{0x0192};
inline constexpr RamWord scratch_148{0x0148};      // cleared by every pack and decode

// The password: typed or encoded at $0D40, zero-ended; shown at $0D60 with a blank after
// every fourth letter.
inline constexpr uint32_t k_text = 0x0D40;
inline constexpr uint32_t k_text_bytes = 32;
inline constexpr uint32_t k_shown = 0x0D60;
inline constexpr uint32_t k_shown_bytes = 32;
inline constexpr uint32_t k_shown_bus = 0x7E0000 | k_shown;   // as the text printers read it
inline constexpr RamWord typed_count{0x0180};
inline constexpr uint16_t k_typed_max = 21;

// The entry cursor: its target X and Y, the positions reached, its width; the screen's mark
// (which also selects the large font).
inline constexpr const RamWord& cursor_x_target = menus_ram::frame_offset_target;
inline constexpr const RamWord& cursor_y_target = menus_ram::frame_y_target;
inline constexpr const RamWord& cursor_x = menus_ram::frame_offset;
inline constexpr const RamWord& cursor_y = menus_ram::frame_y;
inline constexpr const RamWord& cursor_width = menus_ram::frame_width_target;
inline constexpr const RamWord& screen_up = text_ram::large_font;

}  // namespace password_ram

// Game-memory locations of the one-player race's HUD: the tile words the game frame
// computes (race_hud_digits) for the refresh work to write (race_hud_draw), and what
// they are computed from (bank $7E).
#pragma once
#include "game/shared_ram.h"

namespace hud_ram {
using namespace shared_ram;

// Shown raw in the HUD's corner; while not negative, the track number of the track
// select, which the large number then shows in place of the speed.
inline constexpr RamWord track_select_number{0x1E94};
inline constexpr uint16_t k_no_track_select = 0x8000;

// The large four-digit number: each digit's upper and lower tile word.
inline constexpr RamWord big_thousands_upper{0x1E96};
inline constexpr RamWord big_thousands_lower{0x1E98};
inline constexpr RamWord big_hundreds_upper{0x0042};
inline constexpr RamWord big_hundreds_lower{0x0044};
inline constexpr RamWord big_tens_upper{0x0046};
inline constexpr RamWord big_tens_lower{0x0048};
inline constexpr RamWord big_units_upper{0x004A};
inline constexpr RamWord big_units_lower{0x004C};

inline constexpr RamWord energy_halves{0x003E};      // the energy bar in half cells
inline constexpr RamWord place_tens{0x0064};         // the place's two digit words
inline constexpr RamWord place_units{0x0066};
inline constexpr uint32_t k_column_words = 0x006C;   // five words drawn downward
inline constexpr uint32_t k_marker_drawing = 0x0080; // tile 348's drawing, 8 words
inline constexpr uint32_t k_corner_words = 0x00A4;   // two rows of two words

// The gauge: negative, an item without a count whose gauge is picked by the high byte;
// otherwise that byte is the selected item's count.
inline constexpr RamWord gauge_word{0x025B};
inline constexpr RamByte gauge_count{0x025C};

inline constexpr RamWord player1_speed = player1.speed_word();   // $0210, signed
inline constexpr RamByte speed_in_kph{0x03A7};       // player 1's speed unit: non-zero kph
inline constexpr RamWord player1_place{0x1ED2};      // the place last shown (1 leads)
}  // namespace hud_ram

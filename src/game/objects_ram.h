// Game-memory locations of the track objects, the computer cars and the steering aid
// (bank $7E). The race's direct-page scratch ($0114-$012C) is shared with the road
// shift and the projection: the names here are the object walk's and the aid's.
#pragma once
#include <cstdint>

#include "game/shared_ram.h"

namespace objects_ram {
using namespace shared_ram;

// ---- race-wide words ----
inline constexpr RamWord countdown{0x1ECE};          // non-zero: the race is held
inline constexpr RamWord controls{0x1E9C};           // player 1's control bits this frame
inline constexpr uint16_t k_accelerate = 0x0001;
inline constexpr uint16_t k_steer_left = 0x0004;
inline constexpr uint16_t k_steer_right = 0x0008;
inline constexpr RamWord damage_factor{0x1F30};      // damage per hit
inline constexpr RamWord race_switches{0x1F31};      // negative: no fuel, damage or zones
inline constexpr RamWord sound_volume{0x1EBE};
inline constexpr RamWord money_offset{0x1ECC};       // the player's money, from $038E
inline constexpr uint32_t k_money = 0x038E;
inline constexpr RamWord table_offset{0x1EBA};       // the player's entry in the car table
inline constexpr RamWord ring_at{0x1EBC};            // the ring index of the player's row
inline constexpr RamWord fork_copy{0x1F2C};          // the frame's copy of the fork word
inline constexpr RamWord fork_word2{0x1E68};         // player 2's fork word

// The VS race's third and fourth players' records.
inline constexpr uint32_t k_player3_record = 0x0262;
inline constexpr uint32_t k_player4_record = 0x0315;

// ---- the object walk's scratch ----
inline constexpr RamWord no_hits{0x0120};            // negative during a spin: solids pass through
inline constexpr RamWord object_row{0x011A};         // the row's byte offset in the rows table
inline constexpr RamWord object_x{0x0128};           // the object's lateral position
inline constexpr RamWord object_height{0x012A};
inline constexpr RamWord car_height{0x012C};         // the car's, from its table entry

// ---- the steering aid's scratch (the aid runs before the walk: $011A is the walk's
// row offset there) ----
inline constexpr RamWord aid_left{0x0114};
inline constexpr RamWord aid_right{0x0116};
inline constexpr RamWord aid_left2{0x0118};
inline constexpr RamWord aid_right2{0x011A};
inline constexpr RamWord aid_aim{0x011C};
inline constexpr RamWord aid_shift{0x011E};

// ---- the values the objects write ----
inline constexpr uint16_t k_prize_colours = 0x801E;  // the car's colours from the cartridge's block
inline constexpr uint32_t k_fuel_full = 0x0028FFFF;
inline constexpr uint16_t k_prize_0248 = 0x0300;
inline constexpr uint8_t k_nitro_most = 10;
inline constexpr uint16_t k_no_branch_end = 0x7000;
inline constexpr uint16_t k_record_spinning = 0x0020;
inline constexpr uint16_t k_record_keep_left = 0x0002;
inline constexpr uint16_t k_record_driven = 0x0001;
inline constexpr uint8_t k_bonus_clean = 0x08;

// Prize money in BCD, and the slide a solid gives (to the right after a hit on the
// left, and back).
inline constexpr uint32_t k_bcd_1000 = 0x1000;
inline constexpr uint32_t k_bcd_4000 = 0x4000;
inline constexpr uint32_t k_bcd_10000 = 0x10000;
inline constexpr uint16_t k_slide_right = 0x1000;
inline constexpr uint16_t k_slide_left = 0xF000;
inline constexpr uint8_t k_row_side_mode = 0x30;       // row flags: the solid's side mode (no plain hit)

// Sounds (volume factor $FF in the high byte) and messages.
inline constexpr uint16_t k_sound_hit = 0xFF23;
inline constexpr uint16_t k_sound_bump = 0xFF1D;
inline constexpr uint16_t k_sound_prize = 0xFF19;
inline constexpr uint16_t k_message_money_4000 = 71;
inline constexpr uint16_t k_message_money_1000 = 72;
inline constexpr uint16_t k_message_fuel = 74;
inline constexpr uint16_t k_message_repair = 75;
inline constexpr uint16_t k_message_nitro = 76;
inline constexpr uint16_t k_message_money_10000 = 77;
inline constexpr uint16_t k_message_other = 78;

}  // namespace objects_ram

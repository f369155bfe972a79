// The cartridge's tables for the player's car, as the game's code and the test
// cartridge's builder read them: the part tables in bank $86 (handling, engine, nitro,
// steering, damage), the six gear tables, the item keys' control bits, the state
// pictures and the picture heights. Plain constants only: each fact is written here once.
#pragma once
#include <cstdint>

namespace player_measured {

// ---- a word per part byte ----
inline constexpr uint32_t k_handling_base = 0x86DAD9;   // by $0395: the car's column in the gear tables
inline constexpr uint32_t k_engine_thrust = 0x86DCE1;   // by $0393
inline constexpr uint32_t k_drag_cut = 0x86DCED;        // by $0393
inline constexpr uint32_t k_nitro_thrust = 0x86DD29;    // by $0397
inline constexpr uint32_t k_nitro_time = 0x86DD35;      // by $0397
inline constexpr uint32_t k_grip = 0x86DD41;            // by $0394
inline constexpr uint32_t k_damage_factor = 0x86DD4D;   // by $0396
inline constexpr uint32_t k_handling_parts = 14;        // room before the gear tables
inline constexpr uint32_t k_engine_parts = 5;           // the drag table has room for five
inline constexpr uint32_t k_other_parts = 6;

// ---- six gear tables of 82 bytes, each read at the handling base + 2 x gear ----
inline constexpr uint32_t k_gear_tables = 0x86DAF5;
inline constexpr uint32_t k_gear_table_bytes = 82;
enum GearTable : uint32_t { k_gear_ratio, k_gear_loss, k_gear_drag, k_gear_thrust, k_gear_up, k_gear_down };
inline constexpr uint32_t k_gear_table_count = 6;

// ---- the item key: the control bits of each item (0-4) when newly pressed and held ----
inline constexpr uint32_t k_item_pressed = 0x86DD59;
inline constexpr uint32_t k_item_held = 0x86DD63;
inline constexpr uint32_t k_items = 5;

// ---- the car's picture through a state s (1-6): first word, last word, flags (bit 0:
// hold at the last) and the step a refresh; the high byte of a word is the picture ----
inline constexpr uint32_t k_state_first = 0x86DCF7;
inline constexpr uint32_t k_state_last = 0x86DD03;
inline constexpr uint32_t k_state_flags = 0x86DD0F;
inline constexpr uint32_t k_state_step = 0x86DD1B;
inline constexpr uint32_t k_states = 7;                 // 0 (no sequence) to 6
inline constexpr uint16_t k_state_hold = 0x0001;

// ---- the height of each car picture: the car table's offset-10 word ----
inline constexpr uint32_t k_picture_heights = 0x86CB54;
inline constexpr uint32_t k_pictures = 76;              // room up to the race sprites' tables

}  // namespace player_measured

// Game-memory locations of the player's car (bank $7E): the handling, engine and part
// words loaded each frame, the control bits, the keys' record, the frame's loss and the
// object walk's scratch. The record's own fields are in shared_ram's PlayerRecord.
#pragma once
#include <cstdint>

#include "game/objects_ram.h"
#include "game/track_ram.h"

namespace player_ram {
using namespace shared_ram;
using objects_ram::controls;
using objects_ram::countdown;
using objects_ram::damage_factor;
using objects_ram::fork_copy;
using objects_ram::no_hits;
using objects_ram::object_row;
using objects_ram::car_height;
using objects_ram::race_switches;
using objects_ram::ring_at;
using objects_ram::sound_volume;
using objects_ram::table_offset;
using track_ram::laps;

// ---- the gear's handling, loaded at each change and every frame ----
inline constexpr RamWord gear_ratio{0x1EA0};
inline constexpr RamWord gear_loss{0x1EA2};          // speed lost per unit of the frame's loss
inline constexpr RamWord gear_drag{0x1EA4};
inline constexpr RamWord gear_thrust{0x1EA6};
inline constexpr RamWord shift_up{0x1EAA};           // revs that take the next gear
inline constexpr RamWord shift_down{0x1EAC};         // revs below which the gear drops
inline constexpr uint32_t k_gear_words[6] = {0x1EA0, 0x1EA2, 0x1EA4, 0x1EA6, 0x1EAA, 0x1EAC};

// ---- the parts' words ----
inline constexpr RamWord engine_thrust{0x1EA8};
inline constexpr RamWord handling_part{0x1EB2};      // a copy of the handling part byte
inline constexpr RamWord nitro_thrust{0x1EB4};
inline constexpr RamWord nitro_time{0x1EB6};
inline constexpr RamWord grip{0x1EB8};               // how much of the angle the engine takes away
inline constexpr RamWord drag_cut{0x1EC0};

inline constexpr RamWord car_number{0x1ECA};         // the finishing car's number
inline constexpr RamWord cars_finished{0x1F08};
inline constexpr RamWord item_index{0x1F2E};         // the selected item, for the HUD
inline constexpr uint16_t k_sound_volume = 0x8000;

// The frame's loss: a 32-bit value whose high word L gathers what slows the car. The
// road shift uses $013C as its own scratch earlier in the frame.
inline constexpr RamDword frame_loss32{0x013A};
inline constexpr RamWord frame_loss{0x013C};

// ---- the object walk's scratch (after the steering aid and the road shift) ----
inline constexpr RamWord walk_kind{0x011C};          // 4 x the row's kind
inline constexpr RamWord walk_shift{0x011E};         // the road's shift at the row, minus the car's

// ---- the control bits of $1E9C ----
inline constexpr uint16_t k_accelerate = 0x0001;
inline constexpr uint16_t k_brake = 0x0002;
inline constexpr uint16_t k_steer_left = 0x0004;
inline constexpr uint16_t k_steer_right = 0x0008;
inline constexpr uint16_t k_nitro = 0x0010;
inline constexpr uint16_t k_action_5 = 0x0020;      // a jump of the car's picture, state 1
inline constexpr uint16_t k_action_6 = 0x0040;      // item 2 drains the car ahead
inline constexpr uint16_t k_action_7 = 0x0080;      // item 3 spins the car

// ---- the record's flags ($0244) ----
inline constexpr uint16_t k_driven = 0x0001;
inline constexpr uint16_t k_finished = 0x0004;
inline constexpr uint16_t k_started = 0x0008;
inline constexpr uint16_t k_full_thrust = 0x0010;
inline constexpr uint16_t k_spinning = 0x0020;
inline constexpr uint16_t k_picture_held = 0x0040;
inline constexpr uint16_t k_spin_ended = 0x0080;
inline constexpr uint16_t k_timed_spin = 0x0100;
inline constexpr uint16_t k_state_begun = 0x8000;    // in the state word
inline constexpr uint8_t k_car_no_contact = 0x08;    // the car table's flags
inline constexpr uint8_t k_car_finished = 0x04;

// ---- a player's keys: the pad, the button table (five masks: accelerate, brake, item,
// previous item, next item), the items and the brake light ----
struct KeysRecord {
  PadSlot pad;
  uint32_t buttons;
  RamWord selected;
  uint32_t owned;                                    // a byte per item, non-zero when owned
  uint32_t record;                                   // the race record with the counts
  RamWord brake_light;
};
inline constexpr KeysRecord player1_keys{pad1, champ1.base + 15, RamWord{0x014C}, champ1.base + 9, 0x0200, RamWord{0x2142}};
inline constexpr uint16_t k_brake_light_on = 0x109F;
inline constexpr uint16_t k_brake_light_off = 0x0058;
inline constexpr uint16_t k_pad_right = 0x0100;
inline constexpr uint16_t k_pad_left = 0x0200;

// ---- the installed parts: bytes of player 1's championship record ----
inline constexpr RamByte part_engine = champ1.part_level(5);
inline constexpr RamByte part_steering = champ1.part_level(6);
inline constexpr RamByte part_handling = champ1.part_level(7);
inline constexpr RamByte part_damage = champ1.part_level(8);
inline constexpr RamByte part_nitro = champ1.part_level(9);   // also item 0's owned byte

}  // namespace player_ram

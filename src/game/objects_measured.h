// The cartridge's tables for the track objects and the computer cars, as the game's
// code and the test cartridge's builder read them: the object handler per rows-table
// kind, the kinds' reach, the random prizes, the car handlers, and the handler
// addresses the code recognises (USA addresses of the routines the tables name).
// Plain constants only: each fact is written here once.
#pragma once
#include <cstdint>

namespace objects_measured {

// ---- per rows-table kind k (1-103) ----
inline constexpr uint32_t k_object_handlers = 0x838000;   // + 2k - 2: the kind's handler
inline constexpr uint32_t k_object_reach = 0x8380CC;      // + 4k: left, right (signed, around the row's x)
inline constexpr uint32_t k_object_heights = 0x83826C;    // + 4k: below, above (signed, around the car's height)
inline constexpr uint32_t k_bank_83 = 0x830000;

inline constexpr uint16_t k_object_solid = 0xFA34;
inline constexpr uint16_t k_object_bump = 0xFA6A;
inline constexpr uint16_t k_object_money = 0xFAD7;
inline constexpr uint16_t k_object_nitro = 0xFB15;
inline constexpr uint16_t k_object_random = 0xFB4A;
inline constexpr uint16_t k_object_sides = 0xFC65;
inline constexpr uint16_t k_object_zone1 = 0xFD26;         // refuel
inline constexpr uint16_t k_object_zone2 = 0xFD31;         // repair
inline constexpr uint16_t k_object_zone_clear = 0xFD3C;
inline constexpr uint16_t k_object_mark = 0xFD45;
inline constexpr uint16_t k_object_zone3 = 0xFD5D;         // boost
inline constexpr uint16_t k_object_stop = 0xFD68;          // spin toward a row

// ---- the random prize: a handler word per even generator value & $1E ----
inline constexpr uint32_t k_random_prizes = 0x83FB76;
inline constexpr uint16_t k_random_mask = 0x1E;
inline constexpr uint16_t k_prize_nitro = 0xFB96;
inline constexpr uint16_t k_prize_money_4000 = 0xFBA8;
inline constexpr uint16_t k_prize_money_10000 = 0xFBB4;
inline constexpr uint16_t k_prize_money_1000 = 0xFBC0;
inline constexpr uint16_t k_prize_fuel = 0xFBE2;
inline constexpr uint16_t k_prize_repair = 0xFBF2;
inline constexpr uint16_t k_prize_other = 0xFC00;          // any other word: the $0248 prize

// ---- race messages: a priority word per message number ----
inline constexpr uint32_t k_message_priorities = 0x83A0A4;

// ---- the car table's handlers: offset 16 is a byte offset into this table ----
inline constexpr uint32_t k_car_handlers = 0x81F876;
inline constexpr uint32_t k_bank_81 = 0x810000;
inline constexpr uint16_t k_car_road_step = 0xF887;
inline constexpr uint16_t k_car_sync_player = 0xFA8F;
inline constexpr uint16_t k_car_sync_player2 = 0xFB20;
inline constexpr uint16_t k_car_sync_0200 = 0xFC72;
inline constexpr uint16_t k_car_sync_02b3 = 0xFCD1;
inline constexpr uint16_t k_car_sync_0262 = 0xFD30;
inline constexpr uint16_t k_car_sync_0315 = 0xFD8F;
inline constexpr uint16_t k_car_handler_list[7] = {k_car_road_step, k_car_sync_player, k_car_sync_player2,
                                                  k_car_sync_0200,  k_car_sync_02b3,   k_car_sync_0262,
                                                  k_car_sync_0315};

// Refreshes an object's sound waits before the same car may request another: the
// console's reload for the hit, bump and pickup sounds was never written down; a
// quarter of a second keeps a car scraping along a wall from a solid tone.
inline constexpr uint16_t k_object_sound_wait = 15;

}  // namespace objects_measured

// The cartridge's tables for the race loop, as the game's code and the test cartridge's
// builder read them: the loading screen's settings, the computer cars' speeds by car,
// track and difficulty, the race's colours and car sets, and each car's player record.
// Plain constants only: each fact is written here once.
#pragma once
#include <cstdint>

namespace race_measured {

inline constexpr uint32_t k_loading_screen = 0x8396DD;   // 68-byte block of picture settings

// ---- the computer cars: a word per car, and the track's adjustments ----
inline constexpr uint32_t k_cruise = 0x859DDF;           // + 2 x car
inline constexpr uint32_t k_accel = 0x859E07;            // + 2 x car
// By difficulty (bits 0-1 of $03DD): 0, 1, any other; + 2 x track. The tables touch:
// the last word of the third shares its high byte with the first word of the second.
inline constexpr uint32_t k_cruise_cut[3] = {0x859EEB, 0x859E8D, 0x859E30};
inline constexpr uint32_t k_accel_cut = 0x859F49;        // a byte at + 2 x track
inline constexpr uint32_t k_cruise_cut_byte = 0x859FA7;  // a byte per difficulty
inline constexpr uint32_t k_tracks_in_tables = 47;       // room in each per-track table
inline constexpr uint16_t k_random_cut = 0x1F;           // up to 31 more off each car's cruise
inline constexpr uint16_t k_lateral_mask = 0x01FF;       // the lateral speed: 9 bits, signed
inline constexpr int16_t k_lateral_least = 16;

// A car number's player record (a word per car) in the races with two or more players.
inline constexpr uint32_t k_car_records = 0x81FE16;

// ---- graphics ----
inline constexpr uint32_t k_car_set_negative = 0x9D9F2A;   // by the sign of $01E4
inline constexpr uint32_t k_car_set_positive = 0x9CA04F;
inline constexpr uint32_t k_car_set_zero = 0x9C9093;
inline constexpr uint16_t k_car_set_vram = 0x0000;
inline constexpr uint32_t k_map_dots = 0x99B3D5;
inline constexpr uint16_t k_map_dots_vram = 0x0EE0;
inline constexpr uint32_t k_race_colours = 0x8D8B70;
inline constexpr uint16_t k_race_colours_bytes = 64;
inline constexpr uint32_t k_window_header = 0x858AAE;       // the window channel's header, copied to $7E:4CCC
inline constexpr uint32_t k_window_header_copied = 13;

}  // namespace race_measured

// Game-memory locations of the race loop (bank $7E): the countdown, the order and the
// finishing order, the places, the end of the race and its snapshot, the frame's
// counters. The players' records and the car table are shared_ram's; the words the
// car, the objects and the sprites own are named in their headers and used here.
#pragma once
#include <cstdint>

#include "game/hud_ram.h"
#include "game/race_hud_measured.h"
#include "game/objects_ram.h"
#include "game/player_ram.h"
#include "game/race_frame_ram.h"
#include "game/coproc_ram.h"
#include "game/race_sprites_ram.h"
#include "game/track_ram.h"

namespace race_ram {
using namespace shared_ram;
using objects_ram::countdown;
using player_ram::cars_finished;
using race_sprites_ram::k_order_list;
using track_ram::laps;
using track_ram::track_length;

// ---- the countdown: negative while the cars roll to the grid (one less for each car
// that reaches its place), then refreshes to the start, 1 in the start's frame ----
inline constexpr uint16_t k_rolling_one_car = 0x8001;
inline constexpr uint16_t k_countdown_start = 280;
inline constexpr uint16_t k_countdown_steps[3] = {210, 140, 70};   // messages 2, 3 and 4

// ---- places ----
inline constexpr RamWord place1_shown{hud_ram::player1_place.index};   // player 1's place last shown (1 leads)
inline constexpr RamWord place2_shown{0x1ED4};
// This frame's places: the race's own use of the screen scratch at $0142/$0144.
inline constexpr RamWord place1_now{0x0142};
inline constexpr RamWord place2_now{0x0144};

// ---- the end of the race ----
inline constexpr RamWord end_timer{0x1ED0};          // 0 until the end; then runs up to negative
inline constexpr uint16_t k_end_timer_start = 0x7F10;
// The snapshot taken in the end's first frame: per car (by table entry) its distance's
// two words, its lap word and its flags, then the number of cars finished.
inline constexpr uint32_t k_end_distance_lo = 0x6991;
inline constexpr uint32_t k_end_distance_hi = 0x69B9;
inline constexpr uint32_t k_end_laps = 0x69E1;
inline constexpr uint32_t k_end_flags = 0x6A09;
inline constexpr RamWord end_finished{0x6A31};
inline constexpr uint16_t k_cars_before_player = 10;  // cars finished before player 1 that end the race

// ---- the frame ----
inline constexpr uint32_t k_frame_lengths = 0x4CDD;  // a word per frame length n: frames of that length
inline constexpr uint16_t k_frame_lengths_most = 15; // the table's last word
inline constexpr RamWord attract_word{0x047C};       // negative in the attract race
inline constexpr RamByte difficulty{0x03DD};         // bits 0-1; bit 2: leave the music alone
inline constexpr uint8_t k_difficulty_mask = 0x03;
inline constexpr uint8_t k_keep_music = 0x04;
inline constexpr uint16_t k_mode_steers = 0x0010;    // in $03DC: the player steers
inline constexpr uint16_t k_mode_championship = 0x0030;
inline constexpr uint16_t k_buffer_half = 544;       // the sprite table's second half

// ---- the pads as the race reads them ----
inline constexpr uint16_t k_pad_start = 0x1000;
inline constexpr uint16_t k_pad_select = 0x2000;
inline constexpr uint16_t k_pad_l_r = 0x0030;
inline constexpr uint32_t k_pad_bytes = 0x000C;      // $000C-$0019: the held and pressed words of four pads
inline constexpr uint32_t k_pad_bytes_end = 0x001A;
inline constexpr uint8_t k_pad_byte_idle = 15;

// ---- fades ----
inline constexpr uint16_t k_fade_in = 0x0080;
inline constexpr uint16_t k_lit = 0x0F00;
inline constexpr uint16_t k_fade_out = 0xFF80;
inline constexpr uint16_t k_fade_out_fast = 0xFF00;

// ---- the sound driver ----
inline constexpr uint16_t k_music_stop = 0xFFFF;
inline constexpr uint16_t k_sound_pause = 0xFFFC;
inline constexpr uint16_t k_sound_resume = 0x0004;
inline constexpr uint16_t k_start_effect = 0x0012;   // the start sound the set-up asks for
inline constexpr uint16_t k_start_voices = 0x4000;
inline constexpr uint16_t k_sound_step = 30;         // each countdown step
inline constexpr uint16_t k_sound_go = 34;           // the start signal
inline constexpr uint16_t k_sound_contact = 0xFF24;
inline constexpr uint16_t k_contact_volume = 0x8000;

// ---- messages ----
inline constexpr uint16_t k_message_go = 5;
inline constexpr uint16_t k_message_wait1 = 61;
inline constexpr uint16_t k_message_wait2 = 62;
inline constexpr uint16_t k_message_wait2_other = 69;
inline constexpr uint16_t k_message_attract = 67;
inline constexpr uint16_t k_message_place = 37;      // + the place
inline constexpr uint16_t k_message_over = 60;
inline constexpr uint16_t k_pause_lines[2] = {136, 140};   // the pause's two texts (message x 2)
inline constexpr uint16_t k_pause_blink = 64;

// ---- the four players' flags words, which the start marks as started ----
inline constexpr uint32_t k_player_flags[4] = {0x0244, 0x02F7, 0x02A6, 0x0359};
inline constexpr uint16_t k_started = player_ram::k_started;
inline constexpr uint16_t k_no_player = 0xFFFF;      // a car's record offset when it is no player

// ---- the car table's flags (offset 41) as the race loop uses them ----
inline constexpr uint8_t k_car_wrapped = 0x01;       // crossed the line this frame
inline constexpr uint8_t k_car_player = 0x02;        // a player's car: laps counted by its record
inline constexpr uint8_t k_car_finished = 0x04;
inline constexpr uint8_t k_car_no_contact = 0x08;

// ---- the car table's own words the race loop keeps ----
inline constexpr uint32_t k_entry_colour = 28;
inline constexpr uint32_t k_entry_lateral_before = 32;   // the lateral word before this frame
inline constexpr uint32_t k_entry_distance_before = 12;  // the distance before this frame
inline constexpr uint32_t k_entry_number = 40;
inline constexpr uint16_t k_grid_lateral = 0x0040;
inline constexpr uint16_t k_grid_behind = 20;            // the first car of the order: rows before the line
inline constexpr uint16_t k_colour_first = 0x0200;
inline constexpr uint16_t k_colour_last = 0x0C00;
inline constexpr uint16_t k_colour_step = 0x0200;

// ---- contacts ----
inline constexpr RamWord moved_back{0x011C};         // how far the rear car was put back
inline constexpr RamDword contact_result{0x0120};
inline constexpr RamWord contact_ratio{0x0124};
inline constexpr int32_t k_contact_gap = 96;         // distance units (1/256 row) the rear car stays behind

// ---- the set-up ----
inline constexpr uint16_t k_race_tail_part = 0x838A;   // the race's refresh part while loading: fade, sound, pads
inline constexpr uint16_t k_race_full_part = 0x83CE;   // and while racing: the frame's whole work
inline constexpr uint16_t k_race_irq_offset = 0x95BD;
inline constexpr uint8_t k_race_irq_bank = 0x85;
inline constexpr uint16_t k_surface_base = 0x2007;
inline constexpr uint16_t k_left_limit = 0xC001;
inline constexpr uint16_t k_right_limit = 0x3FFF;
inline constexpr uint16_t k_ring_behind = 32;         // the ring's first fill covers this many rows
inline constexpr uint16_t k_dp = 0x0100;              // the block decoder's cells
inline constexpr uint16_t k_car_sync_player_selector = 2;   // the player's entry: copied from its record
inline constexpr int32_t k_grid_reach = 64;           // a car this near its grid place is on it
inline constexpr int32_t k_roll_speed = 0x0100;       // the roll to the grid: a row a refresh
inline constexpr uint16_t k_tracks = 55;              // the track select's tracks
// $1E94 while no track is being chosen: negative, and as the raw HUD word the first run
// writes, the HUD's blank cell.
inline constexpr uint32_t k_start_lights = 5;         // the light column's words at $006C
inline constexpr uint32_t k_corner_words = 4;         // the corner's words at $00A4
inline constexpr uint16_t k_track_select_off = 0x8000 | race_hud_measured::k_hud_blank;

// Bounds of the race's waits on the refresh work: far beyond any real wait.
inline constexpr uint32_t k_frame_wait_most = 600;
inline constexpr uint32_t k_fade_refreshes_most = 256;

}  // namespace race_ram

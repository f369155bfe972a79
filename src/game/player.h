// The player's car: the keys read into control bits, the engine and gearbox, the items,
// the zones, the spins, the distance along the track with the objects met on the way,
// the laps, and the race messages shown to each player. `record` is a player's race
// record ($0200, $02B3).
#pragma once
#include <cstdint>

#include "game/player_ram.h"

// Loads the parts' and the gear's words, sets the frame's race-wide words, then lets
// the pad (or the steering aid) set the control bits.
void player_frame_setup();
// The gear tables' six words at a byte offset (the handling base + 2 x gear).
void car_handling_load(uint16_t offset);
void player_controls(const player_ram::KeysRecord& keys);
void player_car_frame(uint32_t record);
// The car's move along the track for this frame, its lap and the objects it passes.
void car_track_step(uint32_t record);
// A spin's move: the spin speed grows when asked, then the distance by it.
void car_step_speed(uint32_t record, unsigned grow);
void car_lap_check(uint32_t record);

// The engine value x the frame's refreshes, as the drain of item 2 takes it (48 bits).
int64_t car_step_product(uint32_t record);
// The console's division of a 32-bit X by a 16-bit d in 40 shift-and-subtract steps,
// which gives X x 256 / d for the values the game meets and its own answer elsewhere.
uint32_t divide_40_steps(uint32_t x, uint16_t d);
// A zone's ping: the record's timer runs down and the sound plays when it runs out.
void scene_timer_ping(uint32_t record, uint16_t sound);

// A race message on the word at `word`: shown unless the one shown outranks it.
void message_request(uint32_t word, uint16_t message);
void race_message_request_0233(uint16_t message);
void race_message_request_02e6(uint16_t message);
void race_message_request_0295(uint16_t message);
void race_message_request_0348(uint16_t message);

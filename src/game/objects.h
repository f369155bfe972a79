// The track objects a car meets on the rows it passes (solids, bumps, prizes, zones), the
// race messages they show, and the computer cars' step along the road: their speed,
// their steering between the road's limits, their choices at forks, the players' cars
// copied into the car table, and the steering aid that drives a player's car.
#pragma once
#include <cstdint>

#include "game/track.h"

// ---- track objects: `car` is a player's race record ($0200 or $02B3); the row is the
// one whose byte offset the walk keeps in $011A ----
void track_object_run(uint32_t car, uint8_t kind);
// x: the object's lateral position. Returns 1 when the car was touched.
unsigned track_object_hit(uint32_t car, uint8_t kind, int16_t x);
void track_object_bump(uint32_t car, uint8_t kind);
void track_object_money(uint32_t car, uint8_t kind);
void track_object_count(uint32_t car, uint8_t kind);
void track_object_random(uint32_t car, uint8_t kind);
// The solid test at x: 1 on a touch.
unsigned track_object_test(uint32_t car, uint8_t kind, int16_t x);
void track_object_test_sides(uint32_t car, uint8_t kind);
bool track_object_in_reach(uint32_t car, uint8_t kind);
void car_set_53(uint32_t car, uint8_t zone);
void car_clear_53(uint32_t car);
void car_object_mark(uint32_t car);
void car_object_stop(uint32_t car);
// A kind's heights (below, above) around the car's.
TrackBounds track_entry_span(uint8_t kind);

// Adds an 8-digit BCD amount (low word first) to the money at `money`, held at
// 99,999,999.
void bcd_add4(uint32_t money, uint32_t amount);
// A race message for a player's record: shown unless the one on show outranks it.
void car_message_request(uint32_t record, uint16_t message);

// ---- the car table: `car` is the entry's byte offset in the table ----
void cars_handler(uint16_t car);
void car_road_step(uint16_t car);
// 1 when the car reached the end of a fork's far branch this frame.
unsigned car_segments_follow(uint16_t car);
void car_sync_player(uint16_t car);
void car_sync_player2(uint16_t car);
void car_sync_slot(uint16_t car, uint32_t record);
void car_sync_slot_0200(uint16_t car);
void car_sync_slot_02b3(uint16_t car);
void car_sync_slot_0262(uint16_t car);
void car_sync_slot_0315(uint16_t car);

// The steering aid: sets the control bits of $1E9C for the player's record.
void player_road_limits(uint32_t player);

// The one-player race from the grid to the flag: the wrapper that runs a race of the
// kind $03DC names, the race's load and grid, its game frame in three parts, the
// countdown, the computer cars and their contacts, the places, the pause, the track
// select and the finishing order.
#pragma once
#include <cstdint>

// The pause's quit and the track select's restart (the race loop's own, saved section).
extern uint8_t raceQuit;
extern uint8_t raceRestart;

void race_wrapper();
void race_wrapper_head();
void race_wrapper_tail();
void race_mode_one();

// ---- set-up ----
void race_load();
void race_state_reset();
void race_grid_setup();
void race_sound();
void race_track_build();
void race_track_start();

// ---- the frame: the countdown and the cars; the road and the sprites once the refresh
// work has taken the last frame; the hand-over, pause, track select and the end (non-zero
// when the race loop ends) ----
void race_frame_head();
void race_frame_body();
unsigned race_frame_rest();
// Waits, a refresh at a time, until the refresh work has taken the last frame's tables.
void race_frame_wait();
void race_end();

// Drives a car record to its grid place while the cars roll up before the countdown.
void follow_car_step(uint32_t record);
void race_countdown();

// ---- the cars: `car` values are byte offsets into the car table ----
void race_cars_frame();
void cars_order_link();
// One pass of trades between neighbours of the order list; returns the trades.
unsigned cars_order_relink();
// The cars from order position `first` on that share its row meet each other.
void car_contacts_chain(uint32_t first);
// 1 when a was behind b and was put back; 0 otherwise.
unsigned car_pair_contact(uint16_t a, uint16_t b);
// A player's speed from a car table speed through its gear ratio.
uint32_t contact_speed(uint32_t record, uint32_t speed);

void race_positions_update();
void race_order_sort();

// 1 when the player quits.
unsigned race_pause();
void race_debug_select();

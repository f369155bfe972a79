// The one-player race from the grid to the flag.
#pragma once
#include <cstdint>

void race_wrapper();
void race_frame_wait();
// Drives a car record to its grid place while the cars roll up before the countdown.
void follow_car_step(uint32_t record);

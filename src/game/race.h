// The one-player race from the grid to the flag.
#pragma once
#include <cstdint>

void race_wrapper();
void race_frame_wait();

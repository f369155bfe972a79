#include "game/race.h"

#include "game/platform.h"

// Not converted yet: reaching one of these ends the run with a message naming it.

void race_wrapper() { platform_unported("race_wrapper"); }
void race_frame_wait() { platform_unported("race_frame_wait"); }
void follow_car_step(uint32_t) { platform_unported("follow_car_step"); }

// The host's side of the console's interrupts: the interrupt settings the game writes
// (its platform calls platform_set_interrupts and platform_set_irq_v*, game/platform.h),
// and the refresh's interrupt work, which is the game's dispatch (game/game_api.h) unless
// a test of the refresh loop puts its own in its place.
#pragma once

#include "game/game_api.h"
#include "game/platform.h"

// One refresh's interrupt work.
void interrupt_dispatch();
// For tests of the refresh loop itself: replaces the game's interrupt work with `fn`
// (nullptr restores it).
void interrupt_set_dispatch_override(void (*fn)());

#include "game/hud.h"

#include "game/platform.h"

// Not converted yet: reaching one of these ends the run with a message naming it.

void race_hud_draw() { platform_unported("race_hud_draw"); }

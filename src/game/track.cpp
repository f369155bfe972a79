#include "game/track.h"

#include "game/platform.h"

// Not converted yet: reaching one of these ends the run with a message naming it.

unsigned track_snap(unsigned*) { platform_unported("track_snap"); }
unsigned track_next() { platform_unported("track_next"); }

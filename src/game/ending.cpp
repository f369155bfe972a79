#include "game/ending.h"

#include "game/platform.h"

// Not converted yet: reaching one of these ends the run with a message naming it.

void ending_run(unsigned) { platform_unported("ending_run"); }
void ending_frame_a() { platform_unported("ending_frame_a"); }
void ending_frame_b() { platform_unported("ending_frame_b"); }
void ending_frame_c() { platform_unported("ending_frame_c"); }

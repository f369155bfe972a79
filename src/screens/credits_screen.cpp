// The credits' renderer: the text scrolling over a galaxy.
// Not in the program yet: it says its screen is not active, so the presentation shows black for it.
#include "host/fatal.h"
#include "screens/screens.h"

static int credits_screen_active(int) { return -1; }
static void credits_screen_draw(int, uint32_t*) { port_fatalf("the %s renderer is not built yet", "credits"); }

const ScreenRenderer k_credits_screen = {
    .name = "credits",
    .label = "the ending or credits",
    .active = credits_screen_active,
    .draw = credits_screen_draw,
};

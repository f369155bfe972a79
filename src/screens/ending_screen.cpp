// The ending's renderer: its three pictures.
// Not in the program yet: it says its screen is not active, so the presentation shows black for it.
#include "host/fatal.h"
#include "screens/screens.h"

static int ending_screen_active(int) { return -1; }
static void ending_screen_draw(int, uint32_t*) { port_fatalf("the %s renderer is not built yet", "ending"); }

const ScreenRenderer k_ending_screen = {
    .name = "ending",
    .label = "the ending or credits",
    .active = ending_screen_active,
    .draw = ending_screen_draw,
};

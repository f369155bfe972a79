// The results screen's renderer, after a race.
// Not in the program yet: it says its screen is not active, so the presentation shows black for it.
#include "host/fatal.h"
#include "screens/screens.h"

static int results_screen_active(int) { return -1; }
static void results_screen_draw(int, uint32_t*) { port_fatalf("the %s renderer is not built yet", "results"); }

const ScreenRenderer k_results_screen = {
    .name = "results",
    .label = "the results",
    .active = results_screen_active,
    .draw = results_screen_draw,
};

// The championship screen's renderer.
// Not in the program yet: it says its screen is not active, so the presentation shows black for it.
#include "host/fatal.h"
#include "screens/screens.h"

static int champ_screen_active(int) { return -1; }
static void champ_screen_draw(int, uint32_t*) { port_fatalf("the %s renderer is not built yet", "champ"); }

const ScreenRenderer k_champ_screen = {
    .name = "champ",
    .label = "the championship screen",
    .active = champ_screen_active,
    .draw = champ_screen_draw,
};

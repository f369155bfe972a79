// The pre-race screen's renderer.
// Not in the program yet: it says its screen is not active, so the presentation shows black for it.
#include "host/fatal.h"
#include "screens/screens.h"

int race_start_screen_active() { return 0; }

// The refresh loop raises the pre-race flag while the screen is active, and then wants
// the picture before the refresh interrupt moves the shutter on.
static int race_start_screen_pre_race(int pre_race) { return pre_race ? 0 : -1; }
// The first picture right after the interrupt has run the bar step ($80:E175).
static int race_start_screen_first_after_nmi(int) { return -1; }
static void race_start_screen_draw(int, uint32_t*) { port_fatalf("the %s renderer is not built yet", "race_start"); }

const ScreenRenderer k_race_start_screen = {
    .name = "race_start",
    .label = "the pre-race screen",
    .active = race_start_screen_pre_race,
    .draw = race_start_screen_draw,
};
const ScreenRenderer k_race_start_screen_after_nmi = {
    .name = "race_start",
    .label = "the pre-race screen",
    .active = race_start_screen_first_after_nmi,
    .draw = race_start_screen_draw,
};

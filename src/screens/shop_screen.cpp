// The shop's renderer.
// Not in the program yet: it says its screen is not active, so the presentation shows black for it.
#include "host/fatal.h"
#include "screens/screens.h"

static int shop_screen_active(int) { return -1; }
static void shop_screen_draw(int, uint32_t*) { port_fatalf("the %s renderer is not built yet", "shop"); }

const ScreenRenderer k_shop_screen = {
    .name = "shop",
    .label = "the shop",
    .active = shop_screen_active,
    .draw = shop_screen_draw,
};

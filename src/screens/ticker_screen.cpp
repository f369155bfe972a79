// The ticker's renderer.
// Not in the program yet: it says its screen is not active, so the presentation shows black for it.
#include "host/fatal.h"
#include "screens/screens.h"

static int ticker_screen_active(int) { return -1; }
static void ticker_screen_draw(int, uint32_t*) { port_fatalf("the %s renderer is not built yet", "ticker"); }
static int ticker_screen_draw_hd(const uint32_t*, uint32_t*, int) { return 0; }

const ScreenRenderer k_ticker_screen = {
    .name = "ticker",
    .label = "the ticker",
    .active = ticker_screen_active,
    .draw = ticker_screen_draw,
    .draw_hd = ticker_screen_draw_hd,
    .hd_check_frames = 600,
};

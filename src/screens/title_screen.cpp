// The title screen's renderer.
// Not in the program yet: it says its screen is not active, so the presentation shows black for it.
#include "host/fatal.h"
#include "screens/screens.h"

static int title_screen_active(int) { return -1; }
static void title_screen_draw(int, uint32_t*) { port_fatalf("the %s renderer is not built yet", "title"); }
static int title_screen_draw_hd(const uint32_t*, uint32_t*, int) { return 0; }

const ScreenRenderer k_title_screen = {
    .name = "title",
    .label = "the title",
    .active = title_screen_active,
    .draw = title_screen_draw,
    .draw_hd = title_screen_draw_hd,
    .hd_check_frames = 2600,
};

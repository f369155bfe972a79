// The intro's renderer.
// Not in the program yet: it says its screen is not active, so the presentation shows black for it.
#include "host/fatal.h"
#include "screens/screens.h"

static int intro_screen_active(int) { return -1; }
static void intro_screen_draw(int, uint32_t*) { port_fatalf("the %s renderer is not built yet", "intro"); }
static int intro_screen_draw_hd(const uint32_t*, uint32_t*, int) { return 0; }

const ScreenRenderer k_intro_screen = {
    .name = "intro",
    .label = "the intro",
    .active = intro_screen_active,
    .draw = intro_screen_draw,
    .draw_hd = intro_screen_draw_hd,
    .hd_check_frames = 1400,
};

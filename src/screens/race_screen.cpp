// The race's renderer.
// Not in the program yet: it says its screen is not active, so the presentation shows black for it.
#include "host/fatal.h"
#include "screens/gpu_road.h"
#include "screens/screens.h"

static int race_screen_active(int) { return -1; }
static void race_screen_draw(int, uint32_t*) { port_fatalf("the %s renderer is not built yet", "race"); }
static int race_screen_draw_hd(const uint32_t*, uint32_t*, int) { return 0; }

const uint8_t* race_screen_drawn_mask() { return nullptr; }
const char* race_screen_gpu_declined() { return "the race renderer is not built yet"; }
bool race_screen_gpu_facts(GpuRoadFacts*, int) { return false; }
bool race_screen_road_pictures(uint16_t*) { return false; }

const ScreenRenderer k_race_screen = {
    .name = "race",
    .label = "the race",
    .active = race_screen_active,
    .draw = race_screen_draw,
    .draw_hd = race_screen_draw_hd,
    .hd_check_frames = 300,
};

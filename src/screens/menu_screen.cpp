// The menu screens' renderer: one renderer for the numbered menus 0-6, each named by its
// number.
// Not in the program yet: it says no menu is showing, so the presentation shows black.
#include "host/fatal.h"
#include "screens/screens.h"

static const char* const k_menu_screen_names[7] = {"title_card",     "title_card",     "password_show", "options",
                                                   "qualify_failed", "password_entry", "vs"};

const char* menu_screen_name(int n) { return n >= 0 && n < 7 ? k_menu_screen_names[n] : "none"; }

// The menu number 0-6 the game state shows, or -1.
static int menu_screen_active(int) { return -1; }
static void menu_screen_draw(int, uint32_t*) { port_fatalf("the %s renderer is not built yet", "menu"); }

// Named, and labelled for the release guard, by the menu's number.
const ScreenRenderer k_menu_screen = {
    .name = nullptr,
    .label = nullptr,
    .active = menu_screen_active,
    .draw = menu_screen_draw,
};

// The renderers not in the program yet. Each says its screen is not active, so the
// presentation shows black for it; a renderer's own file replaces its lines here.
#include "host/fatal.h"
#include "screens/screens.h"

// Every plain drawing below ends here, so asking for a picture without first testing the screen's
// active function is a fatal error that names the screen.
static void not_built(const char* screen) { port_fatalf("the %s renderer is not built yet", screen); }

int race_start_screen_active() { return 0; }
int race_start_screen_first_after_nmi() { return 0; }
void race_start_screen_draw(uint32_t*) { not_built("race_start"); }
int ending_screen_active() { return 0; }
void ending_screen_draw(uint32_t*) { not_built("ending"); }
int credits_screen_active() { return 0; }
void credits_screen_draw(uint32_t*) { not_built("credits"); }
int intro_screen_active() { return 0; }
void intro_screen_draw(uint32_t*) { not_built("intro"); }
// 0 tells the caller that nothing was drawn into the high-resolution buffer, so a plain refusal is
// enough and no fatal error is needed.
int intro_screen_draw_hd(const uint32_t*, uint32_t*, int) { return 0; }
int title_screen_active() { return 0; }
void title_screen_draw(uint32_t*) { not_built("title"); }
int title_screen_draw_hd(const uint32_t*, uint32_t*, int) { return 0; }
int results_screen_active() { return 0; }
void results_screen_draw(uint32_t*) { not_built("results"); }
int champ_screen_active() { return 0; }
void champ_screen_draw(uint32_t*) { not_built("champ"); }
int shop_screen_active() { return 0; }
void shop_screen_draw(uint32_t*) { not_built("shop"); }
int ticker_screen_active() { return 0; }
void ticker_screen_draw(uint32_t*) { not_built("ticker"); }
int ticker_screen_draw_hd(const uint32_t*, uint32_t*, int) { return 0; }
int race_screen_active() { return 0; }
void race_screen_draw(uint32_t*) { not_built("race"); }
int race_screen_draw_hd(const uint32_t*, uint32_t*, int) { return 0; }
// Null stands for a mask with every pixel set, so a reader must test the pointer before indexing
// it.
const uint8_t* race_screen_drawn_mask() { return nullptr; }
const char* race_screen_gpu_declined() { return "the race renderer is not built yet"; }
// -1 and not 0, because 0 is itself a valid menu number.
int menu_screen_active() { return -1; }
const char* menu_screen_name(int n) {
  // Menu numbers 0 and 1 share one name, so a name does not lead back to a single number.
  static const char* const k_names[7] = {"title_card",     "title_card",     "password_show", "options",
                                         "qualify_failed", "password_entry", "vs"};
  // The range test comes before the lookup, so the -1 of an inactive menu gives "none" and never
  // indexes the table.
  return n >= 0 && n < 7 ? k_names[n] : "none";
}
void menu_screen_draw(int, uint32_t*) { not_built("menu"); }

// Hands back no texture and leaves its arguments unread.
SDL_Texture* gpu_road_draw(SDL_Renderer*, SDL_Texture*, int) { return nullptr; }

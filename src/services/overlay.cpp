#include "services/overlay.h"

#include <string>

// The menu is not part of this build yet: it does not start, and start-up says so.
static std::string s_capture_dir;
static uint32_t s_capture_refresh;

bool overlay_init(SDL_Window*, SDL_Renderer*) { return false; }
void overlay_shutdown() {}
bool overlay_open() { return false; }
void overlay_capture_start(const char* dir, uint32_t refresh) {
  s_capture_dir = dir;
  s_capture_refresh = refresh;
}

#include "services/settings.h"

#include <cstring>

const char* const gpu_present_renderer_names[3] = {"auto", "gpu", "classic"};
const char* const present_filter_names[4] = {"sharp", "smooth", "scanlines", "crt"};
const char* const speed_units_names[3] = {"game", "kph", "mph"};

void settings_defaults(Settings* s) {
  std::memset(s, 0, sizeof *s);
  s->race_refreshes = 2;
  s->window_scale = 3;
  s->show_menu = true;
  s->bonus_helper = true;
  s->internal_scale = 1;
  s->music = 100;
  s->effects = 100;
}

static Settings* make_default(Settings* s, bool* made) {
  if (!*made) {
    settings_defaults(s);
    *made = true;
  }
  return s;
}

Settings* settings_current() {
  static Settings s;
  static bool made = false;
  return make_default(&s, &made);
}

Settings* settings_file() {
  static Settings s;
  static bool made = false;
  return make_default(&s, &made);
}

// The file itself ("zorvek.ini" with its comments, the key and binding names) comes
// with the settings file's own module; until then the defaults stand and nothing is
// read or written.
void settings_load_file(Settings* s) { *settings_file() = *s; }
bool settings_save_file(const Settings*) { return false; }

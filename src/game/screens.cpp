/*
 * Runs one screen or check of the game by name. A lookup goes through the built-in table, then the
 * entries registered at run time, then the numbered sound sets, and the first match runs before
 * the call returns. Registration must therefore come before the lookup.
 */
#include <cstdio>
#include <cstring>

#include "game/boot.h"
#include "game/ending.h"
#include "game/game_api.h"
#include "game/password.h"
#include "game/platform.h"
#include "game/race.h"
#include "game/results.h"
#include "game/shared_ram.h"
#include "game/sound.h"
#include "game/title.h"
#include "game/vs.h"

namespace {

using namespace shared_ram;

// Counter and flags are sampled before the wait, so the line printed shows what changed across it.
void run_race_wait() {
  uint32_t before_frame = port_frame_number();
  uint16_t flags_before = race_frame_flags;
  race_frame_wait();
  std::printf("race wait: %lu refreshes, $00BA %u, $00B8 %04X -> %04X\n",
              (unsigned long)(port_frame_number() - before_frame), unsigned(race_refresh_counter), unsigned(flags_before),
              unsigned(race_frame_flags));
}

// A negative set means the menu's sounds, whose music is faded in; others start at full volume
// with song 1.
void run_sound_set(int set) {
  sound_boot(0x0100);
  if (set < 0) {
    sound_load_menu(0x0100, 1);
    music_fade = 1;
  } else {
    sound_load_set(0x0100, unsigned(set));
    master_volume = 0x7F;
    music_volume = 0x7F;
    effects_volume = 0x7F;
    song_request = 0x01;
  }
  port_sound_print_set_summary();
}

struct Screen {
  const char* name;
  void (*run)();
};

const Screen k_screens[] = {
    {"game", game_main},
    {"boot", game_boot},
    {"title_card", title_card_show},
    {"intro", [] { intro_screen(); results_init(); }},
    {"title", [] { title_screen_run(race_track); }},
    {"password_show", password_show},
    {"lost", [] { options_entry(3); }},
    {"vs", vs_screen},
    {"options", [] { options_screens(0); }},
    {"results", results_screen_run},
    {"ticker", ticker_screen},
    {"race", race_wrapper},
    {"ending", [] { ending_run(0); }},
    {"race_wait", run_race_wait},
    {"sound_menu", [] { run_sound_set(-1); }},
};

Screen s_test_screens[8];
int s_test_screen_count;

}  // namespace

// Only the pointer is kept, so the name must outlive the table; a ninth entry is dropped silently.
void game_add_test_screen(const char* name, void (*run)()) {
  if (s_test_screen_count < 8) s_test_screens[s_test_screen_count++] = {name, run};
}

bool game_run_screen(const char* name) {
  for (const Screen& s : k_screens) {
    if (std::strcmp(s.name, name) == 0) {
      s.run();
      return true;
    }
  }
  for (int i = 0; i < s_test_screen_count; i++) {
    if (std::strcmp(s_test_screens[i].name, name) == 0) {
      s_test_screens[i].run();
      return true;
    }
  }
  // "sound_set3" runs set 3, while "sound_set12" fails the end check; the tests' order keeps reads
  // inside the string.
  if (std::strncmp(name, "sound_set", 9) == 0 && name[9] >= '0' && name[9] <= '7' && name[10] == '\0') {
    run_sound_set(name[9] - '0');
    return true;
  }
  return false;
}

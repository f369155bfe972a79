/*
 * Records a play session as a text log that can be replayed, along with dumps of game memory, in a
 * new folder named after the local time. Starting creates the folder and writes a header of
 * options and settings; after that, each refresh adds lines only for pads that changed. Marks,
 * notes and the stop go into the same log as "#" lines. The open log file is the shared state:
 * while it is null, every recording call returns at once, so callers need not check whether a
 * report is running.
 */
#include "host/report.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#ifdef _WIN32
#include <direct.h>
#endif

#include "cartridge/rom.h"
#include "host/game_memory.h"
#include "host/test_options.h"
#include "input/input.h"
#include "screens/gpu_road.h"
#include "screens/presenter.h"
#include "services/settings.h"

namespace {

std::string s_dir;   // with a trailing separator; empty while no report is open
FILE* s_inputs;
bool s_first_refresh;
uint16_t s_last_pads[4];
bool s_last_presence[3];

// A folder that already exists counts as success, since the parent folder is shared by all
// sessions.
bool make_folder(const std::string& path) {
#ifdef _WIN32
  return _mkdir(path.c_str()) == 0 || errno == EEXIST;
#else
  return mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
#endif
}

const char* on_off(bool b) { return b ? "true" : "false"; }

// An argument is written on one comment line: a line end in it must not start a line
// that a replay would read as input.
std::string one_line(const char* text) {
  std::string s(text ? text : "");
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return s;
}

// Needs the report folder to be set still, because the name is simply appended to it. If the file
// cannot be opened the dump is skipped and the session goes on.
void write_game_memory(const std::string& name) {
  FILE* f = fopen_utf8((s_dir + name).c_str(), "wb");
  if (!f) return;
  std::fwrite(g_ram, 1, k_ram_size, f);
  std::fclose(f);
}

}  // namespace

// Returns false with no report open if either folder or the log cannot be created. When SDL gives
// no base path, "reports" is relative to the working directory.
bool port_report_start(int argc, char** argv) {
  char* base = SDL_GetBasePath();
  std::string reports = std::string(base ? base : "") + "reports";
  SDL_free(base);
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &local);
  std::string dir = reports + "/" + stamp;
  // A folder of the same second belongs to another session: never write into it.
  if (!make_folder(reports)) return false;
#ifdef _WIN32
  if (_mkdir(dir.c_str()) != 0) return false;
#else
  // Unlike the parent folder, an existing one is a failure here, so a second start within the same
  // second gets no report.
  if (mkdir(dir.c_str(), 0777) != 0) return false;
#endif
  s_dir = dir + "/";
  s_inputs = fopen_utf8((s_dir + "inputs.txt").c_str(), "w");
  if (!s_inputs) {
    s_dir.clear();
    return false;
  }
  const Settings* s = settings_current();
  std::fprintf(s_inputs, "# Zorvek port, a tester's session (--debug-report). Replay with\n");
  std::fprintf(s_inputs, "# --movie inputs.txt, the same options plus the replay options\n"
                         "# below, and no --movie-offset.\n# options:");
  for (int i = 1; i < argc; i++) std::fprintf(s_inputs, " %s", one_line(argv[i]).c_str());
  std::fprintf(s_inputs, "\n");
  std::fprintf(s_inputs, "# settings: split_smooth=%s race_refreshes=%d race_60=%s\n", on_off(s->split_smooth),
               int(s->race_refreshes), on_off(s->race_60));
  bool road = gpu_road_on();
  // An index outside the table falls back to its first name, so a bad setting cannot read past the
  // end; count must match the table's length.
  auto word = [](const char* const* names, int count, int32_t i) { return i >= 0 && i < count ? names[i] : names[0]; };
  std::fprintf(s_inputs,
               "# renderer: %s (in use: %s), picture_filter=%s crt_curvature=%s internal_scale=%d gpu_road=%s\n",
               word(gpu_present_renderer_names, 3, s->renderer), gpu_present_in_use(),
               word(present_filter_names, 4, s->picture_filter), on_off(s->crt_curvature), int(s->internal_scale),
               road ? "on" : "off");
  std::fprintf(s_inputs, "# menu settings: speed_units=%s\n", word(speed_units_names, 3, s->speed_units));
  std::fprintf(s_inputs, "# cheats: shop_unlock=%s\n", on_off(s->shop_unlock));
  // Switches that are off are left out: 2 refreshes with only split_smooth on gives
  // "--race-refreshes 2 --split-smooth".
  std::fprintf(s_inputs, "# replay options: --race-refreshes %d%s%s%s\n", int(s->race_refreshes),
               s->split_smooth ? " --split-smooth" : "", s->race_60 ? " --race-60" : "",
               s->shop_unlock ? " --cheat-shop-unlock" : "");
  std::fflush(s_inputs);
  s_first_refresh = true;
  // Pads start as all released, so buttons already held at the first refresh are written as a
  // change.
  std::memset(s_last_pads, 0, sizeof s_last_pads);
  std::memset(s_last_presence, 0, sizeof s_last_presence);
  return true;
}

const char* port_report_dir() { return s_dir.empty() ? nullptr : s_dir.c_str(); }

// Presence has three entries, for pads 2 to 4, so presence[0] belongs to pads[1].
void port_report_inputs(uint32_t refresh, const uint16_t pads[4], const bool presence[3]) {
  if (!s_inputs) return;
  unsigned long r = refresh;
  if (s_first_refresh) {
    for (int p = 0; p < 3; p++) std::fprintf(s_inputs, "# pad%d: %s\n", p + 2, presence[p] ? "present" : "absent");
    std::memcpy(s_last_presence, presence, sizeof s_last_presence);
    s_first_refresh = false;
  }
  char letters[13];
  if (pads[0] != s_last_pads[0]) {
    test_pad_letters(pads[0], letters);
    std::fprintf(s_inputs, "%lu %s\n", r, letters);
  }
  // Pad 1 lines carry no pad number, the others do: a change in pads[1] at refresh 120 starts "120
  // 2:".
  for (int p = 1; p < 4; p++) {
    if (pads[p] == s_last_pads[p]) continue;
    test_pad_letters(pads[p], letters);
    std::fprintf(s_inputs, "%lu %d:%s\n", r, p + 1, letters);
  }
  for (int p = 0; p < 3; p++) {
    if (presence[p] == s_last_presence[p]) continue;
    std::fprintf(s_inputs, "# pad%d %s at frame %lu (not replayed)\n", p + 2, presence[p] ? "plugged" : "unplugged",
                 r);
  }
  // Stored only after all comparisons, as the next call's changes are measured against these
  // values.
  std::memcpy(s_last_pads, pads, sizeof s_last_pads);
  std::memcpy(s_last_presence, presence, sizeof s_last_presence);
  // Flushed each refresh so that the lines written so far survive if the program dies.
  std::fflush(s_inputs);
}

void port_report_refresh(uint32_t refresh) {
  if (!s_inputs) return;
  uint16_t pads[4];
  bool presence[3];
  pads[0] = input_pad1();
  for (int p = 1; p < 4; p++) pads[p] = port_input_pad_now(p, &presence[p - 1]);
  port_report_inputs(refresh, pads, presence);
}

// The refresh number is in the dump's name, so marks at different refreshes keep separate files.
void port_report_mark(uint32_t refresh) {
  if (!s_inputs) return;
  char name[40];
  std::snprintf(name, sizeof name, "wram_%lu.bin", (unsigned long)refresh);
  write_game_memory(name);
  std::fprintf(s_inputs, "# F12 at frame %lu (%s)\n", (unsigned long)refresh, name);
  std::fflush(s_inputs);
}

void port_report_note(uint32_t refresh, const char* text) {
  if (!s_inputs) return;
  std::fprintf(s_inputs, "# menu: %s at frame %lu\n", one_line(text).c_str(), (unsigned long)refresh);
  std::fflush(s_inputs);
}

// A second call does nothing, because the first sets the log to null.
void port_report_stop(unsigned long refresh, const char* message) {
  if (!s_inputs) return;
  std::fprintf(s_inputs, "# stop at frame %lu\n", refresh);
  std::fclose(s_inputs);
  s_inputs = nullptr;
  write_game_memory("wram_stop.bin");
  FILE* f = fopen_utf8((s_dir + "stop.txt").c_str(), "w");
  if (f) {
    std::fprintf(f, "frame %lu\n%s\n", refresh, message ? message : "");
    std::fclose(f);
  }
  // Comes last: both files above are built from this path, and clearing it makes port_report_dir
  // return null.
  s_dir.clear();
}

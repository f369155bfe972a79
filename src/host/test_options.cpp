#include "host/test_options.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cartridge/rom.h"
#include "host/fatal.h"
#include "host/frame.h"
#include "host/game_memory.h"

namespace {

struct Handover {
  uint32_t refresh;
  std::string path;
  bool done;
};
struct TestEffect {
  uint32_t refresh;
  uint32_t id;
};
struct OffsetSwitch {
  uint32_t refresh;
  long offset;
};

uint32_t s_press;
bool s_expect_return, s_fast;
uint32_t s_shot_refresh, s_shots_first, s_shots_last, s_shots_every = 1, s_compare_refresh;
std::string s_shot_path, s_shots_dir, s_compare_path;
std::string s_start_wram;
std::vector<Handover> s_handovers;
bool s_wram_out_pending;
uint32_t s_wram_out_refresh;
std::string s_wram_out_path;
std::vector<TestEffect> s_effects;
std::string s_movie_path, s_sound_replay_path, s_race_replay_path;
long s_movie_offset;
std::vector<OffsetSwitch> s_movie_switches;
bool s_pads_trace, s_bonus_trace, s_race_trace;
int s_hd_check, s_gpu_road_check;

void read_game_memory(const std::string& path, const char* failure) {
  FILE* f = fopen_utf8(path.c_str(), "rb");
  uint8_t buffer[k_ram_size];
  size_t n = f ? std::fread(buffer, 1, sizeof buffer, f) : 0;
  // One byte more means the file is not a game memory image either.
  bool longer = f && std::fgetc(f) != EOF;
  if (f) std::fclose(f);
  if (n != sizeof buffer || longer) port_fatal(failure);
  std::memcpy(g_ram, buffer, sizeof buffer);
}

bool file_opens(const char* path) {
  FILE* f = fopen_utf8(path, "r");
  if (!f) return false;
  std::fclose(f);
  return true;
}

}  // namespace

void port_set_test_options(uint32_t press_refresh, bool expect_return) {
  s_press = press_refresh;
  s_expect_return = expect_return;
}
void port_set_fast(bool fast) { s_fast = fast; }
void port_set_shot(uint32_t refresh, const char* path) {
  s_shot_refresh = refresh;
  s_shot_path = path ? path : "";
}
void port_set_shots(uint32_t first, uint32_t last, uint32_t every, const char* folder) {
  s_shots_first = first;
  s_shots_last = last;
  s_shots_every = every ? every : 1;
  s_shots_dir = folder ? folder : "";
}
void port_set_compare(uint32_t refresh, const char* path) {
  s_compare_refresh = refresh;
  s_compare_path = path;
}
void port_set_movie(const char* path, long offset) {
  s_movie_path = path;
  s_movie_offset = offset;
  s_movie_switches.clear();
}
void port_set_movie_offset_from(uint32_t refresh, long offset) {
  if (s_movie_switches.size() == 16) port_fatal("--movie-offset-from: too many");
  s_movie_switches.push_back({refresh, offset});
}
void port_set_start_wram(const char* path) { s_start_wram = path; }
void port_set_wram_at(uint32_t refresh, const char* path) {
  if (s_handovers.size() == 2048) port_fatal("--wram-at: more than 2048 hand-overs");
  s_handovers.push_back({refresh, path, false});
}
void port_set_wram_out(uint32_t refresh, const char* path) {
  s_wram_out_pending = true;
  s_wram_out_refresh = refresh;
  s_wram_out_path = path;
}
void port_add_test_effect(uint32_t refresh, uint32_t id) {
  if (s_effects.size() == 32) port_fatal("--sound-effect: too many");
  s_effects.push_back({refresh, id});
}
void port_set_pads_trace(bool on) { s_pads_trace = on; }
void port_set_bonus_trace(bool on) { s_bonus_trace = on; }
void port_set_race_trace(bool on) { s_race_trace = on; }
void port_set_hd_check(int factor) { s_hd_check = factor; }
void port_set_gpu_road_check(int factor) { s_gpu_road_check = factor; }

// The replay files are read and played with the recordings' own module; here only
// whether the file can be opened decides, as start-up needs to know.
bool port_set_sound_replay(const char* path) {
  if (!file_opens(path)) return false;
  s_sound_replay_path = path;
  return true;
}
bool port_set_race_refresh_replay(const char* path) {
  if (!file_opens(path)) return false;
  s_race_replay_path = path;
  return true;
}

bool test_fast() { return s_fast; }
bool test_expect_return() { return s_expect_return; }
// Hand-overs and the game memory output happen once a process: they are forgotten
// when done, not rewound with the run.
void test_reset_playback() {}
void test_end_run() {}

bool test_load_start_wram() {
  if (s_start_wram.empty()) return false;
  read_game_memory(s_start_wram, "--wram: cannot read a 131072-byte game memory file");
  return true;
}

uint16_t test_press_mask(uint32_t refresh) {
  return s_press && refresh >= s_press && refresh <= s_press + 5 ? 0x8080 : 0;
}

// The pads themselves belong to the input module, which takes these masks once it
// exists.
void test_apply_input(uint32_t) {}

void test_apply_sound_effects(uint32_t refresh) {
  // Of several requests for the same refresh the last one given wins.
  for (const TestEffect& e : s_effects) {
    if (e.refresh != refresh) continue;
    g_ram[0x0463] = uint8_t(e.id);
    g_ram[0x0464] = 0xFF;  // effect volume factor
    g_ram[0x0465] = 0x00;
    g_ram[0x0466] = 0xFF;  // all voices allowed
    g_ram[0x0467] = 0x00;
  }
}

void test_apply_wram_handovers(uint32_t refresh) {
  for (Handover& h : s_handovers) {
    if (h.done || h.refresh != refresh) continue;
    read_game_memory(h.path, "--wram-at: cannot read a 131072-byte game memory file");
    std::printf("game memory handed over at frame %lu\n", (unsigned long)refresh);
    std::fflush(stdout);
    h.done = true;
  }
}

void test_write_wram_out(uint32_t refresh) {
  if (!s_wram_out_pending || refresh != s_wram_out_refresh) return;
  s_wram_out_pending = false;
  FILE* f = fopen_utf8(s_wram_out_path.c_str(), "wb");
  bool ok = f && std::fwrite(g_ram, 1, k_ram_size, f) == k_ram_size;
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok) port_fatal("--wram-out: failed to write game memory file");
}

int test_race_refresh_replay_next(bool) { return 0; }
void test_race_trace_line() {}
const uint8_t* test_sound_replay_filter(const uint8_t* message) { return message; }

#include "host/test_options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cartridge/rom.h"
#include "game/game_api.h"
#include "game/shared_ram.h"
#include "host/fatal.h"
#include "host/frame.h"
#include "host/game_memory.h"
#include "screens/present.h"
#include "host/state_section.h"
#include "input/input.h"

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
struct MovieEvent {
  long refresh;
  int pad;        // 0 to 3 for pads 1 to 4
  uint16_t word;
};
struct SoundMessage {
  uint8_t bytes[16];
};

uint32_t s_press;
bool s_expect_return, s_fast;
std::string s_start_wram;
std::vector<Handover> s_handovers;
bool s_wram_out_pending;
uint32_t s_wram_out_refresh;
std::string s_wram_out_path;
std::vector<TestEffect> s_effects;
long s_movie_offset;
std::vector<OffsetSwitch> s_movie_switches;
bool s_pads_trace, s_bonus_trace, s_race_trace;

// The recordings: read once before the run, played from positions that live in the
// saved section, so a state load or a reset in a test moves them back with the game.
bool s_movie_loaded;
MovieEvent* s_events;
size_t s_event_count, s_event_capacity;
SoundMessage* s_sound;
size_t s_sound_count, s_sound_capacity;
uint8_t* s_race_counts;
size_t s_race_count, s_race_capacity;

struct Playback {
  uint32_t movie_next;
  uint16_t movie_held[4];
  uint32_t sound_started;
  uint32_t sound_next;
  uint32_t race_steps;   // race steps seen; the first is never replayed
};
ZV_SAVED_BSS Playback s_play;

// Trace state (host only).
bool s_pads_traced;
uint16_t s_pads_last[6];
uint32_t s_race_generation, s_trace_generation;
unsigned long s_trace_total;
bool s_trace_started;

const char k_pad_letters[] = "BYsSUDLRAXlr";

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

// Lists grow by doubling; false when memory runs out (the caller's message says which
// file it was).
template <class T>
bool append(T** list, size_t* count, size_t* capacity, size_t first, const T& item) {
  if (*count == *capacity) {
    size_t bigger = *capacity ? *capacity * 2 : first;
    void* grown = std::realloc(*list, bigger * sizeof(T));
    if (!grown) return false;
    *list = static_cast<T*>(grown);
    *capacity = bigger;
  }
  (*list)[(*count)++] = item;
  return true;
}

template <class T>
void release(T** list, size_t* count, size_t* capacity) {
  std::free(*list);
  *list = nullptr;
  *count = 0;
  *capacity = 0;
}

// One line of at most size - 1 characters; the rest of a longer line is skipped.
bool next_line(FILE* f, char* line, size_t size) {
  if (!std::fgets(line, int(size), f)) return false;
  size_t n = std::strlen(line);
  if (n == size - 1 && line[n - 1] != '\n') {
    int c;
    while ((c = std::fgetc(f)) != '\n' && c != EOF) {
    }
  }
  return true;
}

bool not_an_entry(const char* line) { return line[0] == '\n' || line[0] == '\r' || line[0] == '#' || !line[0]; }

bool starts_with(const char* line, const char* prefix) { return std::strncmp(line, prefix, std::strlen(prefix)) == 0; }

void clear_playback() { std::memset(&s_play, 0, sizeof s_play); }

}  // namespace

void port_set_test_options(uint32_t press_refresh, bool expect_return) {
  s_press = press_refresh;
  s_expect_return = expect_return;
}
void port_set_fast(bool fast) { s_fast = fast; }
// The picture options belong to the presentation, which writes and compares pictures.
void port_set_shot(uint32_t refresh, const char* path) { present_set_shot(refresh, path); }
void port_set_shots(uint32_t first, uint32_t last, uint32_t every, const char* folder) {
  present_set_shots(first, last, every ? every : 1, folder);
}
void port_set_compare(uint32_t refresh, const char* path) { present_set_compare(refresh, path); }

void port_set_movie(const char* path, long offset) {
  release(&s_events, &s_event_count, &s_event_capacity);
  s_play.movie_next = 0;
  std::memset(s_play.movie_held, 0, sizeof s_play.movie_held);
  s_movie_loaded = false;
  s_movie_offset = offset;
  s_movie_switches.clear();
  FILE* f = fopen_utf8(path, "r");
  if (!f) port_fatal("--movie: failed to open movie file");
  bool pad2_absent = false, pad3_present = false, pad4_present = false;
  char line[256];
  while (next_line(f, line, sizeof line)) {
    if (not_an_entry(line)) {
      if (starts_with(line, "# pad2: absent")) pad2_absent = true;
      if (starts_with(line, "# pad3: present")) pad3_present = true;
      if (starts_with(line, "# pad4: present")) pad4_present = true;
      continue;
    }
    long refresh = 0;
    char word[64] = "";
    if (std::sscanf(line, "%ld %63s", &refresh, word) < 1) continue;
    MovieEvent e{refresh, 0, 0};
    const char* letters = word;
    if ((word[0] == '2' || word[0] == '3' || word[0] == '4') && word[1] == ':') {
      e.pad = word[0] - '1';
      letters += 2;
    }
    e.word = test_pad_word(letters);
    if (!append(&s_events, &s_event_count, &s_event_capacity, 64, e)) {
      std::fclose(f);
      port_fatal("--movie: out of memory");
    }
  }
  std::fclose(f);
  s_movie_loaded = true;
  port_input_set_pad_present(1, !pad2_absent);
  port_input_set_pad_present(2, pad3_present);
  port_input_set_pad_present(3, pad4_present);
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
void port_set_hd_check(int factor) { present_set_hd_check(factor); }
void port_set_gpu_road_check(int factor) {
  present_set_gpu_road_check(factor);
  static bool registered = false;
  if (!registered) std::atexit(gpu_road_check_total);
  registered = true;
}

bool port_set_sound_replay(const char* path) {
  FILE* f = fopen_utf8(path, "r");
  if (!f) return false;
  release(&s_sound, &s_sound_count, &s_sound_capacity);
  char line[512];
  while (next_line(f, line, sizeof line)) {
    if (not_an_entry(line)) continue;
    unsigned long refresh;
    unsigned v[16];
    int got = std::sscanf(line, "%lu %x %x %x %x %x %x %x %x %x %x %x %x %x %x %x %x", &refresh, &v[0], &v[1],
                          &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11], &v[12], &v[13],
                          &v[14], &v[15]);
    bool bytes = got == 17;
    SoundMessage m;
    for (int i = 0; bytes && i < 16; i++) {
      bytes = v[i] <= 0xFF;
      m.bytes[i] = uint8_t(v[i]);
    }
    if (!bytes) {
      std::fclose(f);
      port_fatal("--sound-replay: a line is not a frame and 16 bytes");
    }
    if (!append(&s_sound, &s_sound_count, &s_sound_capacity, 4096, m)) {
      std::fclose(f);
      port_fatal("--sound-replay: out of memory");
    }
  }
  std::fclose(f);
  if (s_sound_count == 0 || s_sound[0].bytes[2] != 1)
    port_fatal("--sound-replay: the file must start with a request for song 1");
  s_play.sound_started = 0;
  s_play.sound_next = 0;
  return true;
}

bool port_set_race_refresh_replay(const char* path) {
  FILE* f = fopen_utf8(path, "r");
  if (!f) return false;
  release(&s_race_counts, &s_race_count, &s_race_capacity);
  char line[256];
  while (next_line(f, line, sizeof line)) {
    if (not_an_entry(line)) continue;
    const char* p = line;
    while (*p == ' ' || *p == '\t') p++;
    char* end = nullptr;
    long n = std::strtol(p, &end, 10);
    if (end == p || n < 1 || n > 15) {
      std::fclose(f);
      port_fatal("--race-refresh-replay: a line is not a refresh count (1-15)");
    }
    if (!append(&s_race_counts, &s_race_count, &s_race_capacity, 64, uint8_t(n))) {
      std::fclose(f);
      port_fatal("--race-refresh-replay: out of memory");
    }
  }
  std::fclose(f);
  if (s_race_count < 2) port_fatal("--race-refresh-replay: fewer than two refresh counts in the file");
  s_play.race_steps = 0;
  return true;
}

bool test_fast() { return s_fast; }
bool test_expect_return() { return s_expect_return; }

// Hand-overs and the game memory output happen once a process: they are forgotten
// when done, not rewound with the run.
void test_reset_playback() { clear_playback(); }

void test_end_run() {
  release(&s_events, &s_event_count, &s_event_capacity);
  s_movie_loaded = false;
  for (int pad = 1; pad <= 3; pad++) port_input_set_pad_present(pad, false);
}

bool test_load_start_wram() {
  if (s_start_wram.empty()) return false;
  read_game_memory(s_start_wram, "--wram: cannot read a 131072-byte game memory file");
  return true;
}

uint16_t test_press_mask(uint32_t refresh) {
  return s_press && refresh >= s_press && refresh <= s_press + 5 ? 0x8080 : 0;
}

long test_movie_offset(uint32_t refresh) {
  long offset = s_movie_offset;
  bool found = false;
  uint32_t best = 0;
  // Of two switches at the same refresh, the one given later wins.
  for (const OffsetSwitch& sw : s_movie_switches) {
    if (sw.refresh <= refresh && (!found || sw.refresh >= best)) {
      found = true;
      best = sw.refresh;
      offset = sw.offset;
    }
  }
  return offset;
}

void test_pad_letters(uint16_t word, char out[13]) {
  int n = 0;
  for (int i = 0; i < 12; i++)
    if (word & (0x8000 >> i)) out[n++] = k_pad_letters[i];
  if (n == 0) out[n++] = '.';
  out[n] = '\0';
}

uint16_t test_pad_word(const char* letters) {
  uint16_t word = 0;
  for (const char* c = letters; *c; c++) {
    const char* at = std::strchr(k_pad_letters, *c);
    if (at && *at) word = uint16_t(word | (0x8000 >> (at - k_pad_letters)));
  }
  return word;
}

void test_apply_input(uint32_t refresh) {
  uint16_t press = test_press_mask(refresh);
  if (!s_movie_loaded) {
    port_input_set_test_mask(press);
    return;
  }
  long recorded = long(refresh) + test_movie_offset(refresh);
  // An event holds its buttons until the next event for the same pad.
  while (s_play.movie_next < s_event_count && s_events[s_play.movie_next].refresh <= recorded) {
    const MovieEvent& e = s_events[s_play.movie_next++];
    s_play.movie_held[e.pad] = e.word;
  }
  port_input_set_test_mask(uint16_t(press | s_play.movie_held[0]));
  for (int pad = 1; pad <= 3; pad++) port_input_set_test_mask_player(pad, s_play.movie_held[pad]);
}

void test_apply_sound_effects(uint32_t refresh) {
  // Of several requests for the same refresh the last one given wins.
  for (const TestEffect& e : s_effects) {
    if (e.refresh != refresh) continue;
    shared_ram::effect_request = uint8_t(e.id);
    shared_ram::effect_factor = 0xFF;
    shared_ram::effect_spare = 0x00;
    shared_ram::effect_voices = 0xFF;  // all voices allowed
    shared_ram::effect_voices_hi = 0x00;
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

void test_pads_trace(uint32_t refresh) {
  if (!s_pads_trace) return;
  using namespace shared_ram;
  const uint16_t now[6] = {pad1.held, pad2.held, pad3.held, pad4.held, pad5.held, game_mode};
  if (s_pads_traced && std::memcmp(now, s_pads_last, sizeof now) == 0) return;
  s_pads_traced = true;
  std::memcpy(s_pads_last, now, sizeof now);
  std::printf("pads: frame %lu held %04X %04X %04X %04X %04X vs %04X\n", (unsigned long)refresh, now[0], now[1],
              now[2], now[3], now[4], now[5]);
  std::fflush(stdout);
}

void test_write_wram_out(uint32_t refresh) {
  if (!s_wram_out_pending || refresh != s_wram_out_refresh) return;
  s_wram_out_pending = false;
  FILE* f = fopen_utf8(s_wram_out_path.c_str(), "wb");
  bool ok = f && std::fwrite(g_ram, 1, k_ram_size, f) == k_ram_size;
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok) port_fatal("--wram-out: failed to write game memory file");
}

int test_race_refresh_replay_next(bool one_player) {
  if (s_race_count == 0) return 0;
  uint32_t step = ++s_play.race_steps;
  // The first count is the race's first step as recorded; that step is not replayed.
  if (step == 1 || step > s_race_count) return 0;
  if (step == 2) {
    std::printf("race refresh replay: step 2 at frame %lu (%s)\n", (unsigned long)port_frame_number(),
                one_player ? "one player" : "mode 1");
  }
  int n = s_race_counts[step - 1];
  if (step == s_race_count) std::printf("race refresh replay: steps 2-%zu played\n", s_race_count);
  std::fflush(stdout);
  return n;
}

void test_note_race_generation(uint32_t generation) { s_race_generation = generation; }

void test_race_trace_line() {
  if (!s_race_trace) return;
  using namespace shared_ram;
  VblankHandler handler = game_vblank_handler();
  const char* kind = handler == VblankHandler::race         ? "one"
                     : handler == VblankHandler::split_race ? "mode1"
                     : handler == VblankHandler::vs_race    ? "vs"
                                                            : "other";
  // The running total restarts with each race's data.
  if (!s_trace_started || s_trace_generation != s_race_generation) {
    s_trace_started = true;
    s_trace_generation = s_race_generation;
    s_trace_total = 1;
  }
  uint16_t count = refreshes_last_frame;
  std::printf("race-trace %s game %lu nmis %lu frame %lu count %u clock %02X:%02X.%02X", kind, s_trace_total,
              s_trace_total + count - 1, (unsigned long)port_frame_number(), unsigned(count), uint8_t(clock_minutes),
              uint8_t(clock_seconds), uint8_t(clock_hundredths));
  for (int p = 0; p < 2; p++) {
    const PlayerRecord& record = p == 0 ? player1 : player2;
    std::printf(" p%d %u %u %d %d", p + 1, uint32_t(record.speed_long()), uint32_t(record.distance()),
                int32_t(uint32_t(record.lateral())), int(int16_t(record.steering())));
  }
  std::printf(" cars");
  for (int car = 0; car < 20; car++) {
    CarEntry entry = car_entry(uint32_t(car));
    unsigned long long key = (unsigned long long)uint16_t(entry.lap()) << 32 | uint32_t(entry.distance());
    std::printf(" %llu", key);
  }
  std::printf("\n");
  std::fflush(stdout);
  s_trace_total += count;
}

const uint8_t* test_sound_replay_filter(const uint8_t* message) {
  if (s_sound_count == 0) return message;
  // The game's own messages pass until it asks for song 1 itself; from then on the
  // recorded messages take their place, one a refresh, and then there is silence.
  if (!s_play.sound_started) {
    if (message[2] != 1) return message;
    s_play.sound_started = 1;
  }
  if (s_play.sound_next >= s_sound_count) return nullptr;
  const uint8_t* sent = s_sound[s_play.sound_next++].bytes;
  if (s_play.sound_next == s_sound_count) {
    std::printf("sound replay: %zu messages played\n", s_sound_count);
    std::fflush(stdout);
  }
  return sent;
}

void test_options_reset() {
  s_press = 0;
  s_expect_return = s_fast = false;
  s_start_wram.clear();
  s_handovers.clear();
  s_wram_out_pending = false;
  s_effects.clear();
  s_movie_offset = 0;
  s_movie_switches.clear();
  s_pads_trace = s_bonus_trace = s_race_trace = false;
  s_pads_traced = false;
  s_trace_started = false;
  test_end_run();
  release(&s_sound, &s_sound_count, &s_sound_capacity);
  release(&s_race_counts, &s_race_count, &s_race_capacity);
  clear_playback();
}

/*
 * Turns one 16-byte message per refresh into mixer calls for eight voices; messages are ignored
 * until songs, instruments and balance have all arrived. Effect requests and song starts are taken
 * first, then pitch and volume changes go out, pending notes start, and the song ticks run last,
 * so a note read from a song is heard at the next refresh. Songs and effects both go through
 * voice_note, which cuts the old sound and leaves the start pending. An effect keeps its voice
 * from the song while its time runs.
 */
#include "sound/sequencer.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cartridge/rom.h"
#include "host/fatal.h"
#include "host/frame.h"
#include "host/state_section.h"
#include "sound/mixer.h"
#include "sound/sound_sets.h"

ZV_SAVED_BSS SeqSet g_set;
ZV_SAVED_BSS SeqChannel g_ch[8];
ZV_SAVED_BSS SeqVoice g_v[8];
ZV_SAVED_BSS uint32_t g_song;
ZV_SAVED_BSS int g_channels;
ZV_SAVED_BSS int g_tempo, g_tempo_acc;
// The low seven bits are the order index a channel goes back to at the end of its list; all seven
// set end the channel instead.
ZV_SAVED_BSS int g_loop_order;
ZV_SAVED_BSS uint16_t g_pitch_base;
ZV_SAVED_DATA int g_request = -1;
ZV_SAVED_DATA long g_song_step = -1;
ZV_SAVED_BSS uint8_t g_music_volume, g_effect_volume;
ZV_SAVED_DATA int g_engine_voice = -1;
// While g_echo_told is 0 the next message sends the echo settings even if the volume is unchanged.
ZV_SAVED_BSS uint8_t g_echo_told, g_echo_out_volume;

// The event log is the tester's record of this run, not game state.
unsigned long g_event_count;
uint64_t g_event_hash = 0xCBF29CE484222325ull;
static FILE* s_events;
static bool s_events_exit_registered;

// The console driver adds this to its tick accumulator after each tick.
static constexpr int k_tick_period = 197;
// Effects play their instrument at this pitch; drums at 1024.
static constexpr uint16_t k_effect_pitch = 960;
static constexpr uint16_t k_drum_pitch = 1024;
// The velocity table's 32 bytes from 1030 end here, so a block of this size covers every fixed
// offset the loader reads.
static constexpr size_t k_instruments_block_size = 1062;
// Where the tables lie in the instruments block.
static constexpr size_t k_vibrato_tables_at = 512;
static constexpr size_t k_slide_tables_at = 768;
static constexpr size_t k_velocity_table_at = 1030;
// No song of the game reads more than a handful of commands in one tick before it
// waits; a channel that reads this many is going round patterns that never wait.
static constexpr int k_commands_without_wait = 4096;

[[noreturn]] static void seq_fatal(const char* what, unsigned value) {
  port_fatalf("sound: %s ($%02X)", what, value);
}

// ---- event log --------------------------------------------------------------------

static void close_events_at_exit() { sequencer_close_events(); }

void sequencer_open_events(const char* path) {
  s_events = fopen_utf8(path, "w");
  if (!s_events) port_fatal("--sound-events: cannot open the file for writing");
  std::fputs("# frame step voice event ... (the native player's calls to the mixer)\n", s_events);
  std::fflush(s_events);
  g_event_count = 0;
  g_event_hash = 0xCBF29CE484222325ull;
  if (!s_events_exit_registered) {
    std::atexit(close_events_at_exit);
    s_events_exit_registered = true;
  }
}

void sequencer_close_events() {
  if (!s_events) return;
  std::fclose(s_events);
  s_events = nullptr;
  std::printf("sound events: %lu, fingerprint %016llx\n", g_event_count, (unsigned long long)g_event_hash);
  std::fflush(stdout);
}

static void event(const char* format, ...) __attribute__((format(printf, 1, 2)));
static void event(const char* format, ...) {
  if (!s_events) return;
  char line[192];
  int n = std::snprintf(line, sizeof line, "%lu %ld ", (unsigned long)port_frame_number(), g_song_step);
  if (n < 0) return;
  // A long line is cut at 191 characters, and the hash and the file take the same cut text; the
  // hash leaves out the newline.
  if (size_t(n) < sizeof line) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(line + n, sizeof line - size_t(n), format, args);
    va_end(args);
  }
  for (const char* p = line; *p; p++) g_event_hash = (g_event_hash ^ uint8_t(*p)) * 0x100000001B3ull;
  g_event_count++;
  std::fputs(line, s_events);
  std::fputc('\n', s_events);
  std::fflush(s_events);
}

// With playing at 0 the refresh sends no pitch, volume or release for this voice until a pending
// note starts.
static void cut_voice(int voice) {
  mixer_cut(voice);
  g_v[voice].playing = 0;
  event("v%d cut", voice);
}

// ---- the set ----------------------------------------------------------------------

static void clear_voice(SeqVoice& v) {
  std::memset(&v, 0, sizeof v);
  v.slide_at = 0xFF;
  v.volume = 255;
}

// sound_upload_block calls this before it resets the arena, so the block pointers are dropped
// while their memory still holds the old set. The balance stays, as it does not come with a set.
void sequencer_new_set() {
  mixer_stop_all();
  std::memset(g_ch, 0, sizeof g_ch);
  for (SeqVoice& v : g_v) clear_voice(v);
  g_channels = 0;
  g_tempo = 0;
  g_tempo_acc = 0;
  g_request = -1;
  g_song_step = -1;
  g_echo_told = 0;
  g_engine_voice = -1;
  g_set.songs = nullptr;
  g_set.songs_size = 0;
  g_set.instruments_loaded = 0;
  g_set.instruments_block = nullptr;
  g_set.instruments_block_size = 0;
}

// The block is kept by pointer, not copied, so it must stay in place until the next set.
void sequencer_songs_loaded(const uint8_t* block, size_t size) {
  g_set.songs = block;
  g_set.songs_size = size;
}

void sequencer_instruments_loaded(const uint8_t* block, size_t size) {
  if (size < k_instruments_block_size)
    seq_fatal("the instruments block is shorter than measured", unsigned(size));
  for (int i = 0; i < 64; i++) {
    const uint8_t* a = block + 4 * i;
    const uint8_t* b = block + 256 + 4 * i;
    SeqInstrument& in = g_set.instruments[i];
    in.length = a[0];
    // Signed quarter semitones plus 0 to 15 sixteenths: a[1] = 0xFE and b[1] = 0x35 give -8 + 3 =
    // -5.
    in.pitch_adjust = int16_t(4 * int8_t(a[1]) + (b[1] >> 4));
    in.env = EnvelopeTimes{};
    in.env_kind = uint8_t(convert_envelope(a[2], a[3], &in.env));
    in.echo = (b[0] & 0x80) ? 1 : 0;
    in.vibrato = b[0] & 15;
    in.slide = b[1] & 15;
    in.slot = b[2];
    in.noise = (b[2] & 0x80) ? 1 : 0;
    in.volume = b[3];
  }
  g_set.instruments_block = block;
  g_set.instruments_block_size = size;
  std::memcpy(g_set.velocity, block + k_velocity_table_at, 32);
  g_set.echo_volume = block[1024];
  g_set.echo_feedback = int8_t(block[1025]);
  g_set.echo_delay = block[1026];
  g_set.tick_flag = block[1029];
  if (g_set.echo_volume >= 0x80) seq_fatal("the set's echo volume is beyond the measured range", g_set.echo_volume);
  if (!convert_echo_delay_s(g_set.echo_delay, &g_set.echo_delay_s))
    seq_fatal("the set's echo delay is beyond the chip's range", g_set.echo_delay);
  g_echo_told = 0;
  g_set.instruments_loaded = 1;
}

void sequencer_balance_loaded(const uint8_t* bytes) {
  g_set.balance_left = bytes[8];
  g_set.balance_right = bytes[7];
  g_set.balance_loaded = 1;
}

// ---- songs ------------------------------------------------------------------------

static uint8_t song_byte(uint32_t offset) {
  if (offset >= g_set.songs_size) seq_fatal("a song reads past its block", offset);
  return g_set.songs[offset];
}

uint16_t song_word(uint32_t offset) {
  if (offset + 1 >= g_set.songs_size) seq_fatal("a song reads past its block", offset);
  return uint16_t(g_set.songs[offset] | (g_set.songs[offset + 1] << 8));
}

// A byte of a vibrato or slide table. The driver found a table by its index and read on
// from there, so past a table's 16 bytes come the next tables and, past the last one,
// the rest of the instruments block; past the block itself nothing is known, and 0 is read.
static uint8_t table_byte(size_t tables_at, int table, int at) {
  size_t i = tables_at + size_t(table) * 16 + size_t(at);
  return i < g_set.instruments_block_size ? g_set.instruments_block[i] : 0;
}

void voice_note(int voice, int instrument, uint16_t pitch, int velocity, int effect) {
  const SeqInstrument& in = g_set.instruments[instrument & 63];
  if (in.noise) seq_fatal("an instrument plays noise, which the native player does not have", in.slot);
  if (!in.env_kind) seq_fatal("an instrument uses the chip's direct gain, not an envelope", unsigned(instrument));
  SeqVoice& v = g_v[voice];
  v.instrument = uint8_t(instrument);
  v.pitch = pitch;
  v.key_on = 1;
  v.echo = in.echo;
  v.pitch_adjust = in.pitch_adjust;
  v.vibrato_offset = 0;
  v.time_left = in.length;
  v.velocity = uint8_t(velocity);
  v.volume = in.volume;
  v.effect = effect ? 1 : 0;
  v.start_pending = 1;
  v.vibrato_table = in.vibrato;
  // Bytes 0 and 1 of a vibrato table are its length and loop place, both counted from byte 2. A
  // length of 4 and a loop of 1 play positions 2 to 5, then repeat 3 to 5.
  v.vibrato_at = 2;
  v.vibrato_end = uint8_t(2 + table_byte(k_vibrato_tables_at, in.vibrato, 0));
  v.vibrato_loop = uint8_t(2 + table_byte(k_vibrato_tables_at, in.vibrato, 1));
  v.slide_table = in.slide;
  // Slide entries are pairs of a count and a pitch change, also from byte 2. Starting at 0 makes
  // the first slide_step move on to 2; header bytes 3 and 1 give end 8 and loop 4.
  v.slide_at = 0;
  v.slide_count = 0;
  v.slide_end = uint8_t(2 + 2 * table_byte(k_slide_tables_at, in.slide, 0));
  v.slide_loop = uint8_t(2 + 2 * table_byte(k_slide_tables_at, in.slide, 1));
  cut_voice(voice);
}

static void start_song(int number) {
  uint32_t at = 0;
  for (int k = 0; k < number; k++) {
    // Each song begins with its size in bytes, which leads to the next one. A zero size ends the
    // chain, and a request beyond it leaves the current song playing.
    uint16_t size = song_word(at);
    if (size == 0) return;
    at += size;
  }
  if (song_word(at) == 0) return;
  uint16_t order_length = song_word(at + 2);
  int channels = song_byte(at + 4);
  if (channels > 8) seq_fatal("a song has more channels than voices", unsigned(channels));
  if (g_set.tick_flag) port_fatal("sound: the set asks to tick every step, which no song uses");
  g_song = at;
  g_channels = channels;
  g_tempo = song_byte(at + 6);
  g_loop_order = song_byte(at + 8);
  g_pitch_base = song_word(at + 10);
  std::memset(g_ch, 0, sizeof g_ch);
  for (int k = 0; k < channels; k++) {
    g_ch[k].active = 1;
    g_ch[k].pattern_ended = 1;
    // channel_tick counts down before it reads, so 1 lets the channel fetch its first order entry
    // at the first tick.
    g_ch[k].wait = 1;
    g_ch[k].order_start = at + 12 + 2 * uint32_t(k) * (uint32_t(order_length) + 1);
  }
  // Song 0 is the set's silence: it takes all eight voices back.
  int reset = number == 0 ? 8 : channels;
  // Voices above the song's channels keep their state, so an effect chosen there by the same
  // message still starts, although all eight are cut below.
  for (int k = 0; k < reset; k++) {
    SeqVoice& v = g_v[k];
    v.start_pending = 0;
    v.velocity = 0;
    v.volume = 255;
    v.vibrato_offset = 0;
    v.time_left = 0;
    v.raw_pitch = 0;
    v.vibrato_at = v.vibrato_end = v.vibrato_loop = 0;
    v.slide_at = 0xFF;
    v.slide_count = 0;
  }
  g_tempo_acc = 0;
  g_song_step = 0;
  g_echo_told = 0;
  for (int k = 0; k < 8; k++) cut_voice(k);
  event("song %d channels=%u tempo=%u", number, unsigned(channels), unsigned(g_tempo));
}

// The number of the song that starts at `offset`, for messages.
static int song_number(uint32_t offset) {
  int number = 0;
  for (uint32_t at = 0; at < offset && number < 128; number++) {
    uint16_t size = song_word(at);
    if (size == 0) break;
    at += size;
  }
  return number;
}

// A voice an effect holds while the effect's time runs.
static bool held_by_effect(int voice) { return g_v[voice].effect && g_v[voice].time_left != 0; }

// Reads the channel's events until one of them sets a new wait.
static void channel_tick(int k) {
  SeqChannel& c = g_ch[k];
  if (!c.active || c.finished) return;
  // The wait is at least 1 here, since a duration of 0 is never stored; the unsigned count cannot
  // wrap.
  if (--c.wait != 0) return;
  for (int commands = 0;; commands++) {
    if (commands == k_commands_without_wait)
      port_fatalf("sound: song %d goes round patterns that never wait (channel %d read %d commands in one tick)",
                  song_number(g_song), k, k_commands_without_wait);
    if (c.pattern_ended) {
      c.velocity = g_music_volume;
      uint16_t entry = song_word(c.order_start + 2 * c.order_index);
      if (entry == 0xFFFF) {
        if ((g_loop_order & 0x7F) == 0x7F) {
          c.finished = 1;
          return;
        }
        c.order_index = uint32_t(g_loop_order & 0x7F);
        entry = song_word(c.order_start + 2 * c.order_index);
        if (entry == 0xFFFF) seq_fatal("a song loops to the end of its order list", unsigned(g_loop_order));
      }
      c.read_at = g_song + entry;
      c.order_index++;
      c.pattern_ended = 0;
    }
    // By value: 0 rests, up to 0x7F is a note, up to 0x9F a drum, up to 0xBF an instrument choice,
    // up to 0xDF a velocity, 0xE8 a release and 0xFF the pattern's end. Rests, notes, drums and
    // releases are followed by a duration in ticks.
    uint8_t b = song_byte(c.read_at++);
    bool waits = false;
    if (b == 0x00) {
      waits = true;
    } else if (b < 0x80) {
      // Pitches count sixteenths of a semitone, so note 60 is 960 plus the song's base. A note the
      // effect blocks is dropped, but its duration is still read, which keeps the channel in time.
      if (c.instrument < 64 && !held_by_effect(k))
        voice_note(k, c.instrument, uint16_t(b * 16 + g_pitch_base), c.velocity, 0);
      waits = true;
    } else if (b < 0xA0) {
      if (!held_by_effect(k)) voice_note(k, b & 0x1F, k_drum_pitch, c.velocity, 0);
      waits = true;
    } else if (b < 0xC0) {
      c.instrument = b & 0x1F;
    } else if (b < 0xE0) {
      uint8_t t = g_set.velocity[b & 0x1F];
      // A table value of 31 at music volume 200 gives 255 * 200 / 256 = 199.
      c.velocity = t == 0 ? 0 : uint8_t(((t * 8 + 7) & 0xFF) * g_music_volume / 256);
      if (!held_by_effect(k)) {
        if (c.velocity) g_v[k].velocity = c.velocity;
        else cut_voice(k);
      }
    } else if (b == 0xE8) {
      if (!held_by_effect(k)) g_v[k].key_on = 0;
      waits = true;
    } else if (b == 0xFF) {
      c.pattern_ended = 1;
    } else {
      seq_fatal("a song uses a command the game's songs never use", b);
    }
    if (waits) {
      uint8_t d = song_byte(c.read_at++);
      // With a duration of 0 the next command is read in the same tick.
      if (d != 0) {
        c.wait = d;
        return;
      }
    }
  }
}

// ---- one refresh ------------------------------------------------------------------

static void choose_effect_voice(const uint8_t* m) {
  int id = m[11] & 0x7F;
  if (id == 0) return;
  if (m[11] & 0x40) seq_fatal("an effect request gives its own note, which the game never does", m[11]);
  int choice = -1;
  for (int k = 0; k < 8; k++) {
    if (!(m[10] & (1 << k))) continue;
    // The least time left wins, and the higher voice on a tie: with voices 4 and 5 allowed and
    // both at 0, 5 is taken. Unlimited notes of length 0 therefore go first, those of 254 and 255
    // last.
    if (choice < 0 || g_v[k].time_left <= g_v[choice].time_left) choice = k;
  }
  if (choice < 0) return;
  event("effect id=$%02X v%d", unsigned(id), choice);
  voice_note(choice, (id - 1) & 63, k_effect_pitch, g_effect_volume * m[8] / 256, 1);
}

static void slide_step(SeqVoice& v) {
  if (v.slide_at == 0xFF) return;
  if (v.slide_count == 0) {
    int next = v.slide_at + 2;
    if (next >= v.slide_end) {
      next = v.slide_loop;
      if (next >= v.slide_end) return;
    }
    uint8_t count = table_byte(k_slide_tables_at, v.slide_table, next);
    // A count of 0 ends the movement: slide_at stays put, so each later refresh stops here and the
    // pitch reached is kept. A count of 3 applies its change in three refreshes.
    if (count == 0) return;
    v.slide_at = uint8_t(next);
    v.slide_count = uint8_t(count - 1);
  } else {
    v.slide_count--;
  }
  v.pitch_adjust = int16_t(v.pitch_adjust + int8_t(table_byte(k_slide_tables_at, v.slide_table, v.slide_at + 1)));
}

static void vibrato_step(SeqVoice& v) {
  if (v.vibrato_at >= v.vibrato_end) return;
  // The offset replaces the previous one, where a slide adds up. If the loop place is not before
  // the end, the last offset stays.
  v.vibrato_offset = int8_t(table_byte(k_vibrato_tables_at, v.vibrato_table, v.vibrato_at));
  if (++v.vibrato_at >= v.vibrato_end) v.vibrato_at = v.vibrato_loop;
}

void sequencer_message(const uint8_t* m) {
  if (!g_set.songs || !g_set.instruments_loaded || !g_set.balance_loaded) return;
  if (g_song_step >= 0) g_song_step++;
  if (m[3] & 0x02) port_fatal("sound: 50 Hz timing is not native yet");
  mixer_set_master(float(m[0] & 0x7F) / 128.0f);
  g_music_volume = uint8_t(2 * m[1]);
  g_effect_volume = uint8_t(2 * m[5]);
  // Bit 7 set means no song request; 0 is a real one, for song 0.
  if (!(m[2] & 0x80)) g_request = m[2];

  choose_effect_voice(m);
  if (m[15] & 0x7F) seq_fatal("the second effect request is used", m[15]);

  if (m[3] & 0x20) {
    // No note is started here: the velocity and raw pitch act on whatever note the voice has, and
    // last beyond this message.
    g_engine_voice = m[6] & 7;
    g_v[g_engine_voice].velocity = m[6] & 0xF8;
    g_v[g_engine_voice].raw_pitch = uint16_t(((m[7] & 0x7F) << 8) | m[4]);
  }

  if (g_request >= 0) {
    int number = g_request;
    g_request = -1;
    start_song(number);
  }

  for (int k = 0; k < 8; k++) {
    SeqVoice& v = g_v[k];
    double hz = convert_pitch_hz(v.pitch_adjust + v.pitch + v.vibrato_offset, v.raw_pitch);
    // Velocity 200 and instrument volume 128 give level 100; a balance of 127 makes that 49, sent
    // to the mixer as 49 / 128.
    int level = v.velocity * v.volume / 256;
    int left = g_set.balance_left * level / 256;
    int right = g_set.balance_right * level / 256;
    if (v.playing && !v.start_pending) {
      if (hz != v.last_hz) {
        mixer_set_pitch(k, hz);
        event("v%d pitch hz=%.4f", k, hz);
      }
      if (left != v.last_left || right != v.last_right) {
        mixer_set_volume(k, float(left) / 128.0f, float(right) / 128.0f);
        event("v%d vol l=%.6f r=%.6f", k, left / 128.0, right / 128.0);
      }
      if (!v.key_on && v.last_key_on) {
        mixer_let_go(k);
        event("v%d letgo", k);
      }
    }
    // Stored for silent voices too, because the start loop below takes a pending note's pitch,
    // volumes and key state from here.
    v.last_hz = hz;
    v.last_left = left;
    v.last_right = right;
    v.last_key_on = v.key_on;
    // The key drops after last_key_on is stored, so the release goes out at the next refresh, and
    // even a note of length 1 starts with its key on.
    if (v.time_left >= 1 && v.time_left <= 253) {
      if (--v.time_left == 0) v.key_on = 0;
    }
  }

  // Both products are rounded: echo volume 64 and music volume 200 give 50, and m[0] = 127 then
  // gives (50 * 254 + 128) / 256 = 50.
  int echo = ((g_set.echo_volume * g_music_volume + 128) / 256 * ((2 * m[0]) & 0xFF) + 128) / 256;
  if (!g_echo_told || echo != g_echo_out_volume) {
    mixer_set_echo(g_set.echo_delay_s, float(g_set.echo_feedback) / 128.0f, float(echo) / 128.0f);
    if (g_set.echo_delay != 0)
      event("echo delay_ms=%.1f feedback=%.6f vol=%.6f", g_set.echo_delay_s * 1000.0, g_set.echo_feedback / 128.0,
            echo / 128.0);
    g_echo_told = 1;
    g_echo_out_volume = uint8_t(echo);
  }

  // Runs after the pitches are computed, so a new note starts unbent and its first slide and
  // vibrato steps are heard one refresh later.
  for (int k = 7; k >= 0; k--) {
    slide_step(g_v[k]);
    vibrato_step(g_v[k]);
  }

  for (int k = 0; k < 8; k++) {
    SeqVoice& v = g_v[k];
    if (!v.start_pending) continue;
    const SeqInstrument& in = g_set.instruments[v.instrument & 63];
    const ConvertedSample* sample = sound_set_sample(in.slot);
    if (!sample) seq_fatal("an instrument names a sample slot the set did not send", in.slot);
    float left = float(v.last_left) / 128.0f, right = float(v.last_right) / 128.0f;
    // A song can give a note and its release in ticks of the same refresh; the note then starts
    // already let go.
    mixer_start(k, sample, v.last_hz, left, right, &in.env, v.last_key_on ? 0 : 1, in.echo);
    v.start_pending = 0;
    v.playing = 1;
    event("v%d on inst=%u sample=%u hz=%.4f l=%.6f r=%.6f%s", k, unsigned(v.instrument), unsigned(in.slot),
          v.last_hz, v.last_left / 128.0, v.last_right / 128.0, in.echo ? " echo" : "");
  }

  // The effect mark outlasts the effect's time, until the song plays a note on that voice or a new
  // set begins.
  for (int k = 0; k < 8; k++) mixer_set_voice_effect(k, g_v[k].effect || k == g_engine_voice);

  // Ticks run while the sum is below zero. Tempo 100 from 0 goes to -100, ticks, and leaves 97;
  // then -3, ticks, 194; then 94 without a tick. Tempo 0 never ticks after a song start.
  g_tempo_acc -= g_tempo;
  while (g_tempo_acc < 0) {
    if (g_channels > 0)
      for (int k = 0; k < g_channels; k++) channel_tick(k);
    g_tempo_acc += k_tick_period;
  }
}

void sequencer_reset_for_tests() {
  sequencer_new_set();
  // Unlike a new set this drops the balance too, so messages are ignored until it is loaded again.
  std::memset(&g_set, 0, sizeof g_set);
  g_music_volume = g_effect_volume = 0;
  g_song = 0;
  g_loop_order = 0;
  g_pitch_base = 0;
  g_echo_out_volume = 0;
}

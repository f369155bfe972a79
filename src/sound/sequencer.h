// The music and effects player: reads the songs and instruments blocks of the current
// sound set, follows the game's 16-byte message once a refresh, and drives the mixer's
// eight voices with the console driver's tick timing.
#pragma once
#include <cstddef>
#include <cstdint>

#include "sound/convert_audio.h"

struct SeqInstrument {
  uint8_t length;          // refreshes the note lasts; 0, 254 and 255 = unlimited
  int16_t pitch_adjust;    // 1/16 semitones
  uint8_t env_kind;        // 1 envelope, 0 the chip's direct gain
  EnvelopeTimes env;
  uint8_t echo;
  uint8_t vibrato;         // table index
  uint8_t slide;           // table index
  uint8_t slot;            // sample slot byte (bit 7 = noise)
  uint8_t noise;
  uint8_t volume;
};

struct SeqSet {
  const uint8_t* songs;
  size_t songs_size;
  uint8_t instruments_loaded;
  SeqInstrument instruments[64];
  // The instruments block itself: the vibrato and slide tables are read in it, since the
  // driver read a table's bytes wherever its index led, into the blocks after it.
  const uint8_t* instruments_block;
  size_t instruments_block_size;
  uint8_t velocity[32];
  uint8_t echo_volume;
  int8_t echo_feedback;
  uint8_t echo_delay;
  double echo_delay_s;
  uint8_t tick_flag;
  uint8_t balance_loaded, balance_left, balance_right;
};

struct SeqChannel {
  uint8_t active, finished;
  uint32_t order_start;     // offset in the songs block
  uint32_t order_index;
  uint32_t read_at;         // pattern read position, offset in the songs block
  uint8_t pattern_ended;
  uint32_t wait;            // ticks to wait
  uint8_t instrument;
  uint8_t velocity;
};

struct SeqVoice {
  uint8_t instrument;
  uint16_t pitch;
  int16_t pitch_adjust;
  int8_t vibrato_offset;
  uint8_t time_left;
  uint8_t key_on;
  uint8_t velocity;
  uint8_t volume;            // instrument volume
  uint8_t effect;
  uint8_t start_pending;
  uint8_t playing;
  uint8_t echo;
  uint16_t raw_pitch;        // added to the chip pitch value (the engine sound)
  uint8_t vibrato_table, vibrato_at, vibrato_end, vibrato_loop;
  uint8_t slide_table, slide_at, slide_count, slide_end, slide_loop;
  double last_hz;
  int last_left, last_right;
  uint8_t last_key_on;
};

extern SeqSet g_set;
extern SeqChannel g_ch[8];
extern SeqVoice g_v[8];
extern uint32_t g_song;
extern int g_channels;
extern int g_tempo, g_tempo_acc;
extern int g_loop_order;
extern uint16_t g_pitch_base;
extern int g_request;
extern long g_song_step;
extern uint8_t g_music_volume, g_effect_volume;
extern int g_engine_voice;
extern uint8_t g_echo_told, g_echo_out_volume;
extern unsigned long g_event_count;
extern uint64_t g_event_hash;

// One refresh of the game's message.
void sequencer_message(const uint8_t* message);
// A new sound set begins: everything but the driver's balance table is forgotten.
void sequencer_new_set();
void sequencer_songs_loaded(const uint8_t* block, size_t size);
void sequencer_instruments_loaded(const uint8_t* block, size_t size);
void sequencer_balance_loaded(const uint8_t* bytes);

// The event log (`--sound-events`): one line per mixer call; its count and fingerprint
// are printed when the program ends.
void sequencer_open_events(const char* path);
void sequencer_close_events();

void voice_note(int voice, int instrument, uint16_t pitch, int velocity, int effect);
uint16_t song_word(uint32_t offset);

// Back to the state of a fresh program, the driver's balance table included (tests).
void sequencer_reset_for_tests();

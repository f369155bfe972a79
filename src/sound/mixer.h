// The mixer: eight voices of converted PCM with cubic interpolation, envelopes and
// gains, a stereo echo, one refresh of 48 kHz stereo at a time, to the audio device and
// a WAV file.
#pragma once
#include <cstddef>
#include <cstdint>

#include "sound/convert_audio.h"

inline constexpr int k_mixer_rate = 48000;
inline constexpr int k_mixer_voices = 8;
inline constexpr int k_mixer_max_frames = 1024;
inline constexpr int k_echo_max_frames = 12288;

struct MixerVoice {
  const ConvertedSample* sample;   // none when idle
  double position;                 // in samples
  double step;                     // Hz / 48000
  float left, right;
  EnvelopeTimes env;
  int stage;                       // 0 off, 1 attack, 2 decay, 3 sustain, 4 cut fade
  uint8_t let_go;
  uint8_t echo;
  uint8_t effect;
  float level;
  float attack_step;
  float decay_factor, sustain_decay_factor;
  float release_step;
};

enum MixerStage { k_stage_off = 0, k_stage_attack, k_stage_decay, k_stage_sustain, k_stage_cut };

extern MixerVoice g_voice[k_mixer_voices];
extern float g_master;
extern float g_music_gain, g_effects_gain;
extern float g_echo_line[k_echo_max_frames * 2];
extern int g_echo_len, g_echo_at;
extern float g_echo_feedback, g_echo_volume;
extern uint64_t g_frame_hash;
extern float g_peak;
extern uint32_t g_clipped;

// Output: the default playback device (fails softly with one line), the WAV file (its
// header is written when the program ends).
void mixer_open_device();
void mixer_open_wav(const char* path);
void mixer_close_wav();
// Bytes waiting in the device's queue (0 without a device); closing the device ends the
// live output.
uint32_t mixer_device_queued();
void mixer_close_device();

void mixer_start(int voice, const ConvertedSample* sample, double hz, float left, float right,
                 const EnvelopeTimes* env, int let_go, int echo);
void mixer_set_pitch(int voice, double hz);
void mixer_set_volume(int voice, float left, float right);
void mixer_let_go(int voice);
void mixer_cut(int voice);
void mixer_set_voice_effect(int voice, int flag);
void mixer_stop_all();
void mixer_set_master(float gain);
void mixer_set_echo(double delay_s, float feedback, float volume);
void mixer_set_volumes(float music, float effects);
void mixer_set_device_gain(float gain);

// Output frames of the next refresh (798 or 799: 48,000 frames a second at the console's
// 16,639,267 ns refresh), advancing the carried fraction.
int mixer_next_frame_count();
// Mixes `frames` stereo frames into `out` (interleaved floats, already scaled and
// clamped), advancing voices and echo; returns the FNV-1a hash of the output bytes.
uint64_t mixer_render(float* out, int frames);
// One refresh: mix, hash, queue to the device, append to the WAV file. Does nothing
// without a device or a file.
void mixer_output_frame();
uint64_t mixer_frame_hash();
// Forgets the output handles and the frame carry (tests).
void mixer_reset_for_tests();

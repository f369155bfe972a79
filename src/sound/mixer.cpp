/*
 * Mixes the game's voices and an echo into 48 kHz stereo and hands each refresh's block to an SDL
 * device, a WAV file or both. The start, pitch, volume and cut calls just change the shared voice
 * table; mixer_output_frame then asks for a frame count, renders that many frames and queues or
 * writes them. Rendering adds up the active voices, runs their echo send through the delay line,
 * then scales, clips and hashes the result. With neither output open nothing is rendered and the
 * voices stand still.
 */
#include "sound/mixer.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cartridge/rom.h"
#include "host/fatal.h"
#include "host/state_section.h"

ZV_SAVED_BSS MixerVoice g_voice[k_mixer_voices];
ZV_SAVED_DATA float g_master = 1.0f;
// Interleaved stereo used as a ring: the first g_echo_len frames are in use, and g_echo_at counts
// frames, not floats.
ZV_SAVED_BSS float g_echo_line[k_echo_max_frames * 2];
ZV_SAVED_DATA int g_echo_len = 1;
ZV_SAVED_BSS int g_echo_at;
ZV_SAVED_BSS float g_echo_feedback;
ZV_SAVED_BSS float g_echo_volume;
// Fraction of an output frame carried to the next refresh, in billionths of a frame, so
// that the count never drifts from 48,000 frames a second of the refresh schedule.
ZV_SAVED_BSS uint64_t g_frame_carry;
ZV_SAVED_DATA uint64_t g_frame_hash = 0xCBF29CE484222325ull;

// The player's own volume settings and the output handles are not part of the game.
float g_music_gain = 1.0f, g_effects_gain = 1.0f;
float g_peak;
uint32_t g_clipped;
static SDL_AudioDeviceID s_device;
static float s_device_gain = 1.0f;
static FILE* s_wav;
static uint32_t s_wav_frames;
static bool s_wav_exit_registered;

static constexpr uint64_t k_fnv_basis = 0xCBF29CE484222325ull;
static constexpr uint64_t k_fnv_prime = 0x100000001B3ull;
// One refresh of the console is 16,639,267 ns; at 48 kHz that is 798.684816 frames.
static constexpr uint64_t k_nano_frames_per_refresh = 48000ull * 16639267ull;
static constexpr uint64_t k_nano = 1000000000ull;
// About 100 ms of output: more than this waiting in the device queue means the device
// is behind, and a refresh is dropped rather than letting the latency grow.
static constexpr uint32_t k_queue_limit_bytes = 38336;
static constexpr float k_output_scale = 1.0f / 32768.0f;   // PCM gain 2^-14, halved
// An exponential fall never reaches zero, so a let-go voice ends here; from full level that takes
// about 7.6 time constants.
static constexpr float k_voice_off_level = 0.00048828125f;  // 2^-11

// ---- output handles -------------------------------------------------------------

void mixer_open_device() {
  if (port_headless()) {
    std::fprintf(stderr, "sound: no audio device (headless run)\n");
    return;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "sound: no audio (%s)\n", SDL_GetError());
    return;
  }
  SDL_AudioSpec want{};
  want.freq = k_mixer_rate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = nullptr;   // fed from the refresh loop with SDL_QueueAudio
  SDL_AudioSpec have{};
  s_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (s_device == 0) {
    std::fprintf(stderr, "sound: no audio device (%s)\n", SDL_GetError());
    return;
  }
  // 50 ms of silence first, so the first refreshes do not run the device dry.
  static const float silence[2400 * 2] = {};
  SDL_QueueAudio(s_device, silence, sizeof silence);
  SDL_PauseAudioDevice(s_device, 0);
}

uint32_t mixer_device_queued() { return s_device ? SDL_GetQueuedAudioSize(s_device) : 0; }

void mixer_close_device() {
  if (!s_device) return;
  SDL_CloseAudioDevice(s_device);
  s_device = 0;
}

static void put_le(uint8_t* p, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; i++) p[i] = uint8_t(v >> (8 * i));
}

// Fills in the header that mixer_open_wav left blank, because the sizes are known only now. 48,000
// frames make 192,000 data bytes and a RIFF size of 192,036, the 36 being the header bytes after
// the first 8. Clearing the handle makes a second call, such as the one at exit, do nothing.
void mixer_close_wav() {
  if (!s_wav) return;
  uint8_t h[44];
  std::memcpy(h, "RIFF", 4);
  put_le(h + 4, 36 + 4 * s_wav_frames, 4);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  put_le(h + 16, 16, 4);
  put_le(h + 20, 1, 2);   // PCM
  put_le(h + 22, 2, 2);   // stereo
  put_le(h + 24, k_mixer_rate, 4);
  put_le(h + 28, k_mixer_rate * 4, 4);
  put_le(h + 32, 4, 2);
  put_le(h + 34, 16, 2);
  std::memcpy(h + 36, "data", 4);
  put_le(h + 40, 4 * s_wav_frames, 4);
  std::fseek(s_wav, 0, SEEK_SET);
  std::fwrite(h, 1, sizeof h, s_wav);
  std::fclose(s_wav);
  s_wav = nullptr;
  std::printf("sound wav: %u frames at %d Hz written, peak %.4f, clipped %u\n", s_wav_frames, k_mixer_rate,
              double(g_peak), g_clipped);
  std::fflush(stdout);
}

static void close_wav_at_exit() { mixer_close_wav(); }

void mixer_open_wav(const char* path) {
  s_wav = fopen_utf8(path, "wb");
  if (!s_wav) port_fatal("--sound-wav: cannot open the file for writing");
  static const uint8_t zeros[44] = {};
  std::fwrite(zeros, 1, sizeof zeros, s_wav);
  s_wav_frames = 0;
  if (!s_wav_exit_registered) {
    std::atexit(close_wav_at_exit);
    s_wav_exit_registered = true;
  }
}

// ---- voice changes ----------------------------------------------------------------

static bool voice_ok(int voice) { return voice >= 0 && voice < k_mixer_voices; }

// Turns a time constant into a multiplier per frame: after `seconds` the level is down to 1/e,
// about 37 percent. Zero seconds gives 1, which holds the level instead of dropping it.
static float per_frame_factor(float seconds) {
  return seconds == 0.0f ? 1.0f : float(std::exp(-1.0 / (double(seconds) * k_mixer_rate)));
}

// Restarts a voice from the sample's beginning at level zero, replacing what it played; a refused
// start leaves the voice as it was. The effect flag keeps its last value, so
// mixer_set_voice_effect may come before or after.
void mixer_start(int voice, const ConvertedSample* sample, double hz, float left, float right,
                 const EnvelopeTimes* env, int let_go, int echo) {
  if (!voice_ok(voice) || !sample || !env || !sample->pcm || sample->count == 0) return;
  MixerVoice& v = g_voice[voice];
  // Only the pointer is kept, so the record and its PCM must outlast the voice's playing; the
  // envelope is copied.
  v.sample = sample;
  v.position = 0.0;
  v.step = hz / k_mixer_rate;
  v.left = left;
  v.right = right;
  v.env = *env;
  v.level = 0.0f;
  v.stage = k_stage_attack;
  v.let_go = let_go ? 1 : 0;
  v.echo = echo ? 1 : 0;
  // The rise per frame: 0.04 s is 1,920 frames, so each adds 1/1920. Zero seconds reaches full
  // level in the first frame.
  v.attack_step = env->attack == 0.0f ? 1.0f : float(1.0 / (double(env->attack) * k_mixer_rate));
  v.decay_factor = per_frame_factor(env->decay);
  v.sustain_decay_factor = per_frame_factor(env->sustain_decay);
  v.release_step = env->release == 0.0f ? 1.0f : float(1.0 / (double(env->release) * k_mixer_rate));
}

void mixer_set_pitch(int voice, double hz) {
  if (voice_ok(voice)) g_voice[voice].step = hz / k_mixer_rate;
}

void mixer_set_volume(int voice, float left, float right) {
  if (!voice_ok(voice)) return;
  g_voice[voice].left = left;
  g_voice[voice].right = right;
}

// The flag is read in the sustain stage alone, so a key let go early still finishes its attack and
// decay.
void mixer_let_go(int voice) {
  if (voice_ok(voice)) g_voice[voice].let_go = 1;
}

// The fade starts from the present level: with 0.008 s of release, full level takes 384 frames and
// half level 192.
void mixer_cut(int voice) {
  if (voice_ok(voice) && g_voice[voice].stage != k_stage_off) g_voice[voice].stage = k_stage_cut;
}

void mixer_set_voice_effect(int voice, int flag) {
  if (voice_ok(voice)) g_voice[voice].effect = flag ? 1 : 0;
}

void mixer_stop_all() {
  std::memset(g_voice, 0, sizeof g_voice);
  std::memset(g_echo_line, 0, sizeof g_echo_line);
  g_echo_at = 0;
}

void mixer_set_master(float gain) { g_master = gain; }

void mixer_set_echo(double delay_s, float feedback, float volume) {
  long len = std::lround(delay_s * k_mixer_rate);
  if (len < 1) len = 1;
  if (len > k_echo_max_frames) len = k_echo_max_frames;
  // The same length keeps the echoes now in the line. A new one clears it, as old echoes would
  // return at the wrong spacing, and rewinds the position, which could lie beyond a shorter line.
  if (len != g_echo_len) {
    std::memset(g_echo_line, 0, sizeof g_echo_line);
    g_echo_at = 0;
    g_echo_len = int(len);
  }
  g_echo_feedback = feedback;
  g_echo_volume = volume;
}

void mixer_set_volumes(float music, float effects) {
  g_music_gain = music;
  g_effects_gain = effects;
}

void mixer_set_device_gain(float gain) { s_device_gain = gain; }

// ---- one refresh ------------------------------------------------------------------

int mixer_next_frame_count() {
  // The first refresh gives 798 frames and carries 0.684816; the second gives 799 and carries
  // 0.369632.
  g_frame_carry += k_nano_frames_per_refresh;
  uint64_t n = g_frame_carry / k_nano;
  g_frame_carry %= k_nano;
  return n > uint64_t(k_mixer_max_frames) ? k_mixer_max_frames : int(n);
}

// The sample at `index`; before the start reads 0, past the end reads the loop again
// for a looping sample and 0 for any other.
static inline float sample_at(const ConvertedSample* s, long index, bool looping) {
  if (index < 0) return 0.0f;
  size_t i = size_t(index);
  if (i < s->count) return s->pcm[i];
  if (!looping) return 0.0f;
  // The caller passes looping as true only when the loop start lies below the count, so the length
  // is not zero. With 32 samples and a loop from 16, index 33 reads sample 17.
  size_t len = s->count - s->loop_start;
  return s->pcm[s->loop_start + (i - s->count) % len];
}

// Steps the envelope one output frame; false once the voice has gone silent for good.
static inline bool envelope_step(MixerVoice& v) {
  switch (v.stage) {
    case k_stage_attack:
      v.level += v.attack_step;
      if (v.level >= 1.0f) {
        v.level = 1.0f;
        v.stage = k_stage_decay;
      }
      break;
    case k_stage_decay:
      v.level *= v.decay_factor;
      if (v.level <= v.env.sustain_level) {
        v.level = v.env.sustain_level;
        v.stage = k_stage_sustain;
      }
      break;
    case k_stage_sustain:
      if (v.let_go) {
        v.level *= v.sustain_decay_factor;
        if (v.level < k_voice_off_level) return false;
      }
      break;
    case k_stage_cut:
      v.level -= v.release_step;
      if (v.level <= 0.0f) return false;
      break;
    default:
      return false;
  }
  return true;
}

static void voice_off(MixerVoice& v) {
  v.stage = k_stage_off;
  v.level = 0.0f;
  v.sample = nullptr;
}

static void mix_voice(MixerVoice& v, float* mix, float* send, int frames) {
  const ConvertedSample* s = v.sample;
  const double end = double(s->count);
  const bool looping = s->loops && s->loop_start < s->count;
  const double loop_len = double(s->count - s->loop_start);
  const float gain = v.effect ? g_effects_gain : g_music_gain;
  for (int f = 0; f < frames; f++) {
    long i = long(v.position);
    float t = float(v.position - double(i));
    float p0, p1, p2, p3;
    if (i >= 1 && size_t(i) + 2 < s->count) {
      const int16_t* p = s->pcm + i - 1;
      p0 = p[0];
      p1 = p[1];
      p2 = p[2];
      p3 = p[3];
    } else {
      p0 = sample_at(s, i - 1, looping);
      p1 = sample_at(s, i, looping);
      p2 = sample_at(s, i + 1, looping);
      p3 = sample_at(s, i + 2, looping);
    }
    // Cubic interpolation that passes through p1 at t = 0 and p2 at t = 1. Neighbours 0, 0, 100,
    // 100 at t = 0.5 give c = 100, b = 300, a = -200 and a value of 50.
    float c = p2 - p0;
    float b = 2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3;
    float a = 3.0f * (p1 - p2) + p3 - p0;
    float value = p1 + 0.5f * t * (c + t * (b + t * a));

    // The envelope steps before the frame is scaled, so an attack's first frame is already above
    // level zero, and the frame in which the envelope ends adds silence.
    bool sounding = envelope_step(v);
    if (!sounding) v.level = 0.0f;
    float out = value * v.level;
    float l = out * v.left, r = out * v.right;
    // The player's gain goes in before the echo send, so echoes of this voice carry it too.
    if (gain != 1.0f) {
      l *= gain;
      r *= gain;
    }
    mix[2 * f] += l;
    mix[2 * f + 1] += r;
    if (v.echo) {
      send[2 * f] += l;
      send[2 * f + 1] += r;
    }
    if (!sounding) {
      voice_off(v);
      return;
    }
    v.position += v.step;
    // A wrap subtracts whole loop lengths and so keeps the fraction: with 32 samples and a loop of
    // 16, position 32.25 becomes 16.25. Repeating it covers a step longer than the loop.
    if (v.position >= end) {
      if (!looping) {
        voice_off(v);
        return;
      }
      while (v.position >= end) v.position -= loop_len;
    }
  }
}

uint64_t mixer_render(float* out, int frames) {
  if (frames < 0) frames = 0;
  if (frames > k_mixer_max_frames) frames = k_mixer_max_frames;
  float send[k_mixer_max_frames * 2];
  if (frames > 0) {
    std::memset(out, 0, sizeof(float) * 2 * size_t(frames));
    std::memset(send, 0, sizeof(float) * 2 * size_t(frames));
  }
  for (MixerVoice& v : g_voice)
    if (v.stage != k_stage_off && v.sample) mix_voice(v, out, send, frames);

  if (frames >= 1) {
    for (int f = 0; f < frames; f++) {
      float* line = g_echo_line + 2 * g_echo_at;
      for (int c = 0; c < 2; c++) {
        // This slot was written g_echo_len frames ago, so it must be read before it is
        // overwritten. With feedback 0.5 a send of 1 returns as 1, 0.5, 0.25, each times the echo
        // volume; the master gain does not touch it.
        float d = line[c];
        line[c] = g_echo_feedback * d + send[2 * f + c];
        out[2 * f + c] = out[2 * f + c] * g_master + d * g_echo_volume;
      }
      if (++g_echo_at >= g_echo_len) g_echo_at = 0;
    }
  }

  uint64_t hash = k_fnv_basis;
  for (int i = 0; i < 2 * frames; i++) {
    float x = out[i] * k_output_scale;
    float mag = std::fabs(x);
    // Measured before clipping, so the peak can exceed 1.
    if (mag > g_peak) g_peak = mag;
    if (mag > 1.0f) {
      g_clipped++;
      x = x > 0.0f ? 1.0f : -1.0f;
    }
    out[i] = x;
    uint8_t bytes[4];
    std::memcpy(bytes, &x, 4);
    for (uint8_t byte : bytes) hash = (hash ^ byte) * k_fnv_prime;
  }
  return hash;
}

void mixer_output_frame() {
  if (!s_device && !s_wav) return;
  int frames = mixer_next_frame_count();
  float out[k_mixer_max_frames * 2];
  g_frame_hash = mixer_render(out, frames);
  uint32_t bytes = uint32_t(frames) * 8;
  // Rendering has already moved the voices on, so a full queue loses this block on the device
  // alone; the WAV still receives it, without the device gain.
  if (s_device && SDL_GetQueuedAudioSize(s_device) < k_queue_limit_bytes) {
    if (s_device_gain == 1.0f) {
      SDL_QueueAudio(s_device, out, bytes);
    } else {
      float quieter[k_mixer_max_frames * 2];
      for (int i = 0; i < 2 * frames; i++) quieter[i] = out[i] * s_device_gain;
      SDL_QueueAudio(s_device, quieter, bytes);
    }
  }
  if (s_wav) {
    uint8_t pcm[k_mixer_max_frames * 4];
    for (int i = 0; i < 2 * frames; i++) {
      // Clipping has limited the value to -1..1, so this stays within -32767..32767 and fits 16
      // bits.
      long v = std::lround(double(out[i]) * 32767.0);
      pcm[2 * i] = uint8_t(v & 0xFF);
      pcm[2 * i + 1] = uint8_t((v >> 8) & 0xFF);
    }
    std::fwrite(pcm, 1, size_t(frames) * 4, s_wav);
    s_wav_frames += uint32_t(frames);
  }
}

uint64_t mixer_frame_hash() { return g_frame_hash; }

// The audio device and its gain are left as they are.
void mixer_reset_for_tests() {
  if (s_wav) {
    std::fclose(s_wav);
    s_wav = nullptr;
  }
  s_wav_frames = 0;
  g_frame_carry = 0;
  g_frame_hash = k_fnv_basis;
  g_peak = 0.0f;
  g_clipped = 0;
  mixer_stop_all();
  g_echo_len = 1;
  g_echo_feedback = 0.0f;
  g_echo_volume = 0.0f;
  g_master = 1.0f;
  g_music_gain = g_effects_gain = 1.0f;
}

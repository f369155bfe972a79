/*
 * Turns the sound chip's register values and compressed samples into the PCM, seconds, hertz and
 * gains that playback uses. The conversions do not depend on one another; the one piece of state
 * they share is the octave table, which the first pitch conversion fills. PCM allocated for a
 * sample passes to the caller in the output record.
 */
#include "sound/convert_audio.h"

#include <cmath>

#include "sound/sound_heap.h"

const uint16_t k_rate_period[32] = {0,   2048, 1536, 1280, 1024, 768, 640, 512, 384, 320, 256,
                                    192, 160,  128,  96,   80,   64,  48,  40,  32,  24,  20,
                                    16,  12,   10,   8,    6,    5,   4,   3,   2,   1};

uint16_t g_octave[192];
bool g_octave_ready;

// The time constant of one envelope step of 255/256 per period, in periods.
static constexpr double k_step_time_constant = 255.49967384180653;
static constexpr double k_chip_rate = 32000.0;

// Halving comes after the shift and rounds down: nibble -3 gives -2 with shift 0 and -24 with
// shift 4. Shifts above 12 keep only the sign.
static int brr_nibble_value(int nibble, int shift) {
  if (shift > 12) return nibble < 0 ? -2048 : 0;
  return (nibble * (1 << shift)) >> 1;
}

bool convert_brr_decode(const uint8_t* brr, size_t size, int16_t* pcm) {
  int p1 = 0, p2 = 0;
  bool loops = false;
  for (size_t block = 0; block + 9 <= size; block += 9) {
    uint8_t header = brr[block];
    int shift = header >> 4;
    int filter = (header >> 2) & 3;
    if ((header & 3) == 3) loops = true;
    for (int k = 0; k < 16; k++) {
      uint8_t byte = brr[block + 1 + k / 2];
      int nibble = (k & 1) ? (byte & 15) : (byte >> 4);
      if (nibble >= 8) nibble -= 16;
      int v = brr_nibble_value(nibble, shift);
      switch (filter) {
        case 1: v += p1 + ((-p1) >> 4); break;
        case 2: v += 2 * p1 + ((-3 * p1) >> 5) - p2 + (p2 >> 4); break;
        case 3: v += 2 * p1 + ((-13 * p1) >> 6) - p2 + ((3 * p2) >> 4); break;
        default: break;
      }
      // Clamping comes before the value joins the history, so later predictions build on what was
      // output.
      if (v > 32767) v = 32767;
      if (v < -32768) v = -32768;
      *pcm++ = int16_t(v);
      p2 = p1;
      p1 = v;
    }
  }
  return loops;
}

bool convert_brr_to_pcm(const uint8_t* brr, size_t size, size_t loop_offset, ConvertedSample* out) {
  // An offset equal to the size passes and puts the loop start at the sample's end. 18 bytes with
  // offset 9 give 32 samples and a loop start of 16.
  if (!brr || !out || size == 0 || size % 9 != 0 || loop_offset > size || loop_offset % 9 != 0) return false;
  size_t count = size / 9 * 16;
  auto* pcm = static_cast<int16_t*>(sound_heap_alloc(count * sizeof(int16_t)));
  if (!pcm) return false;
  out->pcm = pcm;
  out->count = count;
  out->loop_start = loop_offset / 9 * 16;
  out->loops = convert_brr_decode(brr, size, pcm) ? 1 : 0;
  return true;
}

int convert_envelope(uint8_t adsr1, uint8_t adsr2, EnvelopeTimes* out) {
  if ((adsr1 & 0x80) == 0) return 0;
  int a = adsr1 & 15;
  int d = (adsr1 >> 4) & 7;
  int r = adsr2 & 31;
  // Attack 10 reads entry 21, a period of 20: 20 / 32000 x 64 = 0.04 s.
  out->attack = a == 15 ? 0.0000625f : float(k_rate_period[2 * a + 1] / k_chip_rate * 64.0);
  out->decay = float(k_rate_period[2 * d + 16] / k_chip_rate * k_step_time_constant);
  out->sustain_level = float(((adsr2 >> 5) + 1) * 0.125);
  out->sustain_decay = r == 0 ? 0.0f : float(k_rate_period[r] / k_chip_rate * k_step_time_constant);
  out->release = 0.008f;
  return 1;
}

static void fill_octave() {
  for (int i = 0; i < 192; i++) g_octave[i] = uint16_t(std::lround(std::exp2(i / 192.0) * 16384.0));
  g_octave_ready = true;
}

double convert_pitch_hz(int pitch, int raw) {
  if (!g_octave_ready) fill_octave();
  int table = 0;
  // Pitch 1152 is octave 6, entry 0: 16384 >> 2 = 4096, and 4096 x 7.8125 = 32000 Hz. Pitches
  // outside 0 to 1535 leave just the raw value.
  if (pitch >= 0 && pitch <= 1535) table = g_octave[pitch % 192] >> (8 - pitch / 192);
  return double((raw + table) & 0x3FFF) * (k_chip_rate / 4096.0);
}

float convert_voice_gain(int volume) { return float(volume) / 128.0f; }

int convert_echo_delay_s(int delay, double* out) {
  // Delay 1 gives 16 ms and 15 gives 240 ms; 0 becomes one chip sample.
  if (delay < 0 || delay > 15) return 0;
  *out = delay == 0 ? 1.0 / k_chip_rate : delay * 512 / k_chip_rate;
  return 1;
}

float convert_pcm_gain() { return 1.0f / 16384.0f; }

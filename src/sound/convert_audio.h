// Conversions between the console's sound chip units and the native player's: 4-bit
// compressed samples (BRR) to 16-bit PCM, envelope registers to times and levels, the
// 1/16-semitone pitches to Hz, 7-bit volumes to gains and the echo delay to seconds.
#pragma once
#include <cstddef>
#include <cstdint>

// A sample converted to PCM, as a sample slot keeps it.
struct ConvertedSample {
  int16_t* pcm;        // from the sound arena; 16 samples per BRR block
  size_t count;        // blocks x 16
  size_t loop_start;   // first sample of the loop
  uint8_t loops;       // some block has both its end and loop flags set
};

// An instrument's envelope in seconds and levels.
struct EnvelopeTimes {
  float attack;          // linear rise from 0 to full level
  float decay;           // time constant of the fall to the sustain level
  float sustain_level;   // 1/8 .. 8/8
  float sustain_decay;   // time constant of the fall after the key is let go; 0 = none
  float release;         // the linear fade of a cut voice
};

// The chip's envelope rate table: 32 kHz output samples between envelope steps
// (entry 0 never steps).
extern const uint16_t k_rate_period[32];

// Pitch table: entry i = 2^(i/192) x 16384, rounded; filled by the first pitch conversion.
extern uint16_t g_octave[192];
extern bool g_octave_ready;

// Decodes `size` bytes of BRR into `out`, the PCM taken from the sound arena. False for
// no input or output, a size of 0 or not a multiple of 9, a loop offset beyond the size
// or not a multiple of 9, or no room for the PCM.
bool convert_brr_to_pcm(const uint8_t* brr, size_t size, size_t loop_offset, ConvertedSample* out);
// Decodes into a caller's buffer of size / 9 x 16 samples; returns the loops flag.
bool convert_brr_decode(const uint8_t* brr, size_t size, int16_t* pcm);

// 1 and the envelope times for an instrument with the chip's envelope, 0 for one in
// direct-gain mode.
int convert_envelope(uint8_t adsr1, uint8_t adsr2, EnvelopeTimes* out);
// Playback rate in Hz of a pitch in 1/16 semitones (1152 = the sample's own 32 kHz),
// plus a chip pitch register value added as it is.
double convert_pitch_hz(int pitch, int raw);
float convert_voice_gain(int volume);
// 1 and the echo delay in seconds, or 0 for a register value beyond the chip's 0..15.
int convert_echo_delay_s(int delay, double* out);
// The factor that brings converted PCM to -2..+2.
float convert_pcm_gain();

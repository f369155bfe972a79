// Sample conversion on any bytes: BRR to PCM, and the envelope, pitch and echo
// conversions on the input's first bytes. The input is
//   bytes 0-1   the envelope registers
//   bytes 2-3   the loop (big-endian): in blocks, or with the top bit set in bytes
//   the rest    the BRR sample
// A converted sample lies in the sound arena, its loop inside it.
#include <cstring>

#include "sound/convert_audio.h"
#include "sound/sound_heap.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  EnvelopeTimes env{};
  convert_envelope(data[0], data[1], &env);
  double hz = convert_pitch_hz(int16_t(data[2] << 8 | data[3]), data[1]);
  double delay = 0;
  convert_echo_delay_s(data[0], &delay);
  if (!(hz >= 0)) fuzz_fail("a pitch of %f Hz", hz);

  uint16_t loop = uint16_t(data[2] << 8 | data[3]);
  size_t loop_offset = (loop & 0x8000) ? loop & 0x7FFFu : size_t(loop) * 9;
  const uint8_t* brr = data + 4;
  size_t brr_size = size - 4;
  sound_heap_reset();
  ConvertedSample sample{};
  if (convert_brr_to_pcm(brr, brr_size, loop_offset, &sample)) {
    if (brr_size % 9 != 0 || loop_offset > brr_size || sample.count != brr_size / 9 * 16)
      fuzz_fail("a sample of %zu bytes converted to %zu samples", brr_size, sample.count);
    if (sample.loop_start > sample.count) fuzz_fail("the loop starts after the sample");
    // Every converted sample is read, as the mixer reads it.
    int64_t sum = 0;
    for (size_t i = 0; i < sample.count; i++) sum += sample.pcm[i];
    if (sum == INT64_MIN) std::memset(&sample, 0, sizeof sample);
  }
  return 0;
}

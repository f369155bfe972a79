/*
 * Checks the sample, pitch, envelope and echo conversions against numbers worked out by hand. The
 * BRR tests build blocks from nibbles, join them where history or a loop must cross a block
 * boundary, and compare the decoded PCM or the finished sample record. That record's PCM comes
 * from the sound heap, so its test resets the heap before and after use. The remaining tests pass
 * register values straight to the converters and concentrate on the edges of each range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sound/convert_audio.h"
#include "sound/sound_heap.h"

namespace {

// One 9-byte block from a header and 16 nibbles (-8..7).
std::vector<uint8_t> block(uint8_t header, const std::vector<int>& nibbles) {
  // Nibbles the caller leaves out stay 0; a list may hold at most 16, since the ninth byte takes
  // the last two.
  std::vector<uint8_t> b(9, 0);
  b[0] = header;
  for (size_t k = 0; k < nibbles.size(); k++) {
    uint8_t n = uint8_t(nibbles[k] & 15);
    // The even nibble goes in the high half, because it is played first: {7, -8} becomes 0x78.
    b[1 + k / 2] |= (k & 1) ? n : uint8_t(n << 4);
  }
  return b;
}

std::vector<int16_t> decode(const std::vector<uint8_t>& brr) {
  // Each 9 bytes give 16 samples, so the input must be whole blocks.
  std::vector<int16_t> pcm(brr.size() / 9 * 16);
  convert_brr_decode(brr.data(), brr.size(), pcm.data());
  return pcm;
}

std::vector<uint8_t> concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(ConvertBrr, ShiftsAndTheLargeShiftRule) {
  EXPECT_EQ(decode(block(0x00, {})), std::vector<int16_t>(16, 0));
  // Shift 12: nibble 7 is 7 << 12 >> 1, nibble -8 is -16384; shift 1 keeps the value.
  auto pcm = decode(block(0xC0, {7, -8, 1, -1}));
  EXPECT_EQ(pcm[0], 14336);
  EXPECT_EQ(pcm[1], -16384);
  EXPECT_EQ(pcm[2], 2048);
  EXPECT_EQ(pcm[3], -2048);
  pcm = decode(block(0x10, {7, -8, -1, 1}));
  EXPECT_EQ((std::vector<int16_t>{pcm[0], pcm[1], pcm[2], pcm[3]}), (std::vector<int16_t>{7, -8, -1, 1}));
  // Shifts 13 to 15: -2048 for negative nibbles, 0 for the others.
  for (uint8_t header : {0xD0, 0xE0, 0xF0}) {
    pcm = decode(block(header, {-8, -1, 0, 7, -3, 3}));
    EXPECT_EQ((std::vector<int16_t>{pcm[0], pcm[1], pcm[2], pcm[3], pcm[4], pcm[5]}),
              (std::vector<int16_t>{-2048, -2048, 0, 0, -2048, 0}))
        << int(header);
  }
}

// A first block leaves the history at p2 = 256, p1 = 512; the second block's zero nibbles
// then show each filter alone.
TEST(ConvertBrr, FiltersCarryTheHistoryAcrossBlocks) {
  std::vector<int> tail(16, 0);
  // Header 0x80 means shift 8 without a filter, so these two become 2 << 8 >> 1 = 256 and 4 << 8
  // >> 1 = 512.
  tail[14] = 2;
  tail[15] = 4;
  auto first = block(0x80, tail);
  struct Case { uint8_t header; int16_t a, b, c; };
  const Case cases[] = {
      {0x04, 480, 450, 421},   // 512 - 32; 480 - 30; 450 - 29 (the shift rounds down)
      {0x08, 736, 923, 0},     // 1024 - 48 - 256 + 16; 1472 - 69 - 512 + 32
      {0x0C, 712, 863, 0},     // 1024 - 104 - 256 + 48; 1424 - 145 - 512 + 96
      {0x00, 0, 0, 0},
  };
  for (const Case& c : cases) {
    auto pcm = decode(concat(first, block(c.header, {})));
    // Confirms the history itself first, so that a wrong shift is not mistaken for a wrong filter.
    EXPECT_EQ(pcm[14], 256);
    EXPECT_EQ(pcm[15], 512);
    EXPECT_EQ(pcm[16], c.a) << int(c.header);
    EXPECT_EQ(pcm[17], c.b) << int(c.header);
    // Only this row has a third sample worked out; the 0 in the other rows is filler.
    if (c.header == 0x04) {
      EXPECT_EQ(pcm[18], c.c);
    }
  }
}

TEST(ConvertBrr, ClampsBothWays) {
  // Shift 12 with filter 1: the second sample is 14336 + 14336 - 896 = 27776, and the third would
  // be 14336 + 27776 - 1736 = 40376, which is held at 32767.
  auto up = decode(block(0xC4, {7, 7, 7, 7}));
  EXPECT_EQ((std::vector<int16_t>{up[0], up[1], up[2], up[3]}), (std::vector<int16_t>{14336, 27776, 32767, 32767}));
  auto down = decode(block(0xC4, {-8, -8, -8}));
  EXPECT_EQ((std::vector<int16_t>{down[0], down[1], down[2]}), (std::vector<int16_t>{-16384, -31744, -32768}));
}

TEST(ConvertBrr, RecordLoopAndRefusals) {
  sound_heap_reset();
  auto two = concat(block(0x00, {1}), block(0x03, {2}));
  ConvertedSample s{};
  // The loop offset is in bytes: 9 is the start of the second block, hence sample 16.
  ASSERT_TRUE(convert_brr_to_pcm(two.data(), two.size(), 9, &s));
  EXPECT_EQ(s.count, 32u);
  EXPECT_EQ(s.loop_start, 16u);
  EXPECT_EQ(s.loops, 1);
  EXPECT_EQ(s.pcm[16], 2 >> 1);
  // An end flag without the loop flag, or a loop flag alone, is a one-shot sample.
  for (uint8_t last : {0x01, 0x02}) {
    auto one = concat(block(0x00, {}), block(last, {}));
    // An offset equal to the size is accepted and gives 18 / 9 * 16 = 32, the sample count.
    ASSERT_TRUE(convert_brr_to_pcm(one.data(), one.size(), 18, &s));
    EXPECT_EQ(s.loops, 0);
    EXPECT_EQ(s.loop_start, 32u);
  }
  std::vector<uint8_t> ten(10, 0);
  // Refused in turn: a size that is not whole blocks, a loop offset inside a block, one past the
  // end, no data, and a null on either side.
  EXPECT_FALSE(convert_brr_to_pcm(ten.data(), 10, 0, &s));
  EXPECT_FALSE(convert_brr_to_pcm(two.data(), 18, 10, &s));
  EXPECT_FALSE(convert_brr_to_pcm(two.data(), 18, 27, &s));
  EXPECT_FALSE(convert_brr_to_pcm(two.data(), 0, 0, &s));
  EXPECT_FALSE(convert_brr_to_pcm(nullptr, 18, 0, &s));
  EXPECT_FALSE(convert_brr_to_pcm(two.data(), 18, 0, nullptr));
  // No room left in the arena is a refusal too.
  std::vector<uint8_t> huge(k_sound_heap_size / 32 * 9 + 9, 0);
  // A block decodes to 32 bytes of PCM, so this input needs one block more than the whole arena
  // holds.
  EXPECT_FALSE(convert_brr_to_pcm(huge.data(), huge.size(), 0, &s));
  sound_heap_reset();
}

TEST(ConvertPitch, TableEdgesAndTheRegisterMask) {
  struct Case { int pitch, raw; double hz; };
  const Case cases[] = {
      {1152, 0, 32000.0},        // the sample's own rate
      {1536, 0, 0.0},            // beyond the table
      {-16, 0, 0.0},
      {0, 4096, 32500.0},        // 4096 + 16384 >> 8
      {1535, 0, 16325 * 7.8125}, // entry 191 (32650) >> 1
      {1248, 0, 45250.0},        // entry 96 (23170) >> 2: half an octave above 32 kHz
      {1152, 0x3FFF, 4095 * 7.8125},
  };
  // An octave has 192 entries: 1248 is 6 * 192 + 96, so entry 96 is shifted by 8 - 6 = 2 to 5792,
  // and 5792 * 7.8125 = 45250. In the last row 4096 + 0x3FFF is 0x4FFF, which the 14-bit mask cuts
  // to 4095.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(convert_pitch_hz(c.pitch, c.raw), c.hz) << c.pitch << " " << c.raw;
  EXPECT_TRUE(g_octave_ready);
  EXPECT_EQ(g_octave[0], 16384);
  EXPECT_EQ(g_octave[191], 32650);
}

TEST(ConvertEnvelope, RegisterEdges) {
  const double k = 255.49967384180653 / 32000.0;
  struct Case { uint8_t adsr1, adsr2; double attack, decay, sustain, sustain_decay; };
  const Case cases[] = {
      {0x8F, 0xE0, 0.0000625, 64 * k, 1.0, 0.0},
      {0x80, 0x00, 2048 / 32000.0 * 64, 64 * k, 0.125, 0.0},
      {0xFE, 0xFF, 3 / 32000.0 * 64, 2 * k, 1.0, 1 * k},
      {0xF0, 0x01, 2048 / 32000.0 * 64, 2 * k, 0.125, 2048 * k},
  };
  for (const Case& c : cases) {
    EnvelopeTimes e{};
    ASSERT_EQ(convert_envelope(c.adsr1, c.adsr2, &e), 1);
    EXPECT_FLOAT_EQ(e.attack, float(c.attack)) << int(c.adsr1);
    EXPECT_FLOAT_EQ(e.decay, float(c.decay)) << int(c.adsr1);
    // The level is the top three bits of adsr2 plus one, in eighths: 0xE0 gives 8/8 and 0x00 gives
    // 1/8.
    EXPECT_FLOAT_EQ(e.sustain_level, float(c.sustain));
    // Low five bits of 0 give a time of 0, which means the level holds and does not fall at once.
    EXPECT_FLOAT_EQ(e.sustain_decay, float(c.sustain_decay)) << int(c.adsr2);
    EXPECT_FLOAT_EQ(e.release, 0.008f);
  }
  EnvelopeTimes e{};
  // With the top bit of adsr1 clear there is no envelope to convert, whatever the other bits say.
  EXPECT_EQ(convert_envelope(0x7F, 0xFF, &e), 0);
}

TEST(ConvertEcho, DelayGainsAndScale) {
  double s = -1;
  EXPECT_EQ(convert_echo_delay_s(16, &s), 0);
  EXPECT_EQ(convert_echo_delay_s(-1, &s), 0);
  ASSERT_EQ(convert_echo_delay_s(1, &s), 1);
  EXPECT_DOUBLE_EQ(s, 0.016);
  // Delay 0 is one sample at 32 kHz, not zero seconds; the other steps are 16 ms each.
  ASSERT_EQ(convert_echo_delay_s(0, &s), 1);
  EXPECT_DOUBLE_EQ(s, 0.00003125);
  ASSERT_EQ(convert_echo_delay_s(15, &s), 1);
  EXPECT_DOUBLE_EQ(s, 0.24);
  EXPECT_FLOAT_EQ(convert_voice_gain(64), 0.5f);
  EXPECT_FLOAT_EQ(convert_voice_gain(127), 127 / 128.0f);
  EXPECT_EQ(convert_pcm_gain(), std::ldexp(1.0f, -14));
}

}  // namespace

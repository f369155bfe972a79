#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "sound/mixer.h"

namespace {

struct Pcm {
  std::vector<int16_t> data;
  ConvertedSample s{};
  Pcm(std::vector<int16_t> d, size_t loop_start, bool loops) : data(std::move(d)) {
    s.pcm = data.data();
    s.count = data.size();
    s.loop_start = loop_start;
    s.loops = loops ? 1 : 0;
  }
};

// Full level at once, no fall: the output is the interpolated sample itself.
const EnvelopeTimes k_flat{0.0f, 0.01f, 1.0f, 0.0f, 0.008f};

class Mixer : public testing::Test {
 protected:
  void SetUp() override { mixer_reset_for_tests(); }
  void TearDown() override { mixer_reset_for_tests(); }
  // Renders frames and returns them back in PCM units (left channel, right channel).
  std::vector<float> render(int frames, bool right = false) {
    std::vector<float> out(2 * size_t(frames));
    mixer_render(out.data(), frames);
    std::vector<float> ch(static_cast<size_t>(frames));
    for (int f = 0; f < frames; f++) ch[size_t(f)] = out[2 * size_t(f) + (right ? 1 : 0)] * 32768.0f;
    return ch;
  }
};

// 48,000 frames a second of the 16,639,267 ns refresh: every refresh gets 798 or 799
// frames and the running total never strays from the schedule, over 1,000 seconds.
TEST_F(Mixer, FrameCountsKeepTheScheduleWithoutDrift) {
  uint64_t total = 0;
  for (uint64_t r = 1; r <= 60099; r++) {
    int n = mixer_next_frame_count();
    ASSERT_TRUE(n == 798 || n == 799) << r;
    total += uint64_t(n);
    ASSERT_EQ(total, r * 798684816ull / 1000000ull) << r;
  }
  EXPECT_EQ(total, 48000158u);   // 60,099 refreshes are 1,000.0003 seconds
}

TEST_F(Mixer, CubicInterpolationAndTheStartOfTheSample) {
  std::vector<int16_t> ramp(64);
  for (int i = 0; i < 64; i++) ramp[size_t(i)] = int16_t(100 * i);
  Pcm p(ramp, 0, false);
  mixer_start(0, &p.s, 24000.0, 1.0f, 0.5f, &k_flat, 0, 0);
  auto l = render(40);
  auto r = render(0);
  EXPECT_FLOAT_EQ(l[0], 0.0f);
  // Half a sample in, the sample before the start reads as 0, which bends the curve.
  EXPECT_FLOAT_EQ(l[1], 43.75f);
  for (int f = 2; f < 40; f++) EXPECT_FLOAT_EQ(l[size_t(f)], 50.0f * f) << f;
  mixer_reset_for_tests();
  mixer_start(0, &p.s, 24000.0, 1.0f, 0.5f, &k_flat, 0, 0);
  auto right = render(10, true);
  EXPECT_FLOAT_EQ(right[4], 100.0f);
}

TEST_F(Mixer, LoopingAndOneShotSamples) {
  std::vector<int16_t> d(16);
  for (int i = 0; i < 16; i++) d[size_t(i)] = int16_t(10 * i + 5);
  Pcm looped(d, 8, true);
  mixer_start(0, &looped.s, 48000.0, 1.0f, 1.0f, &k_flat, 0, 0);
  auto out = render(48);
  for (int f = 16; f < 48; f++) EXPECT_FLOAT_EQ(out[size_t(f)], float(d[size_t(8 + (f - 16) % 8)])) << f;
  EXPECT_EQ(g_voice[0].stage, k_stage_sustain);

  // A loop flag with the loop start at the end does not loop; neither does a sample
  // without the flag: the voice stops after its last sample.
  for (auto [loop, loops] : {std::pair{size_t(16), true}, std::pair{size_t(8), false}}) {
    Pcm once(d, loop, loops);
    mixer_start(1, &once.s, 48000.0, 1.0f, 1.0f, &k_flat, 0, 0);
    mixer_stop_all();
    mixer_start(1, &once.s, 48000.0, 1.0f, 1.0f, &k_flat, 0, 0);
    out = render(20);
    EXPECT_FLOAT_EQ(out[15], 155.0f);
    for (int f = 16; f < 20; f++) EXPECT_EQ(out[size_t(f)], 0.0f);
    EXPECT_EQ(g_voice[1].stage, k_stage_off);
    EXPECT_EQ(g_voice[1].sample, nullptr);
  }
}

TEST_F(Mixer, EnvelopeStages) {
  Pcm dc(std::vector<int16_t>(16, 16384), 0, true);
  // Attack of 1 ms: 48 frames to full level, a straight line.
  EnvelopeTimes env{0.001f, 0.002f, 0.5f, 0.0f, 0.008f};
  mixer_start(0, &dc.s, 32000.0, 1.0f, 1.0f, &env, 0, 0);
  auto out = render(47);
  EXPECT_NEAR(out[23], 16384.0f * 24 / 48, 0.5f);
  EXPECT_EQ(g_voice[0].stage, k_stage_attack);
  out = render(2);
  EXPECT_NE(g_voice[0].stage, k_stage_attack);
  // The decay falls by e^-1 in 2 ms (96 frames) and stops at the sustain level.
  out = render(96);
  EXPECT_NEAR(out[95], 16384.0f * 0.5f, 0.5f);
  EXPECT_EQ(g_voice[0].stage, k_stage_sustain);
  out = render(200);
  EXPECT_FLOAT_EQ(out[199], 8192.0f);

  // Let go with no sustain decay: the voice keeps sounding until it is cut.
  mixer_let_go(0);
  for (int i = 0; i < 10; i++) out = render(1000);
  EXPECT_FLOAT_EQ(out[999], 8192.0f);

  // A cut at full level fades in a straight line to silence in 384 frames (8 ms).
  EnvelopeTimes full{0.0f, 0.01f, 1.0f, 0.0f, 0.008f};
  mixer_start(0, &dc.s, 48000.0, 1.0f, 1.0f, &full, 0, 0);
  render(2);
  mixer_cut(0);
  out = render(400);
  EXPECT_NEAR(out[191], 16384.0f * 0.5f, 0.1f);
  EXPECT_GT(out[382], 0.0f);
  for (int f = 383; f < 400; f++) EXPECT_EQ(out[size_t(f)], 0.0f) << f;
  EXPECT_EQ(g_voice[0].stage, k_stage_off);
  // A cut of an idle voice does not wake it.
  mixer_cut(0);
  EXPECT_EQ(g_voice[0].stage, k_stage_off);

  // Let go with a sustain decay: the level falls until it is below 2^-11, then stops.
  EnvelopeTimes fading{0.0f, 0.01f, 1.0f, 0.001f, 0.008f};
  mixer_start(2, &dc.s, 32000.0, 1.0f, 1.0f, &fading, 1, 0);
  out = render(1000);
  // ln(2048) ms at 48 frames a millisecond: about 366 frames.
  EXPECT_GT(out[360], 0.0f);
  EXPECT_EQ(out[380], 0.0f);
  EXPECT_EQ(g_voice[2].stage, k_stage_off);
}

TEST_F(Mixer, GainsAndIgnoredCalls) {
  Pcm dc(std::vector<int16_t>(16, 1000), 0, true);
  mixer_start(0, &dc.s, 32000.0, 0.5f, 0.25f, &k_flat, 0, 0);
  mixer_start(1, &dc.s, 32000.0, 1.0f, 1.0f, &k_flat, 0, 0);
  mixer_set_voice_effect(1, 1);
  mixer_set_volumes(0.5f, 0.25f);
  mixer_set_master(0.5f);
  auto l = render(4);
  auto r = render(4, true);
  // Music voice 500 x 0.5 = 250, effect voice 1000 x 0.25 = 250, then the master 0.5.
  EXPECT_FLOAT_EQ(l[3], 250.0f);
  mixer_reset_for_tests();
  mixer_start(0, &dc.s, 32000.0, 0.5f, 0.25f, &k_flat, 0, 0);
  mixer_set_volume(0, 0.25f, 1.0f);
  r = render(4, true);
  EXPECT_FLOAT_EQ(r[3], 1000.0f);
  // Voices beyond 7 and starts without a sample, an envelope or any PCM are ignored.
  Pcm empty(std::vector<int16_t>{}, 0, false);
  mixer_start(8, &dc.s, 32000.0, 1.0f, 1.0f, &k_flat, 0, 0);
  mixer_start(3, nullptr, 32000.0, 1.0f, 1.0f, &k_flat, 0, 0);
  mixer_start(4, &dc.s, 32000.0, 1.0f, 1.0f, nullptr, 0, 0);
  mixer_start(5, &empty.s, 32000.0, 1.0f, 1.0f, &k_flat, 0, 0);
  mixer_set_pitch(9, 1.0);
  mixer_let_go(-1);
  for (int v = 3; v < 8; v++) EXPECT_EQ(g_voice[v].stage, k_stage_off) << v;
}

TEST_F(Mixer, ClampingPeakAndTheEmptyHash) {
  Pcm loud(std::vector<int16_t>(16, 32767), 0, true);
  mixer_start(0, &loud.s, 48000.0, 1.0f, 1.0f, &k_flat, 0, 0);
  mixer_start(1, &loud.s, 48000.0, 1.0f, 1.0f, &k_flat, 0, 0);
  std::vector<float> out(20);
  mixer_render(out.data(), 10);
  EXPECT_EQ(out[19], 1.0f);
  EXPECT_NEAR(g_peak, 2.0f, 0.001f);
  EXPECT_EQ(g_clipped, 20u);
  EXPECT_EQ(mixer_render(out.data(), 0), 0xCBF29CE484222325ull);
}

// An impulse (a one-sample sound) into an echo of 48 frames, feedback and volume 1/2.
TEST_F(Mixer, EchoOnAndOff) {
  Pcm click(std::vector<int16_t>{16000}, 0, false);
  for (int echo : {1, 0}) {
    mixer_reset_for_tests();
    mixer_set_echo(0.001, 0.5f, 0.5f);
    ASSERT_EQ(g_echo_len, 48);
    mixer_start(0, &click.s, 32000.0, 1.0f, 1.0f, &k_flat, 0, echo);
    auto out = render(200);
    EXPECT_FLOAT_EQ(out[0], 16000.0f);
    EXPECT_FLOAT_EQ(out[48], echo ? 8000.0f : 0.0f);
    EXPECT_FLOAT_EQ(out[96], echo ? 4000.0f : 0.0f);
    EXPECT_FLOAT_EQ(out[144], echo ? 2000.0f : 0.0f);
    EXPECT_EQ(out[47], 0.0f);
    EXPECT_EQ(out[100], 0.0f);
  }
  // Only a new delay clears the line; a new feedback or volume keeps what it holds.
  mixer_reset_for_tests();
  mixer_set_echo(0.001, 1.0f, 1.0f);
  mixer_start(0, &click.s, 32000.0, 1.0f, 1.0f, &k_flat, 0, 1);
  render(10);
  mixer_set_echo(0.001, 0.25f, 0.5f);
  auto out = render(100);
  EXPECT_FLOAT_EQ(out[38], 8000.0f);     // frame 48: volume 1/2 of the impulse
  EXPECT_FLOAT_EQ(out[86], 2000.0f);     // frame 96: after one pass at feedback 1/4
  mixer_set_echo(0.002, 0.25f, 0.5f);
  EXPECT_EQ(g_echo_len, 96);
  EXPECT_EQ(g_echo_at, 0);
  out = render(200);
  for (float x : out) EXPECT_EQ(x, 0.0f);
  // The delay is rounded and kept within 1 .. 12,288 frames.
  mixer_set_echo(0.0, 0.0f, 0.0f);
  EXPECT_EQ(g_echo_len, 1);
  mixer_set_echo(1.0, 0.0f, 0.0f);
  EXPECT_EQ(g_echo_len, 12288);
}

TEST_F(Mixer, WithoutOutputNothingAdvances) {
  Pcm dc(std::vector<int16_t>(16, 1000), 0, true);
  mixer_start(0, &dc.s, 32000.0, 1.0f, 1.0f, &k_flat, 0, 0);
  uint64_t hash = mixer_frame_hash();
  mixer_output_frame();
  EXPECT_EQ(mixer_frame_hash(), hash);
  EXPECT_EQ(g_voice[0].position, 0.0);
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

TEST_F(Mixer, WavFileHeaderAndSamples) {
  std::string path = testing::TempDir() + "mixer_test.wav";
  mixer_open_wav(path.c_str());
  Pcm dc(std::vector<int16_t>(16, 16384), 0, true);
  mixer_start(0, &dc.s, 48000.0, 1.0f, -0.5f, &k_flat, 0, 0);
  mixer_output_frame();
  uint64_t first = mixer_frame_hash();
  mixer_output_frame();
  EXPECT_NE(mixer_frame_hash(), 0xCBF29CE484222325ull);
  EXPECT_NE(first, 0xCBF29CE484222325ull);
  testing::internal::CaptureStdout();
  mixer_close_wav();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "sound wav: 1597 frames at 48000 Hz written, peak 0.5000, clipped 0\n");
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::vector<uint8_t> b(1 << 16);
  b.resize(std::fread(b.data(), 1, b.size(), f));
  std::fclose(f);
  ASSERT_EQ(b.size(), 44u + 4u * 1597u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
  EXPECT_EQ(le32(b, 4), 36u + 4u * 1597u);
  EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(le32(b, 16), 16u);
  EXPECT_EQ(le32(b, 20), 1u | 2u << 16);
  EXPECT_EQ(le32(b, 24), 48000u);
  EXPECT_EQ(le32(b, 28), 192000u);
  EXPECT_EQ(le32(b, 32), 4u | 16u << 16);
  EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
  EXPECT_EQ(le32(b, 40), 4u * 1597u);
  // 0.5 x 32767 rounds to 16384 on the left, -0.25 x 32767 to -8192 on the right.
  size_t last = b.size() - 4;
  EXPECT_EQ(int16_t(b[last] | b[last + 1] << 8), 16384);
  EXPECT_EQ(int16_t(b[last + 2] | b[last + 3] << 8), -8192);
  std::remove(path.c_str());
}

}  // namespace

namespace {

// The live output on SDL's dummy device: 50 ms of silence first, then each refresh's
// frames until about 100 ms wait in the queue; beyond that refreshes are dropped.
TEST_F(Mixer, TheDeviceQueueStaysNearATenthOfASecond) {
  const char* headless = std::getenv("ZORVEK_HEADLESS");
  std::string saved = headless ? headless : "";
  unsetenv("ZORVEK_HEADLESS");
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  mixer_open_device();
  if (headless) setenv("ZORVEK_HEADLESS", saved.c_str(), 1);
  if (mixer_device_queued() == 0) GTEST_SKIP() << "no dummy audio device here";
  EXPECT_LE(mixer_device_queued(), 19200u);
  Pcm dc(std::vector<int16_t>(16, 1000), 0, true);
  mixer_start(0, &dc.s, 32000.0, 1.0f, 1.0f, &k_flat, 0, 0);
  for (int i = 0; i < 30; i++) mixer_output_frame();
  EXPECT_GT(mixer_device_queued(), 19200u);
  EXPECT_LE(mixer_device_queued(), 38336u + 799u * 8u);
  mixer_close_device();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  EXPECT_EQ(mixer_device_queued(), 0u);
}

}  // namespace

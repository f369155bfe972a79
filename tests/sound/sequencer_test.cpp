#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "host/frame.h"
#include "sound/mixer.h"
#include "sound/sequencer.h"
#include "sound/sound_heap.h"
#include "sound/sound_sets.h"

namespace {

// An instruments block: every instrument plays slot 0 with an envelope; instrument 0
// lasts for ever at volume $80, instrument 1 three refreshes at $FF, the others 15 at $A0.
std::vector<uint8_t> instruments_block() {
  std::vector<uint8_t> b(1062, 0);
  for (int i = 0; i < 64; i++) {
    b[4 * i] = i == 0 ? 0 : i == 1 ? 3 : 15;
    b[4 * i + 2] = 0x8F;
    b[4 * i + 3] = 0xE0;
    b[256 + 4 * i + 3] = i == 0 ? 0x80 : i == 1 ? 0xFF : 0xA0;
  }
  b[1024] = 0x20;   // echo volume
  b[1025] = 0x40;   // feedback 1/2
  b[1026] = 1;      // 16 ms
  for (int k = 0; k < 32; k++) b[1030 + k] = uint8_t(k);
  return b;
}

// Song 0: silence. Song 1: one channel of `pattern`, tempo 197 (a tick a message).
std::vector<uint8_t> songs_block(const std::vector<uint8_t>& pattern, uint8_t loop_order = 0, uint8_t channels = 1,
                                 uint8_t tempo = 197) {
  std::vector<uint8_t> s = {12, 0, 0, 0, 0, 0, 0, 0, 0x7F, 0, 0, 0};
  size_t song1 = s.size();
  uint16_t size = uint16_t(12 + 4 * channels + pattern.size());
  std::vector<uint8_t> h = {uint8_t(size), uint8_t(size >> 8), 1, 0, channels, 0, tempo, 0, loop_order, 0, 0, 0};
  s.insert(s.end(), h.begin(), h.end());
  for (int k = 0; k < channels; k++) {
    uint16_t at = uint16_t(12 + 4 * channels);
    std::vector<uint8_t> order = {uint8_t(at), uint8_t(at >> 8), 0xFF, 0xFF};
    s.insert(s.end(), order.begin(), order.end());
  }
  s.insert(s.end(), pattern.begin(), pattern.end());
  s.push_back(0);
  s.push_back(0);
  (void)song1;
  return s;
}

struct Message {
  uint8_t b[16] = {0x7F, 0x7F, 0xFF, 0x80, 0, 0x7F, 0, 0, 0, 0, 0, 0x80, 0, 0, 0, 0};
};

class Sequencer : public testing::Test {
 protected:
  std::vector<uint8_t> songs, instruments;
  std::vector<int16_t> pcm = std::vector<int16_t>(16, 1000);
  std::string log_path = testing::TempDir() + "sequencer_events.txt";

  void SetUp() override {
    mixer_reset_for_tests();
    sequencer_reset_for_tests();
    sound_sets_reset_for_tests();
    g_frame_count = 0;
    g_samples[0].pcm = ConvertedSample{pcm.data(), pcm.size(), 0, 1};
    g_samples[0].loaded = 1;
  }
  void TearDown() override {
    close_log();
    std::remove(log_path.c_str());
    sequencer_reset_for_tests();
    sound_sets_reset_for_tests();
    mixer_reset_for_tests();
  }
  void load(const std::vector<uint8_t>& pattern, uint8_t loop_order = 0, uint8_t channels = 1, uint8_t tempo = 197) {
    songs = songs_block(pattern, loop_order, channels, tempo);
    instruments = instruments_block();
    uint8_t balance[16] = {};
    balance[8] = 0x80;
    balance[7] = 0x40;
    sequencer_balance_loaded(balance);
    sequencer_new_set();
    sequencer_songs_loaded(songs.data(), songs.size());
    sequencer_instruments_loaded(instruments.data(), instruments.size());
  }
  void open_log() { sequencer_open_events(log_path.c_str()); }
  std::string close_log() {
    testing::internal::CaptureStdout();
    sequencer_close_events();
    return testing::internal::GetCapturedStdout();
  }
  // The log's lines so far, without the heading.
  std::vector<std::string> lines() {
    std::ifstream in(log_path);
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line))
      if (line[0] != '#') out.push_back(line);
    return out;
  }
  void send(Message m) {
    sequencer_message(m.b);
    g_frame_count++;
  }
  void send_song(int song) {
    Message m;
    m.b[2] = uint8_t(song);
    send(m);
  }
};

TEST_F(Sequencer, EveryPatternCommandOnTheEventLog) {
  load({0xA0, 0xDF, 0x3C, 0x02,   // instrument 0, velocity entry 31, note $3C wait 2
        0xE8, 0x01,               // let go, wait 1
        0x00, 0x01,               // rest 1
        0x81, 0x01,               // drum: instrument 1 at pitch 1024, wait 1
        0xC0,                     // velocity entry 0: the voice is cut
        0x40, 0x01,               // note $40 at velocity 0, wait 1
        0xFF});                   // end of pattern: the order list loops to 0
  open_log();
  send_song(1);
  for (int i = 0; i < 6; i++) send(Message{});
  std::vector<std::string> expected;
  for (int v = 0; v < 8; v++) expected.push_back("0 0 v" + std::to_string(v) + " cut");
  std::vector<std::string> rest = {
      "0 0 song 1 channels=1 tempo=197",
      "0 0 echo delay_ms=16.0 feedback=0.500000 vol=0.250000",
      "0 0 v0 cut",                                                      // the note, set up by its tick
      "1 1 v0 on inst=0 sample=0 hz=16000.0000 l=0.492188 r=0.242188",  // sounding one message later
      "3 3 v0 letgo",
      "4 4 v0 cut",                                                      // the drum
      "5 5 v0 on inst=1 sample=0 hz=20156.2500 l=0.984375 r=0.492188",
      "5 5 v0 cut",                                                      // velocity 0
      "5 5 v0 cut",                                                      // note $40
      "6 6 v0 on inst=0 sample=0 hz=20156.2500 l=0.000000 r=0.000000",
      "6 6 v0 cut",                                                      // the pattern again
  };
  expected.insert(expected.end(), rest.begin(), rest.end());
  EXPECT_EQ(lines(), expected);
  EXPECT_EQ(g_event_count, expected.size());
  std::string out = close_log();
  EXPECT_EQ(out.rfind("sound events: 19, fingerprint ", 0), 0u) << out;
  EXPECT_EQ(g_voice[0].stage, k_stage_cut);   // the mixer saw the cut
}

TEST_F(Sequencer, NothingHappensUntilTheSetIsComplete) {
  songs = songs_block({0x3C, 0x01, 0xFF});
  sequencer_new_set();
  sequencer_songs_loaded(songs.data(), songs.size());
  mixer_set_master(0.25f);
  Message m;
  m.b[2] = 1;
  sequencer_message(m.b);
  EXPECT_EQ(g_master, 0.25f);
  EXPECT_EQ(g_channels, 0);
  EXPECT_EQ(g_song_step, -1);
}

TEST_F(Sequencer, EffectsTakeTheLastFreeVoiceAndHoldIt) {
  load({0xA0, 0xDF, 0x3C, 0x01, 0xFF});
  open_log();
  send_song(1);
  // Voice 0 plays the song (unlimited length); the others are free: the last one wins.
  Message fx;
  fx.b[8] = 0xFF;
  fx.b[10] = 0xFF;
  fx.b[11] = 0x80 | 17;
  send(fx);
  EXPECT_EQ(g_v[7].instrument, 16);
  EXPECT_EQ(g_v[7].pitch, 960);
  EXPECT_EQ(g_v[7].velocity, 254 * 255 / 256);
  EXPECT_TRUE(g_v[7].effect);
  // A mask of only voice 0, whose note has no end: the effect takes it, and the song's
  // next notes on it are dropped while the effect's 15 refreshes run.
  fx.b[10] = 0x01;
  send(fx);
  EXPECT_EQ(g_v[0].instrument, 16);
  EXPECT_EQ(g_v[0].time_left, 14);
  send(Message{});
  EXPECT_EQ(g_v[0].instrument, 16);
  EXPECT_EQ(g_v[0].time_left, 13);
  // A mask of 0 plays nothing.
  size_t before = lines().size();
  fx.b[10] = 0;
  send(fx);
  std::vector<std::string> all = lines();
  for (size_t i = before; i < all.size(); i++) EXPECT_EQ(all[i].find("effect"), std::string::npos) << all[i];
  // An effect starts in the message that asks for it.
  EXPECT_NE(std::find(all.begin(), all.end(), "1 1 effect id=$11 v7"), all.end());
  EXPECT_NE(std::find(all.begin(), all.end(), "1 1 v7 on inst=16 sample=0 hz=16000.0000 l=0.617188 r=0.304688"),
            all.end());
  for (int i = 0; i < 20; i++) send(Message{});
  EXPECT_EQ(g_v[0].instrument, 0);   // once the effect has run out, the song has its voice back
  close_log();
}

TEST_F(Sequencer, TempoTicks) {
  // Every tick plays a note: the number of notes counts the ticks.
  struct Case { uint8_t tempo; int ticks; };
  const Case cases[] = {{197, 100}, {98, 50}, {0, 0}};
  for (const Case& c : cases) {
    load({0xA0, 0x3C, 0x01, 0xFF}, 0, 1, c.tempo);
    send_song(1);
    int notes = 0;
    for (int i = 0; i < 100; i++) {
      send(Message{});
      notes += g_v[0].start_pending;
    }
    EXPECT_NEAR(notes, c.ticks, 1) << int(c.tempo);
  }
}

TEST_F(Sequencer, AChannelWithoutLoopFinishesAndSlidesAndVibratoMoveThePitch) {
  load({0xA0, 0x3C, 0x02, 0xFF}, 0x7F);
  send_song(1);
  for (int i = 0; i < 5; i++) send(Message{});
  EXPECT_TRUE(g_ch[0].finished);

  // Vibrato table 1: +2, 0, -2, 0 round and round. Slide table 2: one step of +3, then
  // two of -1, then stop (the loop pair's count is 0).
  load({0xA2, 0x3C, 0x7F, 0xFF});
  instruments[256 + 4 * 2 + 0] = 0x01;
  instruments[256 + 4 * 2 + 1] = 0x02;
  const uint8_t vib[] = {4, 0, 2, 0, 0xFE, 0};
  const uint8_t slide[] = {3, 2, 1, 3, 2, 0xFF, 0, 0};
  std::copy(std::begin(vib), std::end(vib), instruments.begin() + 512 + 16);
  std::copy(std::begin(slide), std::end(slide), instruments.begin() + 768 + 32);
  sequencer_instruments_loaded(instruments.data(), instruments.size());
  send_song(1);
  std::vector<int> adjust, vibrato;
  for (int i = 0; i < 7; i++) {
    send(Message{});
    adjust.push_back(g_v[0].pitch_adjust);
    vibrato.push_back(g_v[0].vibrato_offset);
  }
  EXPECT_EQ(adjust, (std::vector<int>{3, 2, 1, 1, 1, 1, 1}));
  EXPECT_EQ(vibrato, (std::vector<int>{2, 0, -2, 0, 2, 0, -2}));
}

TEST_F(Sequencer, TablesReadOnIntoTheRestOfTheInstrumentsBlock) {
  // Vibrato table 15 of 20 values: its own 14, then the first 6 bytes of the slide
  // tables, then round again.
  load({0xA2, 0x3C, 0x7F, 0xFF});
  instruments[256 + 4 * 2 + 0] = 0x0F;
  instruments[256 + 4 * 2 + 1] = 0x01;   // slide table 1: none
  instruments[512 + 240] = 20;
  std::vector<int> expected;
  for (int i = 0; i < 14; i++) expected.push_back(instruments[512 + 242 + i] = uint8_t(1 + i));
  for (int i = 0; i < 6; i++) expected.push_back(instruments[768 + i] = uint8_t(21 + i));
  expected.push_back(1);
  sequencer_instruments_loaded(instruments.data(), instruments.size());
  send_song(1);
  std::vector<int> vibrato;
  for (size_t i = 0; i < expected.size(); i++) {
    send(Message{});
    vibrato.push_back(g_v[0].vibrato_offset);
  }
  EXPECT_EQ(vibrato, expected);

  // Slide table 15 of 27 pairs: seven of its own {1, 0}, then the echo bytes ($20 steps
  // of +$40), bytes 1026..1029 ({1, 0} twice), the velocity table as 16 pairs {1, 1},
  // and last a pair past the block's end, which reads as a count of 0 and stops there.
  load({0xA2, 0x3C, 0x7F, 0xFF});
  instruments[256 + 4 * 2 + 0] = 0x00;
  instruments[256 + 4 * 2 + 1] = 0x0F;
  instruments[768 + 240] = 27;
  for (int i = 0; i < 7; i++) instruments[768 + 242 + 2 * i] = 1;
  instruments[1028] = 1;
  std::fill(instruments.begin() + 1030, instruments.end(), 1);
  sequencer_instruments_loaded(instruments.data(), instruments.size());
  send_song(1);
  for (int i = 0; i < 7 + 0x20 + 2 + 16; i++) send(Message{});
  EXPECT_EQ(g_v[0].pitch_adjust, 0x20 * 0x40 + 16);
  for (int i = 0; i < 20; i++) send(Message{});
  EXPECT_EQ(g_v[0].pitch_adjust, 0x20 * 0x40 + 16);
}

TEST_F(Sequencer, EngineSoundAndTimeLeft) {
  load({0xA0, 0x81, 0x7F, 0xFF});
  send_song(1);
  Message m;
  m.b[3] = 0xA0;
  m.b[6] = 0x56;   // voice 6, volume $50
  m.b[7] = 0x12;
  m.b[4] = 0x34;
  send(m);
  EXPECT_EQ(g_engine_voice, 6);
  EXPECT_EQ(g_v[6].velocity, 0x50);
  EXPECT_EQ(g_v[6].raw_pitch, 0x1234);
  EXPECT_EQ(g_voice[6].effect, 1);   // the engine's voice uses the effects gain
  // The drum (instrument 1) lasts 3 refreshes, then its key goes off.
  EXPECT_EQ(g_v[0].time_left, 2);
  send(Message{});
  EXPECT_TRUE(g_v[0].key_on);
  send(Message{});
  EXPECT_EQ(g_v[0].time_left, 0);
  EXPECT_FALSE(g_v[0].key_on);
}

struct FatalCase {
  const char* name;
  void (*setup)(std::vector<uint8_t>& songs, std::vector<uint8_t>& instruments, Message& m);
  const char* message;
};

const FatalCase k_fatal_cases[] = {
    {"50 Hz", [](auto&, auto&, Message& m) { m.b[3] = 0x82; }, "sound: 50 Hz timing is not native yet"},
    {"own note", [](auto&, auto&, Message& m) { m.b[10] = 1; m.b[11] = 0xC1; },
     "sound: an effect request gives its own note, which the game never does \\(\\$C1\\)"},
    {"second effect", [](auto&, auto&, Message& m) { m.b[15] = 3; }, "sound: the second effect request is used \\(\\$03\\)"},
    {"command", [](auto& s, auto&, Message& m) { s = songs_block({0xE0, 0xFF}); m.b[2] = 1; },
     "sound: a song uses a command the game's songs never use \\(\\$E0\\)"},
    {"channels", [](auto& s, auto&, Message& m) { s = songs_block({0xFF}); s[16] = 9; m.b[2] = 1; },
     "sound: a song has more channels than voices \\(\\$09\\)"},
    {"past the block", [](auto& s, auto&, Message& m) { s = songs_block({0x3C}); s.resize(s.size() - 2); m.b[2] = 1; },
     "sound: a song reads past its block"},
    {"loop to the end", [](auto& s, auto&, Message& m) { s = songs_block({0xFF}, 1); m.b[2] = 1; },
     "sound: a song loops to the end of its order list \\(\\$01\\)"},
    // Order lists that loop over patterns without a wait: an empty pattern, one that only
    // sets the instrument and velocity, and notes that all wait 0.
    {"empty patterns", [](auto& s, auto&, Message& m) { s = songs_block({0xFF}); m.b[2] = 1; },
     "sound: song 1 goes round patterns that never wait \\(channel 0 read 4096 commands in one tick\\)"},
    {"settings only", [](auto& s, auto&, Message& m) { s = songs_block({0xA1, 0xC3, 0xFF}); m.b[2] = 1; },
     "sound: song 1 goes round patterns that never wait \\(channel 0 read 4096 commands in one tick\\)"},
    {"notes of wait 0", [](auto& s, auto&, Message& m) { s = songs_block({0x3C, 0x00, 0x81, 0x00, 0xFF}, 0, 2); m.b[2] = 1; },
     "sound: song 1 goes round patterns that never wait \\(channel 0 read 4096 commands in one tick\\)"},
    {"noise", [](auto&, auto& i, Message& m) { i[256 + 4 * 16 + 2] = 0x80; m.b[10] = 1; m.b[11] = 0x80 | 17; },
     "sound: an instrument plays noise, which the native player does not have \\(\\$80\\)"},
    {"direct gain", [](auto&, auto& i, Message& m) { i[4 * 16 + 2] = 0x0F; m.b[10] = 1; m.b[11] = 0x80 | 17; },
     "sound: an instrument uses the chip's direct gain, not an envelope \\(\\$10\\)"},
    {"missing slot", [](auto&, auto& i, Message& m) { i[256 + 4 * 16 + 2] = 5; m.b[10] = 1; m.b[11] = 0x80 | 17; },
     "sound: an instrument names a sample slot the set did not send \\(\\$05\\)"},
    {"tick flag", [](auto&, auto& i, Message& m) { i[1029] = 1; m.b[2] = 1; },
     "sound: the set asks to tick every step, which no song uses"},
    {"short instruments", [](auto&, auto& i, Message&) { i.resize(1061); },
     "sound: the instruments block is shorter than measured"},
    {"echo volume", [](auto&, auto& i, Message&) { i[1024] = 0x80; },
     "sound: the set's echo volume is beyond the measured range \\(\\$80\\)"},
    {"echo delay", [](auto&, auto& i, Message&) { i[1026] = 16; },
     "sound: the set's echo delay is beyond the chip's range \\(\\$10\\)"},
};

TEST_F(Sequencer, WhatThePlayerDoesNotHaveIsFatal) {
  for (const FatalCase& c : k_fatal_cases) {
    auto run = [&] {
      std::vector<uint8_t> s = songs_block({0x3C, 0x01, 0xFF});
      std::vector<uint8_t> i = instruments_block();
      Message m;
      c.setup(s, i, m);
      songs = s;
      instruments = i;
      uint8_t balance[16] = {};
      sequencer_balance_loaded(balance);
      sequencer_new_set();
      sequencer_songs_loaded(songs.data(), songs.size());
      sequencer_instruments_loaded(instruments.data(), instruments.size());
      sequencer_message(m.b);
      sequencer_message(Message{}.b);
      sequencer_message(Message{}.b);
      std::exit(0);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(1), c.message) << c.name;
  }
}

}  // namespace

/*
 * Feeds hand-made blocks to the sound loader from the $7F half of g_ram and checks what it keeps
 * in its global set, song, instrument and sample state. The destination address decides how a
 * block is handled, while a sample goes by slot number. The fixture resets that state around each
 * test. Cases that must end the program run in child processes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/game_memory.h"
#include "sound/sequencer.h"
#include "sound/sound_heap.h"
#include "sound/sound_sets.h"

namespace {

class SoundSets : public testing::Test {
 protected:
  void SetUp() override {
    std::memset(g_ram, 0, sizeof g_ram);
    sequencer_reset_for_tests();
    sound_sets_reset_for_tests();
  }
  void TearDown() override {
    sequencer_reset_for_tests();
    sound_sets_reset_for_tests();
  }
  // Bytes placed in bank $7F, where the loader unpacks; returns their bus address.
  uint32_t work(uint16_t offset, const std::vector<uint8_t>& bytes) {
    // Index 0x10000 of g_ram is $7F:0000, so work(0x100, ...) fills from g_ram[0x10100] and
    // returns $7F0100. Offset plus length has to stay within the 64 KiB bank.
    for (size_t i = 0; i < bytes.size(); i++) g_ram[0x10000 + offset + i] = bytes[i];
    return 0x7F0000u | offset;
  }
  // One BRR block of a constant (shift 12, filter 0) with the given flags.
  static std::vector<uint8_t> brr_block(uint8_t flags) {
    std::vector<uint8_t> b(9, 0x11);
    // The header's high nibble is the shift and its low two bits are loop and end, so flags 3 give
    // 0xC3. Each data nibble of 1 decodes to (1 << 12) >> 1 = 2048; filter 0 adds nothing from
    // earlier samples.
    b[0] = uint8_t(0xC0 | flags);
    return b;
  }
};

TEST_F(SoundSets, TheDriverGivesOnlyItsBalanceTable) {
  std::vector<uint8_t> driver(0x40, 0);
  driver[0x33 + 7] = 0x60;   // right
  driver[0x33 + 8] = 0x70;   // left
  uint32_t src = work(0x100, driver);
  sound_boot_block(0x1300, src, 0x42);   // ends one byte short of the table's end
  EXPECT_FALSE(g_set.balance_loaded);
  sound_boot_block(0x1300, src, 0x43);
  EXPECT_TRUE(g_set.balance_loaded);
  EXPECT_EQ(g_set.balance_left, 0x70);
  EXPECT_EQ(g_set.balance_right, 0x60);
  // A new set keeps it.
  sound_upload_block(0x1600, work(0, {0, 0}), 2);
  EXPECT_TRUE(g_set.balance_loaded);
}

TEST_F(SoundSets, BlocksByDestination) {
  std::vector<uint8_t> instruments(1062, 0);
  for (int i = 0; i < 64; i++) instruments[4 * i + 2] = 0x8F;
  uint32_t songs_at = work(0x0000, {12, 0, 0, 0, 0, 0, 0, 0, 0x7F, 0, 0, 0, 0, 0});
  uint32_t inst_at = work(0x1000, instruments);
  g_samples[3].loaded = 1;
  sound_upload_begin();
  sound_upload_block(0x1600, songs_at, 14);
  EXPECT_FALSE(g_samples[3].loaded);   // a new set frees every slot
  sound_upload_block(0x0400, inst_at, 1062);
  // These destinations are accepted without storing anything: the sizes checked below stay 14 and
  // 1062. A destination such as $1234 is fatal instead.
  for (uint16_t ignored : {0x2000, 0x2500, 0x4000}) sound_upload_block(ignored, songs_at, 3);
  sound_upload_end();
  EXPECT_EQ(g_songs_size, 14u);
  EXPECT_EQ(g_songs[8], 0x7F);
  EXPECT_EQ(g_instruments_size, 1062u);
  EXPECT_EQ(g_set.songs, g_songs);
  EXPECT_TRUE(g_set.instruments_loaded);
  // A zero-length block is kept as one byte.
  sound_upload_block(0x1600, songs_at, 0);
  EXPECT_EQ(g_songs_size, 1u);
  // The songs block starts a new set by itself, without a begin, so the earlier instruments no
  // longer count.
  EXPECT_FALSE(g_set.instruments_loaded);
}

TEST_F(SoundSets, SamplesAreConvertedIntoTheirSlots) {
  std::vector<uint8_t> two = brr_block(0);
  std::vector<uint8_t> end = brr_block(3);
  two.insert(two.end(), end.begin(), end.end());
  uint32_t src = work(0x200, two);
  sound_upload_begin();
  // A loop point at the very end of the sample is accepted.
  sound_upload_sample(31, 0x2008, src, 18, 0x2008 + 18);
  sound_upload_end();
  const ConvertedSample* s = sound_set_sample(31);
  ASSERT_NE(s, nullptr);
  // 18 bytes are two blocks of 16 samples, and the loop offset of 18 bytes becomes 18 / 9 * 16 =
  // 32, equal to the count.
  EXPECT_EQ(s->count, 32u);
  EXPECT_EQ(s->loop_start, 32u);
  EXPECT_EQ(s->loops, 1);
  EXPECT_EQ(s->pcm[0], 2048);
  EXPECT_EQ(sound_set_sample(32), nullptr);
  EXPECT_EQ(sound_set_sample(0), nullptr);
  // A new upload to the slot replaces the old sample.
  sound_upload_sample(31, 0x3000, src, 9, 0x3000);
  EXPECT_EQ(sound_set_sample(31)->count, 16u);
  EXPECT_EQ(g_samples[31].brr_size, 9u);

  testing::internal::CaptureStdout();
  port_sound_print_set_summary();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "  slot 31: brr 9 B, loop_off 0 B, pcm 16 samples, loop_sample 0, loops 0\n"
            "sound set: songs 0 B, instruments 0 B, samples 1, total pcm 16 samples\n");
}

struct FatalCase {
  const char* name;
  void (*run)(uint32_t src);
  const char* message;
};

// Messages are regular expressions, hence the escaped $ and parentheses. With dest $2000 and size
// 9 the loop point may be $2000 to $2009, so $1FFF and $200A are the nearest refused values. Sizes
// and loop offsets must also be multiples of 9, which 10 and 4 are not.
const FatalCase k_fatal[] = {
    {"begun twice", [](uint32_t) { sound_upload_begin(); sound_upload_begin(); }, "sound: upload begun twice"},
    {"end without begin", [](uint32_t) { sound_upload_end(); }, "sound: upload ended without a begin"},
    {"unknown place", [](uint32_t src) { sound_upload_block(0x1234, src, 4); },
     "sound: a block for an unknown place \\$1234"},
    {"slot 32", [](uint32_t src) { sound_upload_sample(32, 0x2000, src, 9, 0x2000); },
     "sound: sample slot out of the measured range"},
    {"loop before", [](uint32_t src) { sound_upload_sample(1, 0x2000, src, 9, 0x1FFF); },
     "sound: sample loop point outside the sample \\(slot 1 dest \\$2000 size 9 loop \\$1FFF\\)"},
    {"loop after", [](uint32_t src) { sound_upload_sample(2, 0x2000, src, 9, 0x200A); },
     "sound: sample loop point outside the sample \\(slot 2 dest \\$2000 size 9 loop \\$200A\\)"},
    {"not blocks", [](uint32_t src) { sound_upload_sample(3, 0x2000, src, 10, 0x2000); },
     "sound: invalid BRR sample or out of memory"},
    {"loop inside a block", [](uint32_t src) { sound_upload_sample(3, 0x2000, src, 18, 0x2004); },
     "sound: invalid BRR sample or out of memory"},
};

TEST_F(SoundSets, ProtocolAndDataChecksAreFatal) {
  uint32_t src = work(0x300, std::vector<uint8_t>(32, 0));
  // A case that returns leaves its child with code 0 and so fails the expected 1. An upload left
  // open by one case ends with its child and cannot upset the next.
  for (const FatalCase& c : k_fatal)
    EXPECT_EXIT((c.run(src), std::exit(0)), testing::ExitedWithCode(1), c.message) << c.name;
}

}  // namespace

/*
 * Checks the 32-bit generator by single steps and as a sequence, on a state seeded into game
 * memory as two words, low word first.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "game/rng.h"
#include "host/game_memory.h"

namespace {

void set_state(uint32_t addr, uint32_t s) {
  ram_wr16(addr, uint16_t(s));
  ram_wr16(addr + 2, uint16_t(s >> 16));
}

struct StepCase {
  uint32_t state, next;
  unsigned out;
};

// A step shifts the state left by one and XORs in $1D872B45 if bit 31 was 0: $00000001 becomes 2,
// then $1D872B47.
TEST(Rng, OneStepAndTheBitShiftedOut) {
  // The feedback goes in only when the bit leaving was 0.
  static const StepCase k_cases[] = {
      {0x00000000, 0x1D872B45, 0},
      {0x80000000, 0x00000000, 1},
      {0x00000001, 0x1D872B47, 0},
      {0xC0000000, 0x80000000, 1},
      {0xFFFFFFFF, 0xFFFFFFFE, 1},
  };
  for (const StepCase& c : k_cases) {
    std::memset(g_ram, 0, k_ram_size);
    set_state(0x1234, c.state);
    // The bit is 0 or 1, so a leftover 7 shows that it was not written.
    unsigned out = 7;
    EXPECT_EQ(rng_next(0x1234, &out), c.next) << std::hex << c.state;
    EXPECT_EQ(out, c.out) << std::hex << c.state;
    EXPECT_EQ(ram_rd16(0x1234), uint16_t(c.next));
    EXPECT_EQ(ram_rd16(0x1236), uint16_t(c.next >> 16));
  }
}

TEST(Rng, SequenceFromAKnownStateOnTheSharedState) {
  std::memset(g_ram, 0, k_ram_size);
  set_state(0x0110, 0x12345678);
  // The state column is unused here: each step starts from what the last one left at $0110.
  static const StepCase k_sequence[] = {
      {0, 0x39EF87B5, 0}, {0, 0x6E58242F, 0}, {0, 0xC137631B, 0},
      {0, 0x826EC636, 1}, {0, 0x04DD8C6C, 1}, {0, 0x143C339D, 0},
  };
  for (const StepCase& c : k_sequence) {
    unsigned out = 7;
    EXPECT_EQ(rng_next_long(&out), c.next);
    EXPECT_EQ(out, c.out);
  }
  EXPECT_EQ(ram_rd16(0x0110), 0x339D);
  EXPECT_EQ(ram_rd16(0x0112), 0x143C);
  // The bit is optional.
  EXPECT_EQ(rng_next_long(), 0x35FF4C7Fu);
}

}  // namespace

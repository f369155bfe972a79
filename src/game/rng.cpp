#include "game/rng.h"

#include "game/boot_ram.h"
#include "host/game_memory.h"

namespace {
constexpr uint32_t k_feedback = 0x1D872B45;
}

// The feedback goes in when the bit leaving was 0, so a zero state still moves on.
uint32_t rng_next(uint32_t addr, unsigned* out) {
  uint32_t s = uint32_t(ram_rd16(addr)) | uint32_t(ram_rd16(addr + 2)) << 16;
  unsigned bit = s >> 31;
  s <<= 1;
  if (!bit) s ^= k_feedback;
  ram_wr16(addr, uint16_t(s));
  ram_wr16(addr + 2, uint16_t(s >> 16));
  if (out) *out = bit;
  return s;
}

uint32_t rng_next_long(unsigned* out) { return rng_next(boot_ram::k_rng_state, out); }

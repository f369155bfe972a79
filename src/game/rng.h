// The game's random numbers: a 32-bit shift register stepped only when a number is
// asked for, so a run with the same inputs draws the same numbers.
#pragma once
#include <cstdint>

// Steps the state kept in the four bytes at game-memory index `addr` (low byte first)
// and returns the new state; `out`, when given, receives the bit shifted out.
uint32_t rng_next(uint32_t addr, unsigned* out);
// The same on the state the options screen and the attract race share ($0110).
uint32_t rng_next_long(unsigned* out = nullptr);

// The synthetic test cartridge, loaded into the fixed image before any test runs, as
// start-up does for the program: converted code and run start-up read it like the real
// cartridge. Tests that need other bytes start from a copy of it.
#pragma once
#include <cstdint>
#include <vector>

const std::vector<uint8_t>& test_cartridge_image();

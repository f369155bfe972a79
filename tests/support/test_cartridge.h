// The synthetic test cartridge, loaded into the fixed image before any test runs, as
// start-up does for the program: converted code and run start-up read it like the real
// cartridge. Tests that need other bytes start from a copy of it.
#pragma once
#include <cstdint>
#include <vector>

const std::vector<uint8_t>& test_cartridge_image();

// The cartridge as every test finds it: the test cartridge in the fixed image, g_rom
// pointing there, the USA release without a release map. A test that writes another
// image into the fixed copy, or points g_rom elsewhere, puts this back when it ends, so
// the tests after it in the same process read the cartridge they expect.
void test_cartridge_install();

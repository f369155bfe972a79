#include <gtest/gtest.h>

#include <cstdio>

#include "cartridge/rom.h"
#include "host/game_memory.h"
#include "host/state_section.h"

TEST(GameMemory, LongReadAcrossBankEndContinuesInNextBank) {
  g_ram[0xFFFF] = 0x34;
  g_ram[0x10000] = 0x12;
  EXPECT_EQ(bus_rd16(0x7EFFFF), 0x1234);
  EXPECT_EQ(ram_rd16(0xFFFF), 0x1234);
  // The top of bank $7F wraps to the bottom of $7E.
  g_ram[0x1FFFF] = 0x78;
  g_ram[0] = 0x56;
  EXPECT_EQ(ram_rd16(0x1FFFF), 0x5678);
}

TEST(GameMemory, LowMirrorAndCartridgeDecoding) {
  static uint8_t image[k_rom_size];
  image[0] = 0xA5;
  image[0x8000 * 3 + 0x10] = 0x5A;
  const uint8_t* saved = g_rom;
  g_rom = image;
  g_ram[0x01FF] = 0x42;
  EXPECT_EQ(bus_rd8(0x0001FF), 0x42);
  EXPECT_EQ(bus_rd8(0x8001FF), 0x42);
  EXPECT_EQ(bus_rd8(0x3F1FFF), g_ram[0x1FFF]);
  EXPECT_EQ(bus_rd8(0x008000), 0xA5);
  EXPECT_EQ(bus_rd8(0x808000), 0xA5);
  EXPECT_EQ(bus_rd8(0x038010), 0x5A);
  EXPECT_EQ(bus_rd8(0x838010), 0x5A);
  // Banks $40-$7D and $C0+ are cartridge, not the mirror, even at low offsets.
  EXPECT_EQ(bus_rd8(0x400000), image[rom_bus_offset(0x400000)]);
  g_rom = saved;
}

TEST(GameMemory, NamedLocationsReadAndWriteLittleEndian) {
  constexpr RamWord word{0x00BA};
  constexpr RamByte byte{0x0026};
  constexpr RamLong ptr{0x10000 + 0x2000};
  word = 0xBEEF;
  EXPECT_EQ(g_ram[0xBA], 0xEF);
  EXPECT_EQ(g_ram[0xBB], 0xBE);
  EXPECT_EQ(uint16_t(word), 0xBEEF);
  word.hi() = 0x12;
  EXPECT_EQ(uint16_t(word), 0x12EF);
  byte = 0x10;
  EXPECT_EQ(g_ram[0x26], 0x10);
  ptr = 0x96EE52;
  EXPECT_EQ(bus_rd8(0x7F2002), 0x96);
  EXPECT_EQ(uint32_t(ptr), 0x96EE52u);
}

TEST(GameMemory, GameMemoryLiesInTheSavedSections) {
  EXPECT_TRUE(state_section_contains(g_ram, sizeof g_ram));
  EXPECT_TRUE(state_section_contains(&g_rom, sizeof g_rom));
}

#if defined(ZORVEK_SANITIZE)
// The sanitizer gives arrays in the saved sections no red zones of its own; game
// memory's guards make a read just outside it a reported fault.
TEST(GameMemoryDeathTest, ReadsJustOutsideGameMemoryAreCaught) {
  auto byte_at = [](long offset) { return reinterpret_cast<const uint8_t*>(uintptr_t(g_ram) + offset); };
  EXPECT_TRUE(state_guard_poisoned(byte_at(-1)));
  EXPECT_TRUE(state_guard_poisoned(byte_at(long(k_ram_size))));
  EXPECT_FALSE(state_guard_poisoned(g_ram));
  EXPECT_FALSE(state_guard_poisoned(g_ram + k_ram_size - 1));
  // Addresses made from integers, so that only the guards (not the compiler's knowledge
  // of the array's size) can tell these reads are outside game memory.
  const volatile uint8_t* past_end = byte_at(long(k_ram_size));
  const volatile uint8_t* before_start = byte_at(-1);
  EXPECT_DEATH(std::printf("%d\n", *past_end), "use-after-poison");
  EXPECT_DEATH(std::printf("%d\n", *before_start), "use-after-poison");
}
#endif

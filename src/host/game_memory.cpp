/*
 * Routes 24-bit bus addresses to game memory or the cartridge.
 */
#include "host/game_memory.h"

#include "cartridge/rom.h"
#include "host/state_section.h"

// The sanitizer build watches both ends of game memory (host/state_section.h).
ZV_SAVED_GUARDED(uint8_t, g_ram, k_ram_size);

uint8_t bus_rd8(uint32_t address) {
  address &= 0xFFFFFF;
  uint32_t bank = address >> 16;
  if (bank == 0x7E || bank == 0x7F) return g_ram[address - 0x7E0000];
  // The mask tests bank bit 6 and offset bits 13 to 15: $80:1FFF passes, $40:0000 does not.
  if ((address & 0x40E000) == 0) return g_ram[address & 0x1FFF];
  return g_rom[rom_bus_offset(address)];
}

uint16_t bus_rd16(uint32_t address) {
  return uint16_t(bus_rd8(address) | (bus_rd8(address + 1) << 8));
}

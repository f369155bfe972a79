// The cartridge image: loading, identification, and reading by SNES bus address.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

inline constexpr size_t k_rom_size = 1048576;            // 32 LoROM banks of 32 KiB
inline constexpr size_t k_rom_copier_header = 512;

enum RomRelease : uint32_t { k_release_usa = 0, k_release_japan = 1, k_release_europe = 2 };

struct RomReleaseEntry {
  uint32_t release;
  uint8_t sha1[20];
};
// The cartridges this program accepts; the shipped program has the three real
// releases, the test program one more row for the synthetic test cartridge.
extern const RomReleaseEntry k_releases[];
extern const size_t k_release_count;
// A test build accepts one more cartridge of its own making (the synthetic European
// image): registered from that build's own objects (up to 8), looked up after k_releases.
void rom_register_extra_release(const RomReleaseEntry* entry);

// One range of the release map: USA file offsets [start, end) sit at start + delta in
// the loaded release; `same` is nonzero when the bytes are equal in both.
struct RomPiece {
  uint32_t start;
  uint32_t end;
  int32_t delta;
  uint8_t same;
};

extern const uint8_t* g_rom;            // the image the converted game reads (saved section)
extern uint32_t g_rom_release;
extern const RomPiece* g_rom_pieces;    // empty while the USA release is loaded
extern int g_rom_piece_count;

int rom_load_release(const char* path, uint8_t** image, size_t* size, uint32_t* release);
const char* rom_status_text(int status);
const char* rom_release_name(uint32_t release);
const uint8_t* rom_fixed_copy(const uint8_t* image, size_t size);
void rom_free(uint8_t* image);

// File offset of a LoROM bus address (banks $80-$9F read the same bytes as $00-$1F).
// Masked to the 1 MiB image, which the console's address lines mirror.
inline uint32_t rom_bus_offset(uint32_t address) {
  return ((((address >> 16) << 15) & 0x3FFFFF) | (address & 0x7FFF)) & (k_rom_size - 1);
}

uint32_t zorvek_rom(uint32_t address);
uint32_t zorvek_rom_us(uint32_t address);
int zorvek_rom_range_same(uint32_t address, uint32_t length);

// Cartridge reads for converted game code: the address is the USA one, translated to
// the loaded release; multi-byte reads step the bus address, low byte first.
uint8_t rom_byte(uint32_t usa_address);
uint16_t rom_word(uint32_t usa_address);
uint32_t rom_long(uint32_t usa_address);   // 24-bit

FILE* fopen_utf8(const char* path, const char* mode);

// Game memory: the console's 128 KiB of work memory, $7E:0000-$7F:FFFF, and the
// console's address decoding for converted code that reads by bus address.
#pragma once
#include <cstdint>
#include <cstring>

inline constexpr uint32_t k_ram_size = 0x20000;
inline constexpr uint32_t k_ram_bank_7f = 0x10000;   // the index of $7F:0000
extern uint8_t g_ram[k_ram_size];

// Index of a long address in banks $7E/$7F, wrapping so a run that crosses $7E:FFFF
// continues at $7F:0000 (and $7F:FFFF at $7E:0000).
inline uint32_t ram_index(uint32_t index) { return index & (k_ram_size - 1); }

// The bus address of a game-memory index, for calls that take one (uploads, the block
// decoder): $7E:0000 onwards.
constexpr uint32_t ram_bus_address(uint32_t index) { return 0x7E0000 + index; }

inline uint8_t ram_rd8(uint32_t index) { return g_ram[ram_index(index)]; }
inline uint16_t ram_rd16(uint32_t index) {
  return uint16_t(g_ram[ram_index(index)] | (g_ram[ram_index(index + 1)] << 8));
}
inline uint32_t ram_rd24(uint32_t index) {
  return uint32_t(ram_rd16(index)) | (uint32_t(g_ram[ram_index(index + 2)]) << 16);
}
inline void ram_wr8(uint32_t index, uint8_t v) { g_ram[ram_index(index)] = v; }
inline void ram_wr16(uint32_t index, uint16_t v) {
  g_ram[ram_index(index)] = uint8_t(v);
  g_ram[ram_index(index + 1)] = uint8_t(v >> 8);
}
inline void ram_wr24(uint32_t index, uint32_t v) {
  ram_wr16(index, uint16_t(v));
  g_ram[ram_index(index + 2)] = uint8_t(v >> 16);
}

// Named game-memory locations. Each area of the game declares its locations once, as
// constants of these types, and reads and writes them like variables:
//   inline constexpr RamWord refresh_counter{0x00BA};
//   refresh_counter = refresh_counter + 1;
// Index is the offset in g_ram: $7E:xxxx is xxxx, $7F:xxxx is $1xxxx.
// Copying a location copies which location it is; assigning one to another copies its
// value, as the console's loads and stores did. clang calls that pairing deprecated.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdeprecated-copy-with-user-provided-copy"
#endif
struct RamByte {
  uint32_t index;
  operator uint8_t() const { return g_ram[index]; }
  const RamByte& operator=(uint8_t v) const { g_ram[index] = v; return *this; }
  const RamByte& operator=(const RamByte& o) const { return *this = uint8_t(o); }
};

struct RamWord {
  uint32_t index;
  operator uint16_t() const { uint16_t v; std::memcpy(&v, g_ram + index, 2); return v; }
  const RamWord& operator=(uint16_t v) const { std::memcpy(g_ram + index, &v, 2); return *this; }
  const RamWord& operator=(const RamWord& o) const { return *this = uint16_t(o); }
  // The byte halves, for code that the console wrote with an 8-bit accumulator.
  constexpr RamByte lo() const { return RamByte{index}; }
  constexpr RamByte hi() const { return RamByte{index + 1}; }
};

// A 32-bit value, low word first.
struct RamDword {
  uint32_t index;
  operator uint32_t() const { return uint32_t(ram_rd16(index)) | uint32_t(ram_rd16(index + 2)) << 16; }
  const RamDword& operator=(uint32_t v) const {
    ram_wr16(index, uint16_t(v));
    ram_wr16(index + 2, uint16_t(v >> 16));
    return *this;
  }
  const RamDword& operator=(const RamDword& o) const { return *this = uint32_t(o); }
};

// A 24-bit long pointer as the console stored it (three bytes, low first).
struct RamLong {
  uint32_t index;
  operator uint32_t() const { return ram_rd24(index); }
  const RamLong& operator=(uint32_t v) const { ram_wr24(index, v); return *this; }
  const RamLong& operator=(const RamLong& o) const { return *this = uint32_t(o); }
};
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

// The console's bus decoding: banks $7E/$7F are game memory, the low 8 KiB of banks
// $00-$3F and $80-$BF mirror $7E:0000-$1FFF, everything else is the cartridge.
uint8_t bus_rd8(uint32_t address);
uint16_t bus_rd16(uint32_t address);

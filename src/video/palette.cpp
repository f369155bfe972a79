/*
 * Keeps two parallel 256-entry tables, one of BGR555 colours and one of tags saying where each
 * came from. A block load first drops sources in game memory, then looks the block up in the
 * catalogue, and only then writes colours and tag together. Single sets bypass the catalogue and
 * carry their own tag.
 */
#include "video/palette.h"

#include <array>

#include "cartridge/rom.h"
#include "cartridge/rom_release.h"
#include "host/fatal.h"
#include "host/game_memory.h"
#include "host/state_section.h"

ZV_SAVED_BSS uint16_t g_palette[256];
ZV_SAVED_BSS uint32_t g_palette_source[256];

const PaletteBlock g_palette_catalogue[k_palette_catalogue_rows] = {
    {0x8AC658, 512, 2, "menu background colours"},
    {0x8AC964, 32, 3, "title card object colours"},
    {0x8AC984, 64, 4, "title card text colours"},
    {0x85FA37, 64, 5, "password screen text colours"},
    {0x8AC5D8, 128, 6, "VS screen colours"},
    {0x86F40B, 64, 7, "results text palette 6-7 colours"},
    {0x8A9D2D, 32, 8, "results palette 1 colours"},
    {0x8C95C3, 32, 9, "results stars object colours"},
    {0x86F44B, 32, 10, "results text palette 0 colours"},
    {0x8D8B70, 64, 11, "race colours 0-31"},
    {0x8E8000, 64, 12, "VS race colours 0-31"},
    {0x93801E, 30, 13, "the car's track-object colours"},
    {0x8AF926, 256, 14, "credits colours"},
    // The ending's blocks all share one tag: its renderer only asks "from the ending?".
    {0x8AF586, 32, 15, "ending colours 0-15"},
    {0x8AF546, 128, 15, "ending object colours"},
    {0x8AF646, 32, 15, "ending colours 16-31"},
    {0x8AF5A6, 32, 15, "ending scene 1 colours 0-15"},
    {0x8AF626, 32, 15, "ending scene 1 colours 240-255"},
    {0x8AF72A, 32, 15, "ending scene 2 colours"},
};

namespace {

// The mask passes offsets below $2000 in banks $00-$3F and $80-$BF: $80:1FFF gives 0, while
// $80:2000 leaves bit 13 set and counts as cartridge.
bool in_game_memory(uint32_t address) {
  uint32_t bank = (address >> 16) & 0xFF;
  return bank == 0x7E || bank == 0x7F || (address & 0x40E000) == 0;
}

// Address and byte count must both match, so a known address loaded with another length is
// unknown. The key array is built once, on the first call.
const PaletteBlock* find_block(uint32_t source, uint32_t count) {
  static const auto keys = [] {
    std::array<uint32_t, k_palette_catalogue_rows> k{};
    for (size_t i = 0; i < k_palette_catalogue_rows; i++) k[i] = g_palette_catalogue[i].address;
    return k;
  }();
  uint32_t key = rom_release_key(source, keys.data(), keys.size());
  for (const PaletteBlock& b : g_palette_catalogue)
    if (b.address == key && b.bytes == count) return &b;
  return nullptr;
}

}  // namespace

void palette_load(uint32_t first, uint32_t source, uint32_t count) {
  source &= 0xFFFFFF;
  // Returning here leaves the old colours and tags of these entries in place.
  if (in_game_memory(source)) return;
  uint32_t tag = k_palette_unknown;
  if (const PaletteBlock* block = find_block(source, count)) {
    tag = block->tag;
  } else if (rom_release_current() == k_release_usa) {
    port_fatalf("unknown palette block $%02X:%04X at colour %u", source >> 16, source & 0xFFFF, first & 0xFF);
  } else {
    rom_release_note("a colour block the USA ROM has not (the screen that loads it is not drawn)");
  }
  // `count` is in bytes, two a colour: 30 bytes fill 15 entries.
  for (uint32_t k = 0; k < count / 2; k++) {
    uint32_t at = source + 2 * k;
    // The index wraps at 256, so with `first` 250 the seventh colour lands in entry 0.
    uint8_t i = uint8_t(first + k);
    g_palette[i] = uint16_t(bus_rd8(at) | (bus_rd8(at + 1) << 8));
    g_palette_source[i] = tag;
  }
}

void palette_set(uint32_t index, uint16_t bgr555) {
  g_palette[index & 0xFF] = bgr555;
  g_palette_source[index & 0xFF] = k_palette_single;
}

uint16_t palette_get(uint32_t index) { return g_palette[index & 0xFF]; }
uint32_t palette_source_of(uint32_t index) { return g_palette_source[index & 0xFF]; }

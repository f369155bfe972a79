// The colour table: the system's own record of the colours the game sent, each tagged
// with where it came from, so the renderers can both draw with them and check that a
// screen's colours are the ones they were built for.
#pragma once
#include <cstddef>
#include <cstdint>

// Source tags: 0 unknown, 1 set singly by the game, 2-15 a block of the catalogue.
inline constexpr uint32_t k_palette_unknown = 0;
inline constexpr uint32_t k_palette_single = 1;

struct PaletteBlock {
  uint32_t address;   // USA cartridge address
  uint32_t bytes;
  uint32_t tag;
  const char* description;
};
inline constexpr size_t k_palette_catalogue_rows = 19;
extern const PaletteBlock g_palette_catalogue[k_palette_catalogue_rows];

extern uint16_t g_palette[256];          // BGR555 (saved section)
extern uint32_t g_palette_source[256];   // source tags (saved section)

// Every colour upload: blocks from the cartridge must be known ones; colours the game
// sends from its own memory are not recorded (the renderers read them there).
void palette_load(uint32_t first, uint32_t source, uint32_t count);
void palette_set(uint32_t index, uint16_t bgr555);
uint16_t palette_get(uint32_t index);
uint32_t palette_source_of(uint32_t index);

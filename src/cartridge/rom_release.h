// The address maps of the Japanese and European releases: text tables of ranges saying
// where each stretch of the USA image lies in the other release, installed at start-up as
// the piece table that zorvek_rom, zorvek_rom_us and zorvek_rom_range_same search.
#pragma once
#include <cstddef>
#include <cstdint>

#include "cartridge/rom.h"

inline constexpr int k_rom_map_capacity = 4096;

// The piece table the installed map lives in (outside the saved sections; g_rom_pieces
// points here), and the release the map was installed for (saved).
extern RomPiece g_pieces[k_rom_map_capacity];
extern uint32_t g_release;

// Parses a map into `pieces`; returns the number of ranges, or -1 with `error` set to the
// reason. The checksum is the "# fnv1a" line's number, when there is one.
int rom_map_parse(const char* text, size_t length, RomPiece* pieces, int capacity, uint32_t* checksum,
                  int* has_checksum, const char** error);

// Installs the map of `release` for a loaded 1 MiB image. False, with a reason in
// `detail`, when the release's map cannot be read or was not made for this image.
bool rom_release_apply(const uint8_t* image, uint32_t release, char* detail, size_t detail_size);
uint32_t rom_release_current();
// Replaces the map with one piece covering the whole image; returns the current release.
uint32_t rom_release_identity_for_tests();

// Release notes, each text (by its address) printed once a run.
void rom_release_note(const char* text);
void rom_release_note_off(const char* text);
// zorvek_rom_range_same, with the "is off" note for `text` when the range differs.
int rom_release_same_or_off(uint32_t usa_address, uint32_t length, const char* text);
// The first nonzero USA key that translates to `address` with a map loaded; otherwise
// the address itself.
uint32_t rom_release_key(uint32_t address, const uint32_t* usa_keys, size_t count);
uint32_t rom_fnv1a(const void* data, size_t length);

// The built-in maps: set from map/jp_map.txt and map/eu_map.txt when those files are in the
// tree at build time; empty (nullptr, 0) otherwise.
extern const char* const zorvek_map_jp;
extern const size_t zorvek_map_jp_size;
extern const char* const zorvek_map_eu;
extern const size_t zorvek_map_eu_size;

// A map a test build adds for a cartridge of its own making; chosen for its release when
// the image's FNV-1a is `image_fnv1a`, before the built-in map (up to 8 registered).
struct RomExtraMap {
  uint32_t release;
  const char* name;   // as messages name it
  const char* text;
  size_t size;
  uint32_t image_fnv1a;
};
void rom_release_register_map(const RomExtraMap* map);
void rom_release_unregister_map(const RomExtraMap* map);

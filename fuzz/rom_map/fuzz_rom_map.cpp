// Release maps: any text as a map. A map that parses keeps its ranges in order and
// inside the image; installed (as start-up installs a map that fits), every cartridge
// read through it stays inside the image. The whole start-up path runs too: the text
// registered as the map of the European test cartridge and applied to that image.
#include <cstring>
#include <vector>

#include "cartridge/rom.h"
#include "cartridge/rom_release.h"
#include "support/fuzz_support.h"

namespace {

std::vector<uint8_t> s_image;
RomExtraMap s_map;
RomPiece s_pieces[k_rom_map_capacity];
volatile uint32_t s_sink;   // keeps the reads from being optimised away

void check_pieces(const RomPiece* pieces, int count) {
  for (int i = 0; i < count; i++) {
    const RomPiece& p = pieces[i];
    int64_t at = int64_t(p.start) + p.delta;
    if (p.start >= p.end || p.end > k_rom_size || at < 0 || at + (p.end - p.start) > int64_t(k_rom_size))
      fuzz_fail("range %d is empty or leaves the image", i);
    if (i > 0 && p.start < pieces[i - 1].end) fuzz_fail("range %d is out of order", i);
  }
}

// Cartridge reads at the edges of every range, as the converted game makes them.
void read_through_map(const RomPiece* pieces, int count) {
  static const uint32_t k_keys[] = {0x808000, 0x86EFAB, 0x8B8000, 0x96EE52};
  uint32_t sum = 0;
  int step = count > 256 ? count / 256 : 1;
  for (int i = 0; i < count; i += step) {
    const RomPiece& p = pieces[i];
    const uint32_t offsets[] = {p.start, p.end - 1, p.end, p.start | 0x7FFF, (p.end - 1) & ~0x7FFFu};
    for (uint32_t offset : offsets) {
      // The file offset as a FastROM bus address and as a slow one.
      uint32_t bus = ((offset >> 15) << 16) | 0x8000 | (offset & 0x7FFF);
      for (uint32_t address : {bus | 0x800000, bus & 0x7FFFFF}) {
        sum += zorvek_rom(address) + zorvek_rom_us(address);
        sum += uint32_t(zorvek_rom_range_same(address, 1 + (offset & 0xFF)));
        sum += rom_byte(address) + rom_word(address) + rom_long(address);
        sum += rom_release_key(address, k_keys, sizeof k_keys / sizeof k_keys[0]);
      }
    }
  }
  s_sink = sum;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_setup();
  s_image = fuzz_read_file(ZORVEK_TEST_CARTRIDGE_EU);
  if (s_image.size() != k_rom_size) fuzz_fail("the European test cartridge %s cannot be read", ZORVEK_TEST_CARTRIDGE_EU);
  g_rom = rom_fixed_copy(s_image.data(), s_image.size());
  s_map = RomExtraMap{k_release_europe, "the fuzz map", nullptr, 0, rom_fnv1a(s_image.data(), s_image.size())};
  rom_release_register_map(&s_map);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  uint32_t checksum = 0;
  int has_checksum = 0;
  const char* error = nullptr;
  int count = rom_map_parse(text, size, s_pieces, k_rom_map_capacity, &checksum, &has_checksum, &error);
  if (count < 0 && !error) fuzz_fail("a refused map gives no reason");
  if (count == 0 || count > k_rom_map_capacity) fuzz_fail("the parser returned %d ranges", count);
  if (count > 0) {
    check_pieces(s_pieces, count);
    g_rom_pieces = s_pieces;
    g_rom_piece_count = count;
    read_through_map(s_pieces, count);
    rom_release_apply(s_image.data(), k_release_usa, nullptr, 0);
  }

  s_map.text = text;
  s_map.size = size;
  char detail[256];
  if (rom_release_apply(s_image.data(), k_release_europe, detail, sizeof detail)) {
    if (rom_release_current() != k_release_europe) fuzz_fail("an applied map names another release");
    read_through_map(g_rom_pieces, g_rom_piece_count);
  } else if (!detail[0]) {
    fuzz_fail("a refused map gives no reason");
  }
  rom_release_apply(s_image.data(), k_release_usa, nullptr, 0);
  return 0;
}

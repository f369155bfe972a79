// A million USA-to-release translations through a 977-range map, the size of the Japanese
// release's: zorvek_rom runs on many of the converted game's cartridge reads each refresh.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "cartridge/rom.h"
#include "cartridge/rom_release.h"

int main() {
  // 977 ranges of varied length tiling the image, every third one moved a little.
  std::string map = "# fnv1a 00000000\n";
  const int ranges = 977;
  uint32_t start = 0;
  uint32_t seed = 12345;
  char line[64];
  for (int i = 0; i < ranges; i++) {
    seed = seed * 1103515245u + 12345u;
    // Room is kept for the ranges still to come, 16 bytes each at least.
    uint32_t limit = 0x100000 - uint32_t(ranges - 1 - i) * 16;
    uint32_t end = i == ranges - 1 ? 0x100000 : std::min(start + 16 + (seed >> 16) % 2100, limit);
    uint32_t at = (i % 3 == 1 && start >= 0x40) ? start - 0x40 : start;
    const char* kind = i % 3 == 0 ? "data" : (i % 3 == 1 ? "code" : "anchor");
    std::snprintf(line, sizeof line, "%06X %06X %06X %s\n", start, end, at, kind);
    map += line;
    start = end;
  }
  const char* error = nullptr;
  int count = rom_map_parse(map.data(), map.size(), g_pieces, k_rom_map_capacity, nullptr, nullptr, &error);
  if (count != ranges) {
    std::fprintf(stderr, "bench: the map did not parse (%d ranges): %s\n", count, error ? error : "");
    return 1;
  }
  g_rom_pieces = g_pieces;
  g_rom_piece_count = count;

  const int calls = 1000000;
  uint32_t address = 0x808000, sink = 0;
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; i++) {
    // Cartridge addresses spread over banks $80-$9F.
    address = address * 1664525u + 1013904223u;
    sink += zorvek_rom(0x800000 | ((address >> 8) & 0x1F0000) | 0x8000 | (address & 0x7FFF));
  }
  auto t1 = std::chrono::steady_clock::now();
  double ns = std::chrono::duration<double, std::nano>(t1 - t0).count() / calls;
  std::printf("zorvek_rom: %d calls with a %d-range map, %.1f ns per call (checksum %08X)\n", calls, count, ns, sink);
  return 0;
}

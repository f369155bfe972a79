// Throughput of the tile conversions (MB/s of indexed output) and the cost of one
// refresh of the interrupt dispatch that spends its whole upload budget.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "cartridge/rom.h"
#include "host/game_memory.h"
#include "host/interrupts.h"
#include "video/asset_hooks.h"
#include "video/convert.h"
#include "game/platform.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

volatile uint8_t g_sink;

void bench_tiles(const char* name, void (*convert)(const uint8_t*, size_t, uint8_t*), size_t bytes_per_tile,
                 double budget) {
  const size_t tiles = 4096;   // 256 KiB of output a pass, as a large block the capture converts
  std::vector<uint8_t> source(tiles * bytes_per_tile), out(tiles * 64);
  std::mt19937 rng(7);
  for (uint8_t& b : source) b = uint8_t(rng());
  size_t passes = 0;
  Clock::time_point start = Clock::now();
  double elapsed = 0;
  do {
    convert(source.data(), tiles, out.data());
    g_sink = out[passes % out.size()];
    passes++;
    elapsed = seconds_since(start);
  } while (elapsed < budget);
  double mb = double(passes) * double(out.size()) / 1e6;
  std::printf("%-12s %9.1f MB/s of indexed pixels\n", name, mb / elapsed);
}

// The general handler's plain refresh with both shadows and the queue holding more
// than the budget: the colour and sprite uploads, then 2,816 bytes of queued tiles.
void fill_refresh() {
  ram_wr16(0x0026, 0x0007);   // both shadows; the pads are not read
  ram_wr16(0x0028, 0);
  ram_wr16(0x002A, 0);
  for (uint16_t i = 0; i < 8; i++) vram_queue_push(512, uint16_t(0x4000 + 256 * i), uint16_t(512 * i), 0x7F);
}

void bench_dispatch(double budget) {
  interrupt_vectors_init();
  size_t refreshes = 0;
  Clock::time_point start = Clock::now();
  double elapsed = 0;
  do {
    for (int i = 0; i < 256; i++) {
      fill_refresh();
      run_nmi_dispatch();
    }
    refreshes += 256;
    elapsed = seconds_since(start);
  } while (elapsed < budget);
  std::printf("%-12s %9.3f us a refresh (%zu uploads noted)\n", "dispatch", elapsed * 1e6 / double(refreshes),
              size_t(asset_hooks_count(k_note_upload_at)) / refreshes);
}

}  // namespace

int main(int argc, char** argv) {
  double budget = argc > 1 ? std::atof(argv[1]) : 1.0;
  if (budget <= 0) budget = 1.0;
  static std::vector<uint8_t> image(k_rom_size, 0);
  g_rom = image.data();
  std::memset(g_ram, 0, k_ram_size);
  bench_tiles("2bpp", convert_tiles_2bpp, 16, budget);
  bench_tiles("4bpp", convert_tiles_4bpp, 32, budget);
  bench_tiles("8bpp", convert_tiles_8bpp, 64, budget);
  bench_tiles("4bpp packed", convert_tiles_4bpp_packed, 32, budget);
  asset_hooks_log(false);
  bench_dispatch(budget);
  return 0;
}

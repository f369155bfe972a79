// The one-player race's refresh work (nmi_race_full) against its 0.05 ms a refresh, on
// one core. Game memory is prepared as a race in full swing: a frame handed over every
// second refresh with its queued block and strip, a roadside object's drawing waiting
// in the upload slots each frame, five raster bands, the clock running and the HUD
// asking to be drawn. Every upload goes through the real capture calls.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cartridge/rom.h"
#include "game/coproc_ram.h"
#include "game/hud_ram.h"
#include "game/race_frame.h"
#include "game/race_frame_ram.h"
#include "game/track_ram.h"
#include "host/game_memory.h"

using namespace race_frame_ram;

namespace {

constexpr double k_budget_ms = 0.05;

std::vector<uint8_t> load_image(const char* path) {
  std::vector<uint8_t> image(k_rom_size, 0);
  FILE* f = std::fopen(path, "rb");
  if (!f || std::fread(image.data(), 1, image.size(), f) != image.size()) {
    std::fprintf(stderr, "bench_race_nmi: cannot read the cartridge %s\n", path);
    std::exit(1);
  }
  std::fclose(f);
  return image;
}

void prepare() {
  std::memset(g_ram, 0, k_ram_size);
  player1.flags() = k_race_started;
  player1.car_colours() = k_car_colours_own;
  flame_frame_drawn = 0x8000;
  hud_ram::track_select_number = hud_ram::k_no_track_select;
  track_ram::laps = 3;
  coproc_ram::window_table = coproc_ram::window_table_a;
  clock_counter = 3;
  // Five bands down the screen.
  const uint8_t lines[] = {40, 70, 100, 140, 190, 0};
  for (uint32_t i = 0; i < sizeof lines; i++) {
    ram_wr8(merged_lines + 52 + i, lines[i]);
    ram_wr8(merged_masks + 52 + i, 0x0E);
    ram_wr8(merged_lines + 2 + i, lines[i]);
    ram_wr8(merged_masks + 2 + i, 0x0E);
  }
}

// The race's side of a frame: its tables handed over, an object drawing queued.
void hand_over(int frame) {
  using namespace track_ram;
  band_start = coproc_ram::buffer_parity != 0 ? 52 : 2;
  uint16_t slot = next_slot;
  ram_wr16(k_slot_size + slot, 512);
  ram_wr16(k_slot_source + slot, 0x1000);
  ram_wr16(k_slot_vram + slot, uint16_t(0x2000 + 256 * (frame % 8)));
  ram_wr16(k_slot_bank + slot, 0x7F);
  ram_wr16(k_slot_colour_at + slot, 0x45F0);
  ram_wr16(k_slot_colour + slot, 0x0010);
  next_slot = uint16_t((slot + 2) & 0xFE);
  race_frame_flags = uint16_t(race_frame_flags | k_frame_waits | k_hud_redraw);
}

}  // namespace

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : ZORVEK_TEST_CARTRIDGE;
  int refreshes = argc > 2 ? std::atoi(argv[2]) : 200000;
  if (refreshes <= 0) refreshes = 1;
  static std::vector<uint8_t> image = load_image(path);
  g_rom = image.data();
  g_rom_release = k_release_usa;
  prepare();

  auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < refreshes; r++) {
    if (r % 2 == 0) hand_over(r / 2);
    nmi_race_full();
  }
  auto end = std::chrono::steady_clock::now();
  double ms = std::chrono::duration<double, std::milli>(end - start).count() / refreshes;
  std::printf("%d refreshes: %.5f ms a refresh (budget %.2f ms): %s\n", refreshes, ms, k_budget_ms,
              ms <= k_budget_ms ? "within" : "OVER");
  return ms <= k_budget_ms ? 0 : 1;
}

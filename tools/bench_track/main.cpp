// The track's share of a race frame, on one core: the segment step, three rows of the
// road ring, the road shift and three roadside objects spawned into their upload slots,
// within 0.5% of a 16.6 ms refresh. Runs on the test cartridge's track 0 (bend, hill,
// fork, shifting segment), its object stream made to hold an object on every row.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "cartridge/rom.h"
#include "game/track.h"
#include "game/track_measured.h"
#include "game/track_ram.h"
#include "host/game_memory.h"

using namespace track_ram;

namespace {

constexpr double k_refresh_ms = 16.6;
constexpr double k_share = 0.5;
constexpr uint16_t k_dp = 0x0100;
constexpr int k_rows_a_frame = 3;

std::vector<uint8_t> load_image(const char* path) {
  std::vector<uint8_t> image(k_rom_size, 0);
  FILE* f = std::fopen(path, "rb");
  if (!f || std::fread(image.data(), 1, image.size(), f) != image.size()) {
    std::fprintf(stderr, "bench_track: cannot read the cartridge %s\n", path);
    std::exit(1);
  }
  std::fclose(f);
  return image;
}

void start_race() {
  race_track = 0;
  track_settings_load();
  track_backdrop_load(k_dp);
  track_setup_load();
  track_rows_build();
  // An object on every row, each one the tree the track caches: 511 entries and the end.
  for (uint32_t e = 0; e < 511; e++) {
    uint32_t at = k_stream + 5 * e;
    ram_wr16(at, uint16_t(e));
    ram_wr8(at + 2, uint8_t(0x20 + e % 32));
    ram_wr16(at + 3, 6);
  }
  ram_wr16(k_stream + 5 * 511, 0x7FFF);
  player1.expanded_row() = uint16_t(-32);
  fork_end = k_no_fork_end;
  surface_base = 0x2007;
  road_rows_build();
}

}  // namespace

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : ZORVEK_TEST_CARTRIDGE;
  int frames = argc > 2 ? std::atoi(argv[2]) : 200000;
  if (frames <= 0) frames = 1;
  static std::vector<uint8_t> image = load_image(path);
  // Track 0's stream count: the whole room, so the list above is walked to its end.
  image[rom_bus_offset(track_measured::k_track_stream + 2)] = 0xFF;
  image[rom_bus_offset(track_measured::k_track_stream + 3)] = 0x09;
  g_rom = image.data();
  g_rom_release = k_release_usa;
  start_race();

  unsigned spawned = 0;
  auto start = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; f++) {
    uint16_t slot = next_slot;
    player1.distance() = uint32_t(player1.distance()) + k_rows_a_frame * 256;
    refreshes_last_frame = 2;
    player_segment_step();
    road_rows_build();
    road_shift_frame();
    oldest_slot = next_slot;   // the refresh work has sent the earlier slots
    spawned += uint16_t((next_slot - slot) & 0xFF) / 2;
  }
  auto end = std::chrono::steady_clock::now();
  double ms = std::chrono::duration<double, std::milli>(end - start).count() / frames;
  double percent = 100.0 * ms / k_refresh_ms;
  std::printf("%d frames, %.2f objects a frame: %.4f ms a frame, %.3f%% of a refresh (budget %.1f%%): %s\n", frames,
              double(spawned) / frames, ms, percent, k_share, percent <= k_share ? "within" : "OVER");
  return 0;
}

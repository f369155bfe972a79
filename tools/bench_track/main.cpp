// The track's share of a race frame, on one core: the segment step, three rows of the
// road ring, the road shift and three roadside objects spawned into their upload slots,
// within 0.5% of a 16.6 ms refresh. Runs on the test cartridge's track 0 (bend, hill,
// fork, shifting segment), its object stream made to hold an object on every row.
// Then the cars' share: the twenty cars' step and the player's object walk over three
// rows (track 0's objects), within 0.5% as well. Last the player's own frame at three
// refreshes a frame (the set-up with the steering aid, the car's frame and its step
// along the track with the object walk), within 0.2%.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cartridge/rom.h"
#include "game/objects.h"
#include "game/objects_ram.h"
#include "game/player.h"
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
constexpr double k_player_share = 0.2;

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

// Twenty cars behind the line, each following the one ahead, at their cruising speeds.
std::vector<uint8_t> rows_copy;
void start_cars() {
  track_rows_build();
  rows_copy.assign(g_ram + k_rows, g_ram + k_rows + 4u * track_length);
  objects_ram::countdown = 0;
  for (uint16_t i = 0; i < 20; i++) {
    CarEntry e = car_entry(i);
    e.distance() = uint32_t(track_length - 1 - i) << 8;
    e.lateral() = uint32_t(uint16_t(int16_t(i * 30 - 300))) << 16;
    e.lateral_speed() = uint16_t(int16_t((i % 2 ? 1 : -1) * (0x40 + 0x10 * i)));
    e.followed() = uint16_t(((i + 19) % 20) * k_car_entry_bytes);
    e.cruise() = uint16_t(0x280 + 8 * i);
    e.accel() = 0x2000;
    e.speed_long() = uint32_t(e.cruise()) << 16;
    e.handler() = 0;
    e.branch_end() = objects_ram::k_no_branch_end;
    e.segment_at() = segment_list;
  }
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

  start_cars();
  unsigned objects = 0;
  start = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; f++) {
    for (uint16_t c = 0; c < 20; c++) {
      cars_handler(uint16_t(c * k_car_entry_bytes));
      CarEntry e = car_entry(c);
      if (int16_t(e.row()) >= int16_t(track_length)) {
        e.row() = uint16_t(e.row() - track_length);
        e.segment_at() = segment_list;
        e.flags() = uint8_t(e.flags() & ~k_car_following);
      }
    }
    // The player's walk: three rows a frame, the objects put back as they are taken.
    uint16_t first = uint16_t((f * k_rows_a_frame) % track_length);
    for (int r = 0; r < k_rows_a_frame; r++) {
      uint16_t row = uint16_t((first + r) % track_length);
      objects_ram::object_row = uint16_t(4 * row);
      uint8_t kind = ram_rd8(k_rows + 4 * row + 1);
      if (ram_rd16(k_rows + 4 * row) != 0) {
        track_object_run(player1.base, kind);
        objects++;
      }
    }
    if (f % 64 == 0) std::memcpy(g_ram + k_rows, rows_copy.data(), rows_copy.size());
  }
  end = std::chrono::steady_clock::now();
  ms = std::chrono::duration<double, std::milli>(end - start).count() / frames;
  percent = 100.0 * ms / k_refresh_ms;
  std::printf("%d frames, 20 cars and %.2f objects a frame: %.4f ms a frame, %.3f%% of a refresh (budget %.1f%%): %s\n",
              frames, double(objects) / frames, ms, percent, k_share, percent <= k_share ? "within" : "OVER");

  // The player's car from the line, the aid at the wheel, many laps to go.
  std::memcpy(g_ram + k_rows, rows_copy.data(), rows_copy.size());
  PlayerRecord r = player1;
  r.distance() = 0;
  r.lateral() = 0;
  r.fuel() = objects_ram::k_fuel_full;
  r.laps_done() = 0;
  r.target_car() = 0xFFFF;
  laps = 0xFFFF;
  game_mode = 0;
  unsigned shifts = 0;
  uint16_t gear = r.gear();
  start = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; f++) {
    refreshes_last_frame = 3;
    player_frame_setup();
    player_car_frame(r.base);
    car_track_step(r.base);
    // The ring's own wrap at the line, as the race's road step does it.
    if (int16_t(r.row()) >= int16_t(track_length)) r.row() = uint16_t(r.row() - track_length);
    if (r.gear() != gear) shifts++;
    gear = r.gear();
    if (f % 64 == 0) std::memcpy(g_ram + k_rows, rows_copy.data(), rows_copy.size());
  }
  end = std::chrono::steady_clock::now();
  ms = std::chrono::duration<double, std::milli>(end - start).count() / frames;
  percent = 100.0 * ms / k_refresh_ms;
  std::printf("%d frames of the player's car, %u laps and %u gear changes: %.4f ms a frame, %.3f%% of a refresh "
              "(budget %.1f%%): %s\n",
              frames, unsigned(r.laps_done()), shifts, ms, percent, k_player_share,
              percent <= k_player_share ? "within" : "OVER");
  return 0;
}

// The race's sprite walk on one core: the minimap dots, the player's car, twenty cars in
// the 28 projected rows ahead and a roadside object (a shadowed tree) on every row, the
// target marker and the high table, against its budget of 0.1 ms a frame. Runs on the
// test cartridge's track 0, its road projected once.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "cartridge/rom.h"
#include "game/coproc.h"
#include "game/race_sprites.h"
#include "game/race_sprites_measured.h"
#include "game/race_sprites_ram.h"
#include "game/track.h"
#include "game/track_ram.h"
#include "host/game_memory.h"

using namespace track_ram;

namespace {

constexpr double k_budget_ms = 0.1;
constexpr uint16_t k_dp = 0x0100;
constexpr uint8_t k_tree = 6;
constexpr uint16_t k_short_list = 0xF000;   // bank $7F, above anything the race unpacks

std::vector<uint8_t> s_image;
void image_word(uint32_t at, uint16_t w) {
  s_image[at] = uint8_t(w);
  s_image[at + 1] = uint8_t(w >> 8);
}

std::vector<uint8_t> load_image(const char* path) {
  std::vector<uint8_t> image(k_rom_size, 0);
  FILE* f = std::fopen(path, "rb");
  if (!f || std::fread(image.data(), 1, image.size(), f) != image.size()) {
    std::fprintf(stderr, "bench_race_sprites: cannot read the cartridge %s\n", path);
    std::exit(1);
  }
  std::fclose(f);
  return image;
}

void start_race() {
  race_track = 0;
  track_settings_load();
  track_tiles_load(k_dp);
  track_segments_load(k_dp);
  track_backdrop_load(k_dp);
  track_block_triple(k_dp);
  track_palettes_load(k_dp);
  track_map_load(k_dp);
  track_setup_load();
  track_rows_build();
  track_objects_stream();
  // A tree on every row, left and right in turn.
  for (uint32_t r = 0; r < track_length; r++) {
    const uint8_t row[4] = {uint8_t(r % 2 ? 8 : -8), k_tree, 0, uint8_t(r)};
    for (uint32_t i = 0; i < 4; i++) ram_wr8(k_rows + 4 * r + i, row[i]);
  }
  // The tree drawn as one large part, so every row's object finds room in the table.
  uint16_t v0 = rom_word(race_sprites_measured::k_object_descriptors + 2 * k_tree);
  uint16_t key = bus_rd16(race_sprites_measured::k_bank_86 | v0);
  uint16_t set = ram_rd16(k_cache + key);
  const uint16_t list[5] = {0x2001, uint16_t(-16), uint16_t(-8), 0, 0};
  for (uint32_t i = 0; i < 5; i++) ram_wr16(k_ram_bank_7f + k_short_list + 2 * i, list[i]);
  // Its shadow shares the tree's drawing.
  for (uint16_t d : {v0, race_sprites_measured::k_shadow_descriptor})
    image_word(rom_bus_offset(race_sprites_measured::k_bank_86 | uint16_t(d + 14)), uint16_t(k_short_list - set));
  player1.expanded_row() = uint16_t(-32);
  fork_end = k_no_fork_end;
  surface_base = 0x2007;
  left_limit = uint16_t(-200);
  right_limit = 200;
  coproc_round_set(0x8000, 0x8000);
  player1.distance() = 200u << 8;
  road_rows_build();
  race_road_frame();
  road_rows_stream();
}

// Twenty cars, one on each of the far rows ahead.
void start_cars() {
  std::vector<std::pair<uint32_t, uint16_t>> order;
  for (uint16_t k = 0; k < 20; k++) {
    CarEntry e = car_entry(k);
    e.distance() = k == 0 ? uint32_t(player1.distance()) : (uint32_t(207 + k) << 8 | uint32_t(k * 11));
    e.attribute() = uint16_t(0x0200 * (1 + k % 5));
    e.lateral_word() = uint16_t(int16_t(k * 20 - 200));
    order.push_back({uint32_t(e.distance()) << 5 | k, uint16_t(k * k_car_entry_bytes)});
  }
  std::sort(order.begin(), order.end());
  for (uint32_t p = 0; p < 20; p++) ram_wr16(race_sprites_ram::k_order_list + 2 * p, order[p].second);
}

}  // namespace

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : ZORVEK_TEST_CARTRIDGE;
  int frames = argc > 2 ? std::atoi(argv[2]) : 100000;
  if (frames <= 0) frames = 1;
  s_image = load_image(path);
  g_rom = s_image.data();
  g_rom_release = k_release_usa;
  start_race();
  start_cars();

  using namespace race_sprites_ram;
  unsigned sprites = 0;
  auto start = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; f++) {
    buffer_offset = uint16_t(f & 1 ? 544 : 0);
    fill_start = buffer_offset;
    player1.target_car() = 0xFFFF;
    object_sprites_stream();
    target_marker_track();
    oam_high_load();
    sprites += uint16_t(fill_start - buffer_offset) / 4;
  }
  auto end = std::chrono::steady_clock::now();
  double ms = std::chrono::duration<double, std::milli>(end - start).count() / frames;
  std::printf("rows walked %u of %u\n", unsigned(slot) / 2, unsigned(projected_rows_x2) / 2);
  std::printf("%d frames, %.1f sprites a frame: %.4f ms a walk (budget %.1f ms): %s\n", frames,
              double(sprites) / frames, ms, k_budget_ms, ms <= k_budget_ms ? "within" : "OVER");
  return 0;
}

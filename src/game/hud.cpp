// The one-player race's HUD: the game frame turns the race state into tile words
// (race_hud_digits), the refresh work writes them into the HUD's map a run at a time
// (race_hud_draw), announcing each run to the renderer. The HUD's set-up at the load
// sends the font, the map, the markers, a first drawing and the progress strips.
#include "game/hud.h"

#include <algorithm>

#include "cartridge/rom.h"
#include "game/hud_ram.h"
#include "game/platform.h"
#include "game/race_hud_measured.h"
#include "game/track.h"
#include "game/track_ram.h"

using namespace hud_ram;
using namespace race_hud_measured;

namespace {

constexpr uint32_t k_hud_font = 0x8F85F5;
constexpr uint32_t k_hud_map = 0x878B3D;
constexpr uint8_t k_bank_7f = 0x7F;
constexpr uint32_t k_bus_7e = 0x7E0000;
constexpr uint32_t k_bus_7f = 0x7F0000;

// Speed words to the shown units: the high word of (|speed| x 8) x factor.
constexpr uint32_t k_kph_factor = 19771;
constexpr uint32_t k_mph_factor = 0x3000;
constexpr uint32_t k_big_number_max = 9999;

constexpr uint16_t at(const RamWord& w) { return uint16_t(w.index); }

uint16_t digit_word(uint32_t table, uint32_t digit) { return rom_word(table + 2 * std::min<uint32_t>(digit, 9)); }

// A packed decimal byte's digits, a digit above 9 shown as 9.
uint32_t tens_of(uint8_t bcd) { return bcd >> 4; }
uint32_t units_of(uint8_t bcd) { return bcd & 15u; }

struct Run {
  uint16_t vram;
  uint16_t step;
  void word(uint16_t value) {
    video_write_vram_word(vram, value);
    vram = uint16_t(vram + step);
  }
};

Run run_begin(int number) {
  for (const HudRun& r : k_hud_runs)
    if (r.run == number) {
      video_note_hud_run(r.run, r.vram);
      return Run{r.vram, r.step};
    }
  port_fatalf("race: a HUD run not measured (0x%X)", unsigned(number));
}

void words_from(int number, uint32_t at, int count) {
  Run run = run_begin(number);
  for (int i = 0; i < count; i++) run.word(ram_rd16(at + 2 * uint32_t(i)));
}

// Energy in half cells: full cells, a half cell, then empty cells up to seven.
void draw_energy() {
  Run run = run_begin(2);
  uint32_t halves = energy_halves;
  uint32_t full = std::min<uint32_t>(halves / 2, k_energy_cells);
  bool half = (halves & 1) && full < k_energy_cells;
  for (uint32_t cell = 0; cell < k_energy_cells; cell++) {
    uint32_t table = cell < full ? k_energy_full : (cell == full && half) ? k_energy_half : k_energy_empty;
    run.word(rom_word(table + 2 * cell));
  }
}

void draw_clock() {
  Run run = run_begin(5);
  uint32_t minutes = std::min<uint32_t>(clock_minutes, 99);
  run.word(digit_word(k_digit_tens, minutes / 10));
  run.word(digit_word(k_digit_units, minutes % 10));
  run.word(digit_word(k_digit_tens, tens_of(clock_seconds)));
  run.word(digit_word(k_digit_units, units_of(clock_seconds)));
  run.word(digit_word(k_digit_tens, tens_of(clock_hundredths)));
  run.word(digit_word(k_digit_units, units_of(clock_hundredths)));
}

// The lap being driven: one more than the laps completed, at most the race's laps.
void draw_lap() {
  Run run = run_begin(9);
  int32_t done = std::max<int32_t>(int16_t(uint16_t(car_entry(0).lap())), 0);
  uint32_t lap = std::min<uint32_t>(uint32_t(done) + 1, track_ram::laps);
  run.word(digit_word(k_digit_units, lap));
}

// The gauge: an item's own gauge, its cell and four empty ones; or the selected item's
// count as five cells of two units each.
void draw_gauge() {
  uint16_t empty = rom_word(k_gauge_empty);
  bool own = int16_t(uint16_t(gauge_word)) < 0;
  uint32_t selector = own ? std::min<uint32_t>(gauge_count & 0x7F, k_gauge_selectors - 1) : 0;
  Run item = run_begin(14);
  item.word(own ? rom_word(k_gauge_alt_upper + 2 * selector) : empty);
  Run cells = run_begin(15);
  if (own) {
    cells.word(rom_word(k_gauge_alt_lower + 2 * selector));
    for (int i = 1; i < k_gauge_cells; i++) cells.word(empty);
    return;
  }
  int count = gauge_count;
  for (int i = 0; i < k_gauge_cells; i++) {
    int units = count - 2 * i;
    cells.word(rom_word(units >= 2 ? k_gauge_full : units == 1 ? k_gauge_half : k_gauge_empty));
  }
}

// The course map's dot of player 1: the clean strip back where it was, the dot where the
// car is now.
void map_dot_move() {
  track_map_block_restore(track_map_dot_position());
  track_map_dot_put(player1.row(), track_ram::fork_word);
  track_map_dot_draw(track_map_dot_position());
}

}  // namespace

void hud_digit(uint16_t value, uint16_t tile_a, uint16_t tile_b) {
  uint16_t digit = std::min<uint16_t>(value, 9);
  ram_wr16(tile_a, uint16_t(k_big_digit_upper + digit));
  ram_wr16(tile_b, uint16_t(k_big_digit_lower + digit));
}

void race_hud_digits() {
  // The large number: the speed in the player's units, or the track select's track.
  uint32_t number;
  if (int16_t(uint16_t(track_select_number)) >= 0) {
    number = uint32_t(track_select_number) + 1;
  } else {
    int32_t speed = int16_t(uint16_t(player1_speed));
    uint64_t magnitude = uint64_t(speed < 0 ? -speed : speed) * 8;
    uint64_t factor = speed_in_kph != 0 ? k_kph_factor : k_mph_factor;
    number = uint32_t(std::min<uint64_t>((magnitude * factor) >> 16, k_big_number_max));
  }
  number = std::min<uint32_t>(number, k_big_number_max);
  const uint16_t big[8] = {at(big_thousands_upper), at(big_thousands_lower), at(big_hundreds_upper),
                           at(big_hundreds_lower),  at(big_tens_upper),      at(big_tens_lower),
                           at(big_units_upper),     at(big_units_lower)};
  for (uint16_t w : big) ram_wr16(w, k_hud_blank);
  // Leading zeros stay blank; once a digit is shown every digit after it is.
  bool shown = false;
  const uint32_t k_places[3] = {1000, 100, 10};
  for (int i = 0; i < 3; i++) {
    uint32_t digit = number / k_places[i] % 10;
    if (shown || digit != 0) {
      hud_digit(uint16_t(digit), big[2 * i], big[2 * i + 1]);
      shown = true;
    }
  }
  hud_digit(uint16_t(number % 10), big[6], big[7]);

  uint32_t place = std::min<uint32_t>(player1_place, 99);
  place_tens = digit_word(k_digit_tens, place / 10);
  place_units = digit_word(k_digit_units, place % 10);
  map_dot_move();
  race_frame_flags = uint16_t(race_frame_flags | k_hud_redraw);
}

void hud_markers_at(uint16_t vram) {
  video_note_hud_run(k_hud_markers_run, vram);
  for (int i = 0; i < 4; i++)
    video_write_vram_word(uint16_t(vram + (i & 1) + (i >> 1) * k_hud_marker_lower), k_hud_marker_cells[i]);
}

void race_hud_draw() {
  Run corner = run_begin(1);
  corner.word(track_select_number);
  draw_energy();
  Run upper = run_begin(3);
  for (uint16_t w : {at(big_thousands_upper), at(big_hundreds_upper), at(big_tens_upper), at(big_units_upper)})
    upper.word(ram_rd16(w));
  Run lower = run_begin(4);
  for (uint16_t w : {at(big_thousands_lower), at(big_hundreds_lower), at(big_tens_lower), at(big_units_lower)})
    lower.word(ram_rd16(w));
  draw_clock();
  Run place = run_begin(8);
  place.word(place_tens);
  place.word(place_units);
  draw_lap();
  words_from(10, k_column_words, 5);
  words_from(11, k_marker_drawing, 8);
  words_from(12, k_corner_words, 2);
  words_from(13, k_corner_words + 4, 2);
  draw_gauge();
  hud_markers_at(k_hud_markers_vram);
}

void race_hud_setup(uint16_t dp) {
  uint32_t font = zorvek_rom(k_hud_font);
  decompress_to_vram(dp, uint8_t(font >> 16), uint16_t(font), k_hud_font_vram);

  // The map, with the race's lap count written into its top row.
  uint32_t map = zorvek_rom(k_hud_map);
  video_note_source(map, k_hud_map_vram);
  decompress(dp, map >> 16, uint16_t(map), k_bank_7f, 0, nullptr);
  uint32_t laps = track_ram::laps;
  ram_wr16(k_unpack_buffer + k_hud_lap_digits_at, digit_word(k_digit_tens, laps / 10));
  ram_wr16(k_unpack_buffer + k_hud_lap_digits_at + 2, digit_word(k_digit_units, laps % 10));
  video_upload_vram(k_hud_map_vram, k_bus_7f, k_hud_map_bytes);

  // The markers' drawings: tile 348's for run 11 to send, tile 349's sent now.
  for (uint32_t i = 0; i < 8; i++) ram_wr16(k_marker_drawing + 2 * i, rom_word(k_hud_marker_drawings + 2 * i));
  uint32_t drawing_349 = zorvek_rom(k_hud_marker_drawings + k_hud_marker_drawing_bytes);
  video_upload_vram(k_hud_marker_349_vram, drawing_349, k_hud_marker_drawing_bytes);

  race_hud_digits();
  race_frame_flags = uint16_t(race_frame_flags & ~k_hud_redraw);
  race_hud_draw();

  video_upload_vram(k_strip_vram, k_bus_7e | track_ram::k_strip1, k_strip_bytes);
  video_upload_vram(k_strip2_vram, k_bus_7e | track_ram::k_strip2, k_strip_bytes);
}

// The standings of a system, the results screen that shows them as a text table over
// the scattered star field, and the ticker: the two-task screen after a championship
// race that plays each player's outcome and bonus awards.
#include "game/results.h"

#include <cstring>
#include <initializer_list>

#include "cartridge/rom.h"
#include "game/champ.h"
#include "game/frame.h"
#include "game/interrupts.h"
#include "game/menus.h"
#include "game/menus_measured.h"
#include "game/menus_ram.h"
#include "game/nmi_ram.h"
#include "game/platform.h"
#include "game/results_measured.h"
#include "game/results_ram.h"
#include "game/sprites_shadow.h"
#include "game/stars.h"
#include "game/text.h"
#include "game/text_ram.h"
#include "game/title.h"
#include "game/title_measured.h"
#include "game/title_ram.h"

using namespace results_ram;
using namespace results_measured;

namespace {

constexpr uint16_t k_dp = 0x0100;
constexpr uint16_t k_sub_results = 0xFC14;   // the results screen's part of the general handler
constexpr uint32_t k_unpacked = 0x7F0000;
constexpr uint8_t k_bank_7f = 0x7F;

uint8_t bank_of(uint32_t address) { return uint8_t(address >> 16); }
uint16_t offset_of(uint32_t address) { return uint16_t(address); }

void unpack_to_vram(uint32_t block, uint16_t vram) {
  uint32_t at = zorvek_rom(block);
  decompress_to_vram(k_dp, bank_of(at), offset_of(at), vram);
}

void fades_clear() {
  screen_fade.step() = 0;
  screen_fade.target() = 0;
  screen_fade.brightness() = 0;
}

bool fully_lit() {
  return screen_fade.brightness() == title_measured::k_fade_full && screen_fade.step() == 0;
}

// ---- the results text, a byte at a time ----

// The last byte of the text's room is kept for the end mark: a text that would not fit
// loses its tail rather than running into the taken marks above it.
constexpr uint16_t k_text_room = uint16_t(k_text_end - k_text - 1);

void text_byte_put(uint8_t b) {
  if (text_write >= k_text_room) return;
  g_ram[k_text + text_write] = b;
  text_write = uint16_t(text_write + 1);
  text_line_column = b == k_line_end ? 0 : uint16_t(text_line_column + 1);
}

// A cartridge text copied up to its end byte, which must come within its room.
void text_string_within(uint32_t text, uint8_t end, uint32_t room) {
  uint32_t at = zorvek_rom(text);
  for (uint32_t k = 0; k < room; k++) {
    uint8_t b = rom_byte(at + k);
    if (b == end) return;
    text_byte_put(b);
  }
  port_fatalf("$%06X: a results text without its end byte within %u bytes", unsigned(text), unsigned(room));
}

void text_name_put(uint32_t car) {
  for (uint32_t k = 0; k < k_name_chars; k++) {
    uint8_t c = g_ram[name_slot(car) + k];
    if (c == 0) return;
    text_byte_put(c);
  }
}

uint32_t name_length(uint32_t car) {
  uint32_t n = 0;
  while (n < k_name_chars && g_ram[name_slot(car) + n] != 0) n++;
  return n;
}

// Cars 0-3 of a VS series: the most points, the lower number on a tie.
uint32_t series_leader() {
  uint32_t best = 0;
  for (uint32_t car = 1; car < k_series_cars; car++)
    if (car_points(car) > car_points(best)) best = car;
  return best;
}

void name_copy(uint32_t car, uint32_t from, uint32_t chars, bool from_cartridge) {
  for (uint32_t k = 0; k < chars; k++) {
    uint8_t c = from_cartridge ? rom_byte(from + k) : g_ram[from + k];
    if (c == 0) return;
    g_ram[name_slot(car) + k] = c;
  }
}

// ---- the results screen ----

void colour_bands_build() {
  uint32_t at = k_standings;
  g_ram[at++] = k_band_first_lines;
  g_ram[at++] = k_band_planes;
  for (uint8_t k = 1; k < k_band_count; k++) {
    g_ram[at++] = k_band_lines;
    g_ram[at++] = uint8_t(k_band_planes | k);
  }
  g_ram[at] = 0;
  static_assert(0x0D00 + 2 * k_band_count == k_band_table_end);
}

void results_colours_load() {
  for (const ColourBlock& b : k_results_colours) {
    uint32_t at = zorvek_rom(b.address);
    upload_cgram_now(uint8_t(b.first), bank_of(at), offset_of(at), b.bytes);
  }
}

void sprites_hide_all() {
  for (uint32_t slot = 0; slot < text_ram::k_object_count; slot++) {
    g_ram[text_ram::k_oam_low + 4 * slot] = 0;
    g_ram[text_ram::k_oam_low + 4 * slot + 1] = text_ram::k_hidden;
  }
  std::memset(g_ram + text_ram::k_oam_high, 0, text_ram::k_oam_high_bytes);
}

// ---- the ticker ----

Fade half_fade(uint32_t ctx) { return Fade{ctx + 0x96}; }

uint16_t ticker_text_checked(uint16_t text) {
  // The tables hold the loaded cartridge's own addresses: no release map applies.
  uint32_t at = k_ticker_text_bank | text;
  for (uint32_t k = 0; k < k_ticker_text_room; k++)
    if (rom_byte(at + k) == 0) return text;
  port_fatalf("$81:%04X: a ticker text without its end within %u bytes", text, unsigned(k_ticker_text_room));
}

}  // namespace

// ---- the standings -----------------------------------------------------------------

uint16_t slot_kind_max() {
  uint16_t best = 0;
  for (uint32_t car = 0; car < k_car_count; car++)
    if (car_points(car) > best) best = car_points(car);
  return best;
}

// Points are unsigned and the value sought only ever falls, so each value is scanned
// once: a car of $FFFF points is listed first, and the walk ends after the value 0.
bool slot_take_best(uint16_t* out) {
  for (;;) {
    for (uint32_t car = 0; 2 * car < scan_bytes && car < k_car_count; car++) {
      if (car_taken(car) == 0 && car_points(car) == points_sought) {
        car_taken(car) = 1;
        *out = uint16_t(car);
        return true;
      }
    }
    if (points_sought == 0) return false;
    points_sought = uint16_t(points_sought - 1);
  }
}

void slot_order_fill() {
  for (uint32_t car = 0; car < k_car_count; car++) car_taken(car) = 0;
  scan_bytes = uint16_t(2 * k_car_count);
  points_sought = slot_kind_max();
  for (uint32_t k = 0; k < k_car_count; k++) {
    uint16_t car = 0;
    if (!slot_take_best(&car)) port_fatal("the standings ran out of cars before all 20 were listed");
    ram_wr16(k_standings + 2 * k, car);
  }
}

// ---- the results text --------------------------------------------------------------

void byte_buffer_string(uint32_t text, uint8_t end) {
  uint32_t room = text == k_closing_text ? k_closing_room : text == k_leader_above ? k_leader_above_room
                                                                                     : k_leader_below_room;
  text_string_within(text, end, room);
}

void byte_buffer_decimal(uint16_t value) {
  bool started = false;
  for (uint32_t k = 0; k < k_power_count; k++) {
    uint16_t power = rom_word(zorvek_rom(k_powers) + 2 * k);
    if (power == 0) port_fatal("$8A:9D83: a power of ten of 0");
    unsigned digit = 0;
    while (value >= power) {
      // 1 where 10,000 should be would give a digit past 9.
      if (++digit > 9) port_fatal("$8A:9D83: the powers of ten are not 10000 down to 1");
      value = uint16_t(value - power);
    }
    if (digit == 0 && !started && k + 1 < k_power_count) continue;
    started = true;
    text_byte_put(uint8_t('0' + digit));
  }
}

void text_line_put(uint8_t b) { text_byte_put(b); }
void text_line_push() { text_byte_put(k_line_end); }

void text_line_centered(uint32_t car) {
  uint32_t blanks = (k_line_columns - name_length(car)) / 2;
  for (uint32_t k = 0; k < blanks; k++) text_line_put(' ');
  text_name_put(car);
}

// The players' names come from their blocks, the computer drivers' from the cartridge;
// a name ends at its zero or at the most characters its slot takes.
void text_lines_copy() {
  name_copy(0, champ1.name(), k_player_name_chars, false);
  name_copy(1, champ2.name(), k_player_name_chars, false);
  for (uint32_t car = k_first_driver; car < k_car_count; car++)
    name_copy(car, zorvek_rom(k_driver_names + k_driver_name_bytes * (car - k_first_driver)), k_name_chars, true);
}

void results_text() {
  std::memset(g_ram + k_names, 0, k_name_bytes * k_car_count);
  for (uint32_t car = 0; car < k_car_count; car++) car_taken(car) = 0;
  text_lines_copy();
  text_write = 0;
  text_line_column = 0;
  for (uint32_t k = 0; k < k_car_count; k++) {
    uint16_t car = ram_rd16(k_standings + 2 * k);
    if (car >= k_car_count) port_fatalf("the standings name car %u, past the 20", car);
    uint16_t rank = uint16_t(k + 1);
    if (rank < 10) text_line_put(' ');
    byte_buffer_decimal(rank);
    text_line_put(' ');
    text_name_put(car);
    while (text_line_column < k_points_column) text_line_put(' ');
    for (uint32_t b = 0; b < k_points_gap; b++) text_line_put(' ');
    byte_buffer_decimal(car_points(car));
    text_line_push();
  }
  if (results_kind_word & 0x8000) {
    text_line_push();
    text_line_push();
    byte_buffer_string(k_leader_above, 0);
    text_line_push();
    text_line_push();
    text_line_centered(series_leader());
    text_line_push();
    text_line_push();
    byte_buffer_string(k_leader_below, 0);
  }
  byte_buffer_string(k_closing_text, k_text_stop);
  g_ram[k_text + text_write] = k_text_stop;
}

void text_screen_init() {
  for (uint32_t k = 0; k < title_measured::k_text_map_cells; k++)
    ram_wr16(text_ram::k_text_map + 2 * k, menus_ram::k_blank_entry);
}

// Lines start at the left margin; what falls outside the map is not laid.
void text_buffer_screen() {
  using namespace text_ram;
  uint16_t column = k_text_left, row = k_text_top;
  for (uint32_t k = 0; k < uint32_t(k_text_end - k_text); k++) {
    uint8_t b = g_ram[k_text + k];
    if (b == k_text_stop) return;
    if (b == k_line_end) {
      column = k_text_left;
      row = uint16_t(row + 1);
      continue;
    }
    if (column < 32 && row < k_text_rows) {
      text_column = column;
      text_row = row;
      text_put_tile_char(b);
    }
    column = uint16_t(column + 1);
  }
}

// ---- the results screen ------------------------------------------------------------

void results_screen_load_rest() {
  fades_clear();
  video_load_screen(zorvek_rom(k_results_setup));
  nmi_sub_target = uint16_t(zorvek_rom(k_general_bank | k_sub_results));
  clear_vram();
  unpack_to_vram(k_text_drawings, k_text_drawings_vram);
  unpack_to_vram(k_large_drawings, k_large_drawings_vram);
  menu_cursor_run_send();
  unpack_to_vram(k_star_drawings, k_star_vram);
  results_colours_load();
  text_screen_init();
  text_buffer_screen();
  colour_bands_build();
  sprites_hide_all();
  stars_scatter_8a();
}

void results_screen_load() {
  slot_order_fill();
  results_text();
  results_screen_load_rest();
}

// The final screen of a VS series lets its fade-in finish: a press during it is
// dropped, not kept for when the screen is lit.
void results_screen_show() {
  bool series_end = (results_kind_word & 0x8000) != 0;
  fade_in_start();
  title_ram::confirm_taken = 0;
  for (;;) {
    wait_one_frame();
    stars_draw_8a(k_star_speed, 0);
    if (fully_lit()) {
      fade_out_on_confirm_once();
    } else if (series_end && title_ram::confirm_taken == 0 && confirm_pressed()) {
      confirm_take();
    }
    if (title_ram::confirm_taken != 0 && screen_fade.brightness() == 0) break;
  }
}

void results_screen() {
  results_screen_load();
  results_screen_show();
}

void results_screen_run() {
  results_kind = 0;
  results_screen();
}

// The text map goes up whole every refresh: the screen has nothing else to send.
void results_nmi_none() { video_upload_vram(k_map_vram, k_unpacked, k_map_bytes); }

// ---- confirmations -----------------------------------------------------------------

void fade_out_on_confirm() {
  if (!confirm_pressed()) return;
  confirm_take();
  fade_out_start(title_measured::k_fade_out_step);
}

void fade_out_on_confirm_once() {
  if (title_ram::confirm_taken != 0 || !confirm_pressed()) return;
  title_ram::confirm_taken = 1;
  fade_out_on_confirm();
}

// ---- the ticker --------------------------------------------------------------------

void ticker_screen_load() {
  fades_clear();
  video_load_screen(zorvek_rom(k_ticker_setup));
  // Until the split runs the refreshes take only the handler's common steps.
  nmi_sub_target = uint16_t(zorvek_rom(k_general_bank | k_sub_tail));
  clear_vram();
  unpack_to_vram(k_large_drawings, k_font_vram);
  unpack_to_vram(k_ticker_tiles, 0);
  // The plane's map bytes are cleared by a stream from one fixed zero byte.
  video_set_vram_address(0);
  dma_stream_setup(0, 0x08, 0x18, zorvek_rom(k_map_clear_byte));
  dma_stream_size(0, k_map_clear_bytes);
  dma_stream_kick(1);
  uint32_t map = zorvek_rom(k_ticker_map);
  uint16_t size = decompress(k_dp, bank_of(map), offset_of(map), k_bank_7f, 0, nullptr);
  if (size != 0 && size < k_map_rows * k_map_row_bytes)
    port_fatal("$95:8000: the ticker's map unpacks shorter than its seven rows");
  for (uint32_t k = 0; k < k_map_rows; k++) {
    video_set_vram_address(128 * k);
    dma_stream_setup(0, 0x00, 0x18, k_unpacked + k_map_row_bytes * k);
    dma_stream_size(0, k_map_row_bytes);
    dma_stream_kick(1);
  }
}

void ticker_sprite_draw(uint32_t ctx) {
  TickerHalf half{ctx};
  text_ram::SpriteContext c{ctx};
  c.tile_base() = k_font_tile_base;
  sprite_text_centered_at(ctx, k_ticker_text_bank | half.text(), k_text_pos);
  oam_finish(ctx);
}

void ticker_draw(uint32_t ctx) { ticker_sprite_draw(ctx); }

void ticker_end(uint32_t ctx) {
  TickerHalf half{ctx};
  Fade f = half_fade(ctx);
  f.step() = title_measured::k_fade_out_step;
  f.target() = 0;
  half.stage() = k_stage_fading;
}

// The next award message of a half, lowest bit first, or its end once none is left.
void ticker_track(uint32_t ctx) {
  TickerHalf half{ctx};
  uint16_t left = half.awards_left();
  if (left == 0) {
    ticker_end(ctx);
    return;
  }
  uint16_t bit = 0;
  while (!(left & (1u << bit))) bit++;
  half.awards_left() = uint16_t(left & ~(1u << bit));
  half.message() = uint16_t(2 * bit);
  half.text() = ticker_text_checked(rom_word(zorvek_rom(k_award_texts) + 2 * bit));
  half.message_time() = k_award_refreshes;
  half.stage() = k_stage_awards;
}

void ticker_scene_step(uint32_t ctx) {
  TickerHalf half{ctx};
  switch (half.stage()) {
    case k_stage_scene:
      half.phase() = uint16_t(half.phase() - 1);
      if (half.phase() == 0) ticker_track(ctx);
      break;
    case k_stage_awards:
      half.message_time() = uint16_t(half.message_time() - 1);
      if (half.message_time() == 0) ticker_track(ctx);
      break;
    case k_stage_fading: {
      Fade f = half_fade(ctx);
      if (f.brightness() == 0 && f.step() == 0) half.stage() = k_stage_dark;
      break;
    }
    default:
      half.stage() = k_stage_dark;
      break;
  }
}

void ticker_screen_show(uint32_t ctx, unsigned player) {
  TickerHalf half{ctx};
  if (half.flags() & k_half_absent) {
    half.stage() = k_stage_dark;
    return;
  }
  ChampPlayer p = player ? champ2 : champ1;
  uint16_t place = uint16_t(p.place() & ~k_place_out);
  uint32_t entry = place <= 2 ? place : place < 10 ? k_place_shared : k_place_not_placed;
  half.text() = ticker_text_checked(rom_word(zorvek_rom(k_place_texts) + 2 * entry));
  half.awards_left() = (p.place() & k_place_out) ? 0 : uint16_t(p.bonus());
  half.phase() = k_scene_refreshes;
  half.message() = 0;
  half.message_time() = 0;
  half.stage() = k_stage_scene;
  half.view_x() = k_view_x;
  half.view_y() = k_view_y;
  half.view_angle() = k_view_angle;
  half.view_scale() = k_view_scale;
  Fade f = half_fade(ctx);
  f.step() = title_measured::k_fade_in_step;
  f.target() = title_measured::k_fade_full;
  ticker_draw(ctx);
  while (half.stage() != k_stage_dark) {
    wait_one_frame();
    ticker_scene_step(ctx);
    ticker_draw(ctx);
  }
}

void ticker_task2(uint32_t ctx) { ticker_screen_show(ctx, 1); }

// Player 1's half runs on the game task, player 2's on the second; the screen ends once
// both are dark. A half whose player takes no part is dark from the start, so it never
// holds the other up.
void ticker_screen() {
  ticker_screen_load();
  split_screen_setup(k_ticker_layout, k_split_hook_none);
  ticker_first.stage() = k_stage_scene;
  ticker_second.stage() = (ticker_second.flags() & k_half_absent) ? k_stage_dark : k_stage_scene;
  split_screen_begin();
  platform_task_split(ticker_task2);
  ticker_screen_show(ticker_first.base, 0);
  while (ticker_second.stage() != k_stage_dark) wait_one_frame();
  split_screen_end();
  platform_task_join();
}

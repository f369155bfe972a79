// The one-player race from the grid to the flag: the load and the grid, the roll to the
// grid and the countdown, the game frame with the player's car, the computer cars and
// their contacts, the running order and the places, the pause and the track select,
// the end of the race with its snapshot and fade, and the finishing order.
#include "game/race.h"

#include <algorithm>

#include "cartridge/rom.h"
#include "game/coproc.h"
#include "game/frame.h"
#include "game/hud.h"
#include "game/interrupts.h"
#include "game/objects.h"
#include "game/platform.h"
#include "game/player.h"
#include "game/race_measured.h"
#include "game/race_ram.h"
#include "game/race_sprites.h"
#include "game/rng.h"
#include "game/sound.h"
#include "game/text.h"
#include "game/text_ram.h"
#include "game/track.h"
#include "host/state_section.h"

using namespace race_ram;
using namespace race_measured;

// The race loop's own two bytes: the pause's quit and the track select's restart.
ZV_SAVED_BSS uint8_t raceQuit;
ZV_SAVED_BSS uint8_t raceRestart;

namespace {

inline int16_t s16(int32_t v) { return int16_t(uint16_t(v)); }

uint16_t refreshes() { return refreshes_last_frame; }
bool attract_race() { return int16_t(attract_word) < 0; }
uint16_t race_kind() { return uint16_t(game_mode & k_mode_race_kind); }

CarEntry entry_at(uint16_t car) { return CarEntry{k_car_table + car}; }
RamWord order_at(uint32_t i) { return RamWord{k_order_list + 2 * i}; }
RamWord lateral_before(CarEntry e) { return RamWord{e.base + k_entry_lateral_before}; }
RamDword distance_before(CarEntry e) { return RamDword{e.base + k_entry_distance_before}; }
RamByte car_number(CarEntry e) { return RamByte{e.base + k_entry_number}; }
RamWord colour(CarEntry e) { return RamWord{e.base + k_entry_colour}; }

// The 48-bit race order key: the lap word (signed: the grid starts at lap -1) above the
// distance.
int64_t order_key(int16_t lap, uint32_t distance) { return int64_t(lap) * (int64_t(1) << 32) + distance; }
int64_t order_key(CarEntry e) { return order_key(int16_t(e.lap()), e.distance()); }

// A car's player record, or none: in the one-player race only car 0 has one.
uint32_t record_of_car(CarEntry e) {
  uint16_t offset = race_kind() == 0 ? (car_number(e) == 0 ? 0 : k_no_player)
                                     : rom_word(k_car_records + 2u * (car_number(e) % k_car_count));
  return offset == k_no_player ? 0 : player1.base + offset;
}
bool record_finished(uint32_t record) {
  return record != 0 && (PlayerRecord{record}.flags() & player_ram::k_finished);
}

}  // namespace

// ---- the wrapper -----------------------------------------------------------------------

void race_wrapper_head() {
  // While the race loads, the refresh work is the plain one: sound and pads.
  nmi_opcode = k_long_jump;
  nmi_target = k_race_wrapper_nmi;
  track_settings_load();
}

void race_wrapper_tail() {
  // Back to the general handler's tail, without raster effects, for the screens after.
  platform_set_irq_v(0);
  nmi_target = k_general_nmi;
  nmi_sub_target = k_sub_tail;
  irq_offset = uint16_t(k_general_irq);
  irq_bank = uint8_t(k_general_irq >> 16);
}

void race_wrapper() {
  race_wrapper_head();
  switch (race_kind()) {
    case 0: race_mode_one(); break;
    case 1: platform_unported("race_mode_1 (the split race)");
    case 2: platform_unported("race_mode_vs (the VS race)");
    default: platform_unported("$82:8418: the race wrapper's mode 3 (past its table)");
  }
  race_wrapper_tail();
}

// ---- the one-player race --------------------------------------------------------------

void race_mode_one() {
  for (;;) {
    race_load();
    if (!attract_race()) race_sound();
    race_track_build();
    race_track_start();
    for (;;) {
      race_frame_head();
      race_frame_body();
      if (race_frame_rest()) break;
    }
    if (!raceRestart) break;
    raceRestart = 0;
  }
  race_end();
}

void race_load() {
  video_load_screen(k_loading_screen);
  nmi_opcode = k_long_jump;
  nmi_target = k_race_nmi;
  nmi_sub_target = k_race_tail_part;
  track_settings_load();
  track_tiles_load(k_dp);
  race_state_reset();
  car_entry(1).flags() = uint8_t(car_entry(1).flags() & ~(k_car_player | k_car_fork_passed));
  uint32_t header = zorvek_rom(k_window_header);
  for (uint32_t i = 0; i < k_window_header_copied; i++) ram_wr8(race_frame_ram::k_window_header + i, rom_byte(header + i));
  track_segments_load(k_dp);
  uint32_t cars = int16_t(track_ram::track_setting) < 0 ? k_car_set_negative
                : track_ram::track_setting != 0 ? k_car_set_positive : k_car_set_zero;
  uint32_t set = zorvek_rom(cars), dots = zorvek_rom(k_map_dots);
  decompress_to_vram(k_dp, uint8_t(set >> 16), uint16_t(set), k_car_set_vram);
  decompress_to_vram(k_dp, uint8_t(dots >> 16), uint16_t(dots), k_map_dots_vram);
  track_backdrop_load(k_dp);
  track_palettes_load(k_dp);
  track_block_triple(k_dp);
  uint32_t colours = zorvek_rom(k_race_colours);
  upload_cgram_now(0, uint8_t(colours >> 16), uint16_t(colours), k_race_colours_bytes);
}

void race_state_reset() {
  for (uint32_t i = 0; i < 2 * k_player_record_bytes; i++) ram_wr8(player1.base + i, 0);
  countdown = 0;
  end_timer = 0;
  cars_finished = 0;
  place1_shown = 0;
  place2_shown = 0;
  objects_ram::controls = 0;
  objects_ram::table_offset = 0;
  objects_ram::money_offset = 0;
  objects_ram::fork_copy = 0;
  race_frame_flags = 0;
  race_refresh_counter = 0;
  refreshes_last_frame = 1;
  clock_hundredths = 0;
  clock_seconds = 0;
  clock_minutes = 0;
  hud_ram::track_select_number = k_track_select_off;
  // The start lights' column and the corner's two rows, drawn by the HUD: blank cells
  // until the race puts something there.
  for (uint32_t i = 0; i < k_start_lights; i++) ram_wr16(hud_ram::k_column_words + 2 * i, race_hud_measured::k_hud_blank);
  for (uint32_t i = 0; i < k_corner_words; i++) ram_wr16(hud_ram::k_corner_words + 2 * i, race_hud_measured::k_hud_blank);
  for (uint32_t n = 0; n <= k_frame_lengths_most; n++) ram_wr16(k_frame_lengths + 2 * n, 0);
  text_ram::message_shown = 0;
  text_ram::message_asked = 0;
  text_ram::message_time = 0;

  // The road ahead starts empty: the first fill covers the ring from 32 rows back.
  track_ram::stream_at = 0;
  track_ram::ring_segment = 0;
  track_ram::next_segment = 0;
  track_ram::car_segment = 0;
  track_ram::fork_word = 0;
  track_ram::pending_jump = 0;
  track_ram::fork_end = track_ram::k_no_fork_end;
  track_ram::surface_base = k_surface_base;
  track_ram::left_limit = k_left_limit;
  track_ram::right_limit = k_right_limit;
  race_frame_ram::horizon_lean = 0;
  track_ring_fork_reset();

  race_grid_setup();

  // The player's car waits on its grid place, rolled up already: lap -1 until the line.
  CarEntry e = car_entry(0);
  e.handler() = k_car_sync_player_selector;
  e.flags() = uint8_t(e.flags() | k_car_player);
  PlayerRecord p = player1;
  p.distance() = e.distance();
  p.lateral() = e.lateral();
  p.lateral_copy() = e.lateral();
  p.flags() = player_ram::k_driven;
  p.laps_done() = 0xFFFF;
  p.fuel() = objects_ram::k_fuel_full;
  p.car_colours() = race_frame_ram::k_car_colours_own;
  p.expanded_row() = uint16_t(p.row() - k_ring_behind);
  p.expanded_fraction() = 0;
  track_ram::previous_height = road_height_at(p.expanded_row());
}

void race_grid_setup() {
  uint16_t length = track_length;
  uint8_t diff = uint8_t(difficulty & k_difficulty_mask);
  uint16_t t = uint16_t(race_track % k_tracks_in_tables);
  uint16_t cut = uint16_t(rom_byte(k_cruise_cut_byte + diff) + rom_word(k_cruise_cut[std::min<uint8_t>(diff, 2)] + 2u * t));
  uint16_t accel_cut = rom_byte(k_accel_cut + 2u * t);
  uint16_t next_colour = k_colour_first;
  for (uint32_t car = 0; car < k_car_count; car++) {
    CarEntry e = car_entry(car);
    for (uint32_t i = 0; i < k_car_entry_bytes; i++) ram_wr8(e.base + i, 0);
    car_number(e) = uint8_t(car);
    e.lap() = 0xFFFF;
    e.segment_at() = track_ram::segment_list;
    e.branch_end() = objects_ram::k_no_branch_end;
    unsigned r = 0;
    rng_next_long(&r);
    e.cruise() = uint16_t(rom_word(k_cruise + 2 * car) - cut - (r & k_random_cut));
    e.accel() = uint16_t(rom_word(k_accel + 2 * car) - accel_cut);
    int16_t lateral = 0;
    for (int tries = 0; tries < 8 && std::abs(lateral) < k_lateral_least; tries++) {
      rng_next_long(&r);
      lateral = int16_t(int16_t((r & k_lateral_mask) << 7) >> 7);
    }
    if (std::abs(lateral) < k_lateral_least) lateral = k_lateral_least;
    e.lateral_speed() = uint16_t(lateral);
    // The computer cars' colours come round in turn; the players' cars take theirs from
    // their own colour words.
    if (car != 0) {
      colour(e) = next_colour;
      next_colour = next_colour >= k_colour_last ? k_colour_first : uint16_t(next_colour + k_colour_step);
    }
    // The order list is rearmost first: car 0 (the player) at the back, 20 rows before
    // the line, the others a row further on each, on alternate sides.
    order_at(car) = uint16_t(car * k_car_entry_bytes);
    e.distance() = uint32_t(uint16_t(length - k_grid_behind + car)) << 8;
    e.lateral_word() = car % 2 == 0 ? k_grid_lateral : uint16_t(-k_grid_lateral);
  }
}

void race_sound() {
  wait_03e0();
  sound_load_race(k_dp);
  if (!(difficulty & k_keep_music)) {
    master_volume = 127;
    song_request = 1;
  }
}

void race_track_build() {
  track_map_load(k_dp);
  track_setup_load();
  track_rows_build();
  track_objects_stream();
  race_hud_setup(k_dp);
}

void race_track_start() {
  wait_one_frame();
  nmi_opcode = k_long_jump;
  nmi_target = k_race_nmi;
  nmi_sub_target = k_race_full_part;
  irq_opcode = k_long_jump;
  irq_offset = k_race_irq_offset;
  irq_bank = k_race_irq_bank;
  road_rows_build_call();
  race_road_frame_alt();
  race_fade.step() = k_fade_in;
  race_fade.target() = k_lit;
  race_refresh_counter = 0;
  countdown = k_rolling_one_car;
  refreshes_last_frame = 1;
  wait_one_frame();
  if (attract_race()) {
    race_message_request_0233(k_message_attract);
  } else {
    effect_word = k_start_effect;
    effect_value = k_start_voices;
    race_message_request_0233(k_message_wait1);
  }
}

// ---- the frame ---------------------------------------------------------------------------

void race_frame_head() {
  race_countdown();
  uint16_t n = refreshes();
  if (n <= k_frame_lengths_most) {
    RamWord count{k_frame_lengths + 2u * n};
    count = uint16_t(count + 1);
  }
  player_frame_setup();
  player_car_frame(player1.base);
  car_track_step(player1.base);
  race_cars_frame();
  engine_sound_update();
}

void race_frame_body() {
  race_frame_wait();
  player_segment_step();
  road_rows_build_call();
  road_shift_frame();
  race_positions_update();
  if (!(race_frame_flags & k_hud_redraw)) {
    race_hud_digits();
    race_frame_flags = uint16_t(race_frame_flags | k_hud_redraw);
  }
  uint16_t half = coproc_ram::buffer_parity != 0 ? k_buffer_half : 0;
  race_sprites_ram::fill_start = half;
  race_sprites_ram::buffer_offset = half;
  race_road_frame();
  road_rows_stream();
  shake_step_for(k_flame_player1);
  object_sprites_stream_at(169, 220);
  target_marker_track();
  oam_high_load();
}

// The race's end: the first frame in which player 1 has finished, or ten cars have
// before it, keeps every car's place for the final order and starts the end timer.
namespace {

void end_snapshot() {
  for (uint32_t car = 0; car < k_car_count; car++) {
    CarEntry e = car_entry(car);
    ram_wr16(k_end_distance_lo + 2 * car, ram_rd16(e.base));
    ram_wr16(k_end_distance_hi + 2 * car, ram_rd16(e.base + 2));
    ram_wr16(k_end_laps + 2 * car, e.lap());
    ram_wr16(k_end_flags + 2 * car, e.flags());
  }
  end_finished = cars_finished;
}

bool any_button_held() {
  for (uint32_t at = k_pad_bytes; at < k_pad_bytes_end; at++)
    if (ram_rd8(at) > k_pad_byte_idle) return true;
  return false;
}

}  // namespace

unsigned race_frame_rest() {
  race_frame_flags = uint16_t(race_frame_flags | k_frame_waits);
  if (attract_race()) {
    if (any_button_held()) {
      race_fade.step() = k_fade_out;
      demo_race = uint8_t(demo_race & 0x80);
    }
  } else {
    if ((pad1.pressed & k_pad_start) && race_fade.brightness() == k_lit) {
      pad1.pressed = uint16_t(pad1.pressed & ~k_pad_start);
      if (race_pause()) {
        raceQuit = 1;
        return 1;
      }
      // The pause's refreshes are no part of the next frame's step.
      race_refresh_counter = 0;
    }
    if ((cheat_bits & k_cheat_track_select) && (pad1.pressed & k_pad_select)) {
      pad1.pressed = uint16_t(pad1.pressed & ~k_pad_select);
      race_debug_select();
      raceRestart = 1;
      return 1;
    }
  }
  uint16_t n = race_refresh_counter;
  refreshes_last_frame = n;
  race_refresh_counter = 0;

  bool player_done = player1.flags() & player_ram::k_finished;
  if (end_timer == 0) {
    if (player_done || cars_finished >= k_cars_before_player) {
      if (!player_done) race_message_request_0233(k_message_over);
      end_snapshot();
      end_timer = uint16_t(n + k_end_timer_start);
    }
  } else if (int16_t(end_timer) >= 0) {
    end_timer = uint16_t(end_timer + n);
    if (int16_t(end_timer) < 0) {
      race_fade.step() = k_fade_out;
      race_fade.target() = 0;
      if (!attract_race()) music_fade = k_music_stop;
    }
  }
  platform_frame_overrun();
  // The race is over once a fade-out has run to black.
  return (race_fade.brightness() & k_lit) == 0 && int16_t(race_fade.step()) <= 0 && race_fade.target() == 0 ? 1 : 0;
}

void race_frame_wait() {
  // The refresh work clears the bit when it takes the tables: a handler that never does
  // would hold the race here for good.
  for (uint32_t n = 0; race_frame_flags & k_frame_waits; n++) {
    if (n == k_frame_wait_most) port_fatal("race_frame_wait: the refresh work never took the frame's tables");
    platform_wait_vblank();
  }
}

void race_end() {
  bool quit = raceQuit != 0;
  raceQuit = 0;
  if (!quit && !attract_race()) race_order_sort();
  platform_set_irq_v(0);
  irq_offset = uint16_t(k_general_irq);
  irq_bank = uint8_t(k_general_irq >> 16);
  wait_one_frame();
}

// ---- the countdown -----------------------------------------------------------------------

void follow_car_step(uint32_t record) {
  PlayerRecord p{record};
  if (!(p.flags() & player_ram::k_driven)) return;
  // The grid place is the player's car table entry's place at the set-up.
  int32_t place = int32_t(uint16_t(track_length - k_grid_behind)) << 8;
  int32_t gap = place - int32_t(uint32_t(p.distance()));
  if (std::abs(gap) >= k_grid_reach) {
    int32_t step = std::min<int32_t>(std::abs(gap), int32_t(refreshes()) * k_roll_speed);
    p.distance() = uint32_t(int32_t(uint32_t(p.distance())) + (gap < 0 ? -step : step));
    return;
  }
  p.flags() = uint16_t(p.flags() & ~player_ram::k_driven);
  countdown = countdown == k_rolling_one_car ? k_countdown_start : uint16_t(countdown - 1);
}

void race_countdown() {
  int16_t c = int16_t(countdown);
  if (c < 0) {
    if (!attract_race()) {
      race_message_request_0233(k_message_wait1);
      race_message_request_02e6((game_mode & k_mode_players) == k_mode_championship ? k_message_wait2
                                                                                  : k_message_wait2_other);
    }
    return;
  }
  if (c == 0) return;
  if (c == 1) {
    countdown = 0;
    return;
  }
  int16_t now = s16(c - refreshes());
  countdown = uint16_t(now);
  bool vs = race_kind() == 2;
  if (now <= 1) {
    for (uint32_t w : {player1.message().index, player2.message().index}) ram_wr16(w, k_message_go);
    if (vs) {
      race_message_request_0295(k_message_go);
      race_message_request_0348(k_message_go);
    }
    for (uint32_t f : k_player_flags) ram_wr16(f, uint16_t(ram_rd16(f) | k_started));
    countdown = 1;
    if (!attract_race()) sound_request(k_sound_go, k_start_voices);
    return;
  }
  uint16_t message = 0;
  for (uint16_t k = 0; k < 3; k++)
    if (c >= k_countdown_steps[k] && now < k_countdown_steps[k]) message = uint16_t(2 + k);
  player1.message() = message;
  player2.message() = message;
  if (vs) {
    PlayerRecord{objects_ram::k_player3_record}.message() = message;
    PlayerRecord{objects_ram::k_player4_record}.message() = message;
  }
  if (message != 0) sound_request(k_sound_step, k_start_voices);
}

// ---- the computer cars -------------------------------------------------------------------

void cars_order_link() {
  // Each car follows the one ahead of it in the order; the leader follows the rearmost,
  // a lap ahead of it on the circuit.
  for (uint32_t i = 0; i < k_car_count; i++) {
    uint16_t car = uint16_t(order_at(i) % (k_car_count * k_car_entry_bytes));
    entry_at(car).followed() = order_at((i + 1) % k_car_count);
  }
}

unsigned cars_order_relink() {
  // One pass from the front: a car that has overtaken the one ahead of it in the list
  // trades places with it. Returns the trades made.
  unsigned trades = 0;
  for (uint32_t i = k_car_count - 1; i-- > 0;) {
    CarEntry rear = entry_at(order_at(i)), front = entry_at(order_at(i + 1));
    if (int32_t(uint32_t(rear.distance())) > int32_t(uint32_t(front.distance()))) {
      uint16_t a = order_at(i);
      order_at(i) = order_at(i + 1);
      order_at(i + 1) = a;
      trades++;
    }
  }
  return trades;
}

void car_contacts_chain(uint32_t first) {
  // The cars from `first` on that share its row, each against every one ahead of it.
  uint16_t row = entry_at(order_at(first)).row();
  uint32_t last = first;
  while (last + 1 < k_car_count && entry_at(order_at(last + 1)).row() == row) last++;
  for (uint32_t a = first; a < last; a++)
    for (uint32_t b = a + 1; b <= last; b++) car_pair_contact(order_at(a), order_at(b));
}

void race_cars_frame() {
  cars_order_link();
  for (uint32_t car = 0; car < k_car_count; car++) {
    CarEntry e = car_entry(car);
    lateral_before(e) = e.lateral_word();
    distance_before(e) = uint32_t(e.distance());
    e.drawn() = 0;
    cars_handler(uint16_t(car * k_car_entry_bytes));
  }

  uint16_t length = track_length;
  for (uint32_t i = 0; i < k_car_count; i++) {
    CarEntry e = entry_at(order_at(i));
    if (int16_t(e.row()) < 0) e.row() = uint16_t(e.row() + length);
  }
  // At most 19 passes sort any order; cars found on one row meet.
  for (uint32_t pass = 0; pass < k_car_count - 1 && cars_order_relink() != 0; pass++) {}
  for (uint32_t i = 0; i + 1 < k_car_count; i++)
    if (entry_at(order_at(i)).row() == entry_at(order_at(i + 1)).row()) car_contacts_chain(i);

  // Cars across the line start their next lap at the back of the list (rearmost first),
  // and begin the segment list again.
  for (uint32_t i = 0; i < k_car_count; i++) {
    CarEntry e = entry_at(order_at(i));
    if (e.row() < length || int16_t(e.row()) < 0) continue;
    e.row() = uint16_t(e.row() - length);
    e.lap() = uint16_t(e.lap() + 1);
    e.flags() = uint8_t((e.flags() | k_car_wrapped) & ~k_car_following);
    e.segment_at() = track_ram::segment_list;
    uint16_t moved = order_at(i);
    for (uint32_t j = i; j > 0; j--) order_at(j) = order_at(j - 1);
    order_at(0) = moved;
  }

  for (uint32_t car = 0; car < k_car_count; car++) {
    CarEntry e = car_entry(car);
    if (!(e.flags() & k_car_wrapped) || (e.flags() & k_car_player)) continue;
    if (e.lap() == laps && !(e.flags() & k_car_finished) && cars_finished < k_car_count) {
      e.flags() = uint8_t(e.flags() | k_car_finished);
      ram_wr8(k_car_order + cars_finished, car_number(e));
      cars_finished = uint16_t(cars_finished + 1);
    }
    e.flags() = uint8_t(e.flags() & ~(k_car_wrapped | k_car_fork_passed));
  }
  // The players' entries lose the crossing mark too: their laps are their records'.
  for (uint32_t car = 0; car < k_car_count; car++) {
    CarEntry e = car_entry(car);
    if (e.flags() & k_car_player) e.flags() = uint8_t(e.flags() & ~k_car_wrapped);
  }
}

// ---- contacts ------------------------------------------------------------------------------

uint32_t contact_speed(uint32_t record, uint32_t speed) {
  PlayerRecord p{record};
  contact_ratio = p.gear_ratio();
  uint32_t result = divide_40_steps(speed, p.gear_ratio());
  contact_result = result;
  p.speed32() = result;
  return result;
}

unsigned car_pair_contact(uint16_t a_car, uint16_t b_car) {
  CarEntry a = entry_at(a_car), b = entry_at(b_car);
  if ((a.flags() | b.flags()) & (k_car_no_contact | k_car_fork_passed)) return 0;
  int16_t dh = s16(b.height() - a.height());
  int16_t dx = s16(b.lateral_word() - a.lateral_word());
  if (dh < -24 || dh > 23 || dx < -64 || dx > 63) return 0;
  uint32_t ra = record_of_car(a), rb = record_of_car(b);

  int32_t gap = int32_t(uint32_t(distance_before(b)) - uint32_t(distance_before(a)));
  if (gap >= k_contact_gap) {
    // From behind: the two cars trade speeds and the rear one is put back behind.
    if (rb) contact_speed(rb, a.speed_long());
    if (ra) {
      PlayerRecord pa{ra};
      if (!(pa.flags() & player_ram::k_finished)) pa.bonus_bits() = uint8_t(pa.bonus_bits() & ~0x04);
      contact_speed(ra, b.speed_long());
    }
    uint32_t sa = a.speed_long();
    a.speed_long() = uint32_t(b.speed_long());
    b.speed_long() = sa;
    uint32_t old = a.distance();
    int32_t back = int32_t(uint32_t(b.distance())) - k_contact_gap;
    int32_t floor = int32_t(uint32_t(distance_before(a)));
    uint32_t put = uint32_t(std::max(back, floor));
    if (int32_t(put) > int32_t(old)) put = old;
    a.distance() = put;
    moved_back = uint16_t(old - put);
    if (ra) {
      PlayerRecord pa{ra};
      if (!(pa.flags() & player_ram::k_driven)) pa.distance() = uint32_t(pa.distance()) - (old - put);
    }
    bool all_done = (ra || rb) && (!ra || record_finished(ra)) && (!rb || record_finished(rb));
    if (!all_done) sound_request_cooldown(player1.base, k_sound_contact, k_contact_volume, b_car);
    return 1;
  }
  // Side by side: the car is pushed off to the side the other was not on.
  uint16_t lateral = int16_t(lateral_before(b)) < int16_t(a.lateral_word()) ? uint16_t(b.lateral_word() + 64)
                                                                           : uint16_t(b.lateral_word() - 64);
  a.lateral_word() = lateral;
  if (ra && !record_finished(ra)) {
    PlayerRecord pa{ra};
    pa.lateral_word() = uint16_t(lateral + pa.row_offset_kept());
  }
  return 0;
}

// ---- places and the final order -------------------------------------------------------

void race_positions_update() {
  const uint32_t now_at[2] = {place1_now.index, place2_now.index};
  const uint32_t shown_at[2] = {place1_shown.index, place2_shown.index};
  const uint32_t records[2] = {player1.base, player2.base};
  for (uint32_t p = 0; p < 2; p++) {
    RamWord now{now_at[p]}, shown{shown_at[p]};
    int64_t own = order_key(car_entry(p));
    uint16_t place = 0;
    for (uint32_t car = 0; car < k_car_count; car++)
      if (order_key(car_entry(car)) >= own) place++;
    now = place;
    if (place != shown) {
      shown = place;
      message_request(PlayerRecord{records[p]}.message().index, uint16_t(k_message_place + place));
    }
  }
}

void race_order_sort() {
  uint8_t list[k_car_count];
  for (uint32_t i = 0; i < k_car_count; i++) list[i] = uint8_t(i);
  auto key = [](uint8_t car) {
    uint32_t d = uint32_t(ram_rd16(k_end_distance_lo + 2u * car)) | uint32_t(ram_rd16(k_end_distance_hi + 2u * car)) << 16;
    return order_key(int16_t(ram_rd16(k_end_laps + 2u * car)), d);
  };
  for (uint32_t pass = 0; pass < k_car_count - 1; pass++)
    for (uint32_t i = 0; i + 1 < k_car_count - pass; i++)
      if (key(list[i]) < key(list[i + 1])) std::swap(list[i], list[i + 1]);
  for (uint32_t i = 0; i < k_car_count; i++) {
    uint8_t car = list[i];
    if (ram_rd16(k_end_flags + 2u * car) & k_car_finished) continue;
    if (end_finished >= k_car_count) break;
    ram_wr8(k_car_order + end_finished, car);
    end_finished = uint16_t(end_finished + 1);
  }
  const ChampPlayer players[2] = {champ1, champ2};
  for (uint32_t p = 0; p < 2; p++) {
    uint16_t place = 0xFFFF;
    for (uint32_t i = 0; i < 10; i++)
      if (ram_rd8(k_car_order + i) == p) {
        place = uint16_t(i);
        break;
      }
    players[p].place() = place;
  }
}

// ---- the pause and the track select ------------------------------------------------------

unsigned race_pause() {
  work_flags = uint16_t(work_flags | k_race_paused);
  music_fade = k_sound_pause;
  if (cheat_bits & k_cheat_track_select)
    hud_ram::track_select_number = int16_t(hud_ram::track_select_number) < 0 ? race_track : k_track_select_off;
  for (uint32_t frame = 0;; frame++) {
    if (frame % k_pause_blink == 0) {
      text_ram::band_message = k_pause_lines[(frame / k_pause_blink) % 2];
      text_centred_line();
    }
    platform_wait_vblank();
    if (pad1.pressed & k_pad_start) {
      pad1.pressed = uint16_t(pad1.pressed & ~k_pad_start);
      text_ram::band_message = uint16_t(text_ram::message_shown * 2);
      text_centred_line();
      work_flags = uint16_t(work_flags & ~k_race_paused);
      music_fade = k_sound_resume;
      return 0;
    }
    if ((pad1.held & k_pad_l_r) == k_pad_l_r) {
      race_fade.step() = k_fade_out_fast;
      race_fade.target() = 0;
      for (uint32_t n = 0; race_fade.step() != 0; n++) {
        if (n == k_fade_refreshes_most) port_fatal("race_pause: the fade-out never ended");
        platform_wait_vblank();
      }
      car_order_first = 0xFFFF;
      work_flags = uint16_t(work_flags & ~k_race_paused);
      return 1;
    }
  }
}

void race_debug_select() {
  // The track chosen in the pause, else the next one, round to the first after the last.
  uint16_t chosen = hud_ram::track_select_number;
  race_track = int16_t(chosen) >= 0 && chosen < k_tracks ? chosen : uint16_t((race_track + 1) % k_tracks);
  hud_ram::track_select_number = k_track_select_off;
}

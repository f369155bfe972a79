// The player's car along the track: the distance grows by the speed (or by the spin's
// own speed while the car spins), the lap is counted at the line, and every row passed
// this frame is walked for the objects it holds, so a fast frame misses none of them.
#include <algorithm>

#include "game/objects.h"
#include "game/player.h"
#include "game/sound.h"
#include "game/track_tables.h"

using namespace player_ram;

namespace {

uint16_t refreshes() { return refreshes_last_frame; }
CarEntry own_entry() { return CarEntry{k_car_table + table_offset}; }

void spin_end(PlayerRecord r) {
  r.flags() = uint16_t((r.flags() & ~(k_spinning | k_spin_ended | k_timed_spin)) | k_spin_ended);
  r.hit_state() = 4;
  sound_request(0xFF2A, sound_volume);
  no_hits = 0xFFFF;
}

void spin_move(PlayerRecord r, uint16_t length) {
  uint16_t n = refreshes();
  if (r.flags() & k_timed_spin) {
    if (r.spin_row() != 0) {
      r.spin_row() = uint16_t(std::max(0, int32_t(r.spin_row()) - n));
      car_step_speed(r.base, 1);
      return;
    }
    int32_t s = int16_t(r.spin_speed()) - 4 * int32_t(n);
    if (s >= int16_t(r.spin_floor())) {
      r.spin_speed() = uint16_t(s);
      car_step_speed(r.base, 0);
    } else {
      spin_end(r);
    }
    return;
  }
  car_step_speed(r.base, 1);
  no_hits = 0xFFFF;
  // The row wraps at the line before it could pass a stop at or past the length, so the
  // line itself ends such a spin.
  int32_t stop = std::min<int32_t>(int16_t(r.spin_row()), length);
  if (int16_t(r.row()) >= stop) {
    r.row() = uint16_t(stop);
    spin_end(r);
  }
}

// The rows passed, each met once: at most a lap, nothing when the car went back.
void objects_walk(PlayerRecord r, int16_t old_row, uint16_t length) {
  int32_t count = int16_t(uint16_t(r.row() - old_row));
  if (count <= 0) return;
  count = std::min<int32_t>(count, length);
  car_height = own_entry().height();
  int32_t first = int32_t(old_row) + 1;
  int32_t shift = -int16_t(ram_rd16(track_ram::ring_shift + track_tables::ring_entry(uint16_t(first))));
  for (int32_t k = 0; k < count; k++) {
    int32_t row = first + k;
    uint16_t e = track_tables::ring_entry(uint16_t(row));
    shift += int16_t(ram_rd16(track_ram::ring_shift + e)) - int16_t(ram_rd16(track_ram::ring_shift + e + 2u)) -
             int16_t(r.lateral_step());
    walk_shift = uint16_t(shift);
    object_row = uint16_t(4u * track_tables::row_in_lap(row, length));
    uint32_t at = track_ram::k_rows + object_row;
    if (ram_rd16(at) != 0) {
      uint8_t kind = ram_rd8(at + 1);
      walk_kind = uint16_t(4u * kind);
      track_object_run(r.base, kind);
    }
  }
}

}  // namespace

void car_step_speed(uint32_t record, unsigned grow) {
  PlayerRecord r{record};
  uint16_t n = refreshes();
  if (grow) r.spin_speed() = uint16_t(std::min<uint32_t>(r.spin_speed() + 4u * n, 256));
  r.distance() = uint32_t(r.distance()) + uint32_t(n) * r.spin_speed();
}

void car_track_step(uint32_t record) {
  PlayerRecord r{record};
  uint16_t length = track_tables::length_checked();
  uint32_t old = r.distance();
  int16_t old_row = int16_t(r.row());
  r.moved() = old;
  no_hits = 0;
  if (r.flags() & k_spin_ended) {
    r.flags() = uint16_t(r.flags() & ~k_spin_ended);
    CarEntry e = own_entry();
    e.flags() = uint8_t(e.flags() & ~k_car_no_contact);
  }
  uint16_t f = r.flags();
  if ((f & k_spinning) && !(f & k_driven)) spin_move(r, length);
  else if (!(f & (k_spinning | k_driven)))
    r.distance() = old + uint32_t(int32_t(int16_t(r.speed_word())) * refreshes());
  car_lap_check(record);
  objects_walk(r, old_row, length);
  r.moved() = uint32_t(r.distance()) - old;
}

void car_lap_check(uint32_t record) {
  PlayerRecord r{record};
  // A finished car's row is held at the line: it has no further lap to count.
  if (r.flags() & k_finished) return;
  uint16_t length = track_tables::length_checked();
  if (int16_t(r.row()) < int16_t(length)) return;
  r.laps_done() = uint16_t(r.laps_done() + 1);
  if (r.laps_done() == laps) {
    if (r.nitro_timer() != 0) r.bonus_bits() = uint8_t(r.bonus_bits() | 0x01);
    CarEntry e = own_entry();
    e.flags() = uint8_t(e.flags() | k_car_finished);
    r.flags() = uint16_t(r.flags() | k_driven);
    r.row_fraction() = 0;
    r.row() = length;
    uint16_t place = cars_finished;
    if (place < k_car_count) ram_wr8(k_car_order + place, uint8_t(car_number));
    car_message_request(record, uint16_t(18 + place));
    cars_finished = uint16_t(place + 1);
    r.flags() = uint16_t((r.flags() & ~(k_finished | k_started)) | k_finished);
  } else if (int16_t(r.laps_done()) >= 1) {
    car_message_request(record, uint16_t(laps - r.laps_done() + 9));
  }
}

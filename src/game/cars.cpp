// The car table's step, every frame for each of the twenty cars: the computer cars keep
// their speed toward a cruising goal behind the car they follow, bounce between the
// road's limits and choose a branch at each fork; the players' cars are copied in so
// the others can follow and pass them. And the steering aid that drives a player's car
// between the road's limits when nobody steers it.
#include <algorithm>
#include <initializer_list>

#include "cartridge/rom.h"
#include "game/coproc.h"
#include "game/objects.h"
#include "game/objects_measured.h"
#include "game/objects_ram.h"
#include "game/platform.h"
#include "game/rng.h"
#include "game/track_tables.h"

using namespace objects_measured;
using namespace objects_ram;

namespace {

inline int16_t s16(int32_t v) { return int16_t(uint16_t(v)); }

// A table entry by its byte offset (the offsets the table itself keeps).
CarEntry car_at(uint16_t car) { return CarEntry{k_car_table + car}; }

uint16_t refreshes() { return refreshes_last_frame; }

// The road centre table's word of a row: the table's tail repeats only its first rows,
// and a car can pass the line by more than that, so the row is taken within the lap.
uint16_t centre_word(int32_t row) {
  uint16_t length = track_tables::length_checked();
  return ram_rd16(track_ram::k_centres + 2u * track_tables::row_in_lap(row, length));
}

// Moves a table entry along with a race record: by the speed while the record drives
// itself, else by what the record moved this frame.
void follow_record(CarEntry e, PlayerRecord r) {
  uint32_t step = (r.flags() & k_record_driven) ? uint32_t(int32_t(int16_t(r.speed_word())) * refreshes())
                                                : uint32_t(r.moved());
  e.distance() = uint32_t(e.distance()) + step;
}

void sync_player(uint16_t car, PlayerRecord r, uint16_t fork) {
  CarEntry e = car_at(car);
  follow_record(e, r);
  e.speed_long() = uint32_t(r.speed_table());
  if (!(r.flags() & k_record_driven)) e.lateral() = uint32_t(r.lateral());
  // Bit 3 of the flags is the spin's no-contact mark: only the fork bits are the player's.
  uint8_t f = uint8_t(e.flags() & ~(k_car_far_branch | k_car_chosen));
  if (int16_t(fork) < 0) f |= k_car_far_branch;
  e.flags() = uint8_t(f | k_car_chosen);
}

// The car's own segment record: the table keeps its address in the list's bank (the
// grid starts it at the list's first record). False once a record would leave the bank.
bool own_segment(uint16_t at, track_tables::Segment* out) {
  if (uint32_t(at) + track_measured::k_segment_bytes > 0x10000) return false;
  *out = track_tables::Segment{at};
  return true;
}

}  // namespace

void cars_handler(uint16_t car) {
  uint16_t at = uint16_t(uint16_t(k_car_handlers) + car_at(car).handler());
  switch (track_tables::handler_usa(k_bank_81, track_tables::bank_word(k_bank_81, at))) {
    case k_car_road_step: car_road_step(car); break;
    case k_car_sync_player: car_sync_player(car); break;
    case k_car_sync_player2: car_sync_player2(car); break;
    case k_car_sync_0200: car_sync_slot_0200(car); break;
    case k_car_sync_02b3: car_sync_slot_02b3(car); break;
    case k_car_sync_0262: car_sync_slot_0262(car); break;
    case k_car_sync_0315: car_sync_slot_0315(car); break;
    default: break;
  }
}

void car_road_step(uint16_t car) {
  CarEntry e = car_at(car);
  uint16_t n = refreshes();
  e.drawn() = 0xFFFF;
  if (countdown != 0) return;

  e.distance() = uint32_t(e.distance()) + uint32_t(int32_t(int16_t(e.speed())) * n);
  unsigned carry = car_segments_follow(car) == 1 && int16_t(e.row()) < int16_t(e.branch_extra()) ? 1 : 0;
  int16_t moved = s16(int32_t(int16_t(e.speed())) * n);
  e.lateral() = uint32_t(e.lateral()) + uint32_t(int32_t(int16_t(e.lateral_speed())) * moved) + carry;

  // Bounce off the road's limits at the car's row: back inside by the refresh count,
  // and a sideways speed carrying it further out turns round.
  int16_t limits[4];
  coproc_edges(uint16_t(ram_rd8(e.distance().index) << 7), centre_word(int16_t(e.row())),
               centre_word(int32_t(int16_t(e.row())) + 1), limits);
  int16_t lateral = int16_t(e.lateral_word());
  int16_t speed = int16_t(e.lateral_speed());
  if (lateral >= limits[1]) {
    e.lateral_word() = uint16_t(lateral - n);
    if (speed > 0) e.lateral_speed() = uint16_t(-speed);
  } else if (lateral < limits[0]) {
    e.lateral_word() = uint16_t(lateral + n);
    if (speed < 0) e.lateral_speed() = uint16_t(-speed);
  }

  e.timer() = uint16_t(std::max(0, int16_t(e.timer()) - 8 * int32_t(n)));

  // Speed toward the goal, while the car ahead is on another row.
  CarEntry ahead = car_at(e.followed());
  if (ahead.row() != e.row()) {
    uint32_t goal = uint32_t(e.cruise()) + (e.timer() >> 8);
    unsigned c = goal <= 0xFFFF ? 1 : 0;
    uint16_t g = uint16_t(goal);
    uint16_t j = uint16_t(e.speed_long());
    uint16_t a = e.accel();
    uint16_t s = e.speed();
    int16_t d = s16(g - s - c);
    uint32_t speed32 = e.speed_long();
    if (d < 0) {
      uint16_t over = uint16_t(s - 1 - g + c + (j == 0 ? 1 : 0));
      e.speed_long() = speed32 - uint32_t(over == 0 && j < a ? j : a) * n;
      return;
    }
    uint32_t gain = a;
    if (d == 0) gain = std::min<uint32_t>(a, uint16_t(0x10000 - j));
    e.speed_long() = speed32 + gain * n;
  }
  if (e.extra_accel() != 0) {
    e.speed_long() = uint32_t(e.speed_long()) + uint32_t(e.extra_accel()) * n;
    e.extra_accel() = uint16_t(std::max(0, int16_t(e.extra_accel()) - int32_t(n)));
  }
}

unsigned car_segments_follow(uint16_t car) {
  using namespace track_tables;
  CarEntry e = car_at(car);
  uint16_t length = length_checked();
  Segment s;
  if (!(e.flags() & k_car_following)) {
    // Joining the list: past every segment already left 63 rows or more behind. A list
    // ends at a first row at or past the length, and holds a bank of records at most.
    for (uint32_t walked = 0; own_segment(e.segment_at(), &s) && !segment_ends(s, length); walked++) {
      if (walked > 0x10000 / k_segment_bytes) port_fatal("car_segments_follow: a segment list without an end");
      if (int16_t(e.row()) - s.first() < 63) break;
      e.segment_at() = uint16_t(e.segment_at() + k_segment_bytes);
    }
    e.flags() = uint8_t(e.flags() | k_car_following);
    return 0;
  }
  if (own_segment(e.segment_at(), &s) && !segment_ends(s, length) && int16_t(e.row()) >= s.first()) {
    if (!(e.flags() & k_car_chosen)) {
      uint8_t f = uint8_t(e.flags() & ~k_car_far_branch);
      if (rng_next_long() & k_car_far_branch) f |= k_car_far_branch;
      e.flags() = uint8_t(f | k_car_chosen);
    }
    if (int16_t(e.row()) - s.first() > 62) {
      // One choice a fork: the next segment is chosen afresh.
      e.segment_at() = uint16_t(e.segment_at() + k_segment_bytes);
      e.flags() = uint8_t(e.flags() & ~k_car_chosen);
      if (e.flags() & k_car_far_branch) {
        e.branch_end() = uint16_t(s.first() + s.jump() + 63);
        e.branch_extra() = uint16_t(s.far_jump());
      } else {
        e.row() = uint16_t(e.row() + s.jump());
        e.flags() = uint8_t(e.flags() | k_car_fork_passed);
      }
    }
  }
  if (int16_t(e.row()) >= int16_t(e.branch_end())) {
    e.row() = uint16_t(e.row() + e.branch_extra());
    e.branch_end() = k_no_branch_end;
    e.flags() = uint8_t(e.flags() | k_car_fork_passed);
    return 1;
  }
  return 0;
}

void car_sync_player(uint16_t car) { sync_player(car, player1, uint16_t(track_ram::fork_word)); }
void car_sync_player2(uint16_t car) { sync_player(car, player2, uint16_t(fork_word2)); }

void car_sync_slot(uint16_t car, uint32_t record) {
  CarEntry e = car_at(car);
  PlayerRecord r{record};
  follow_record(e, r);
  e.lateral() = uint32_t(r.lateral());
}

void car_sync_slot_0200(uint16_t car) { car_sync_slot(car, player1.base); }
void car_sync_slot_02b3(uint16_t car) { car_sync_slot(car, player2.base); }
void car_sync_slot_0262(uint16_t car) { car_sync_slot(car, k_player3_record); }
void car_sync_slot_0315(uint16_t car) { car_sync_slot(car, k_player4_record); }

void player_road_limits(uint32_t player) {
  PlayerRecord r{player};
  uint16_t f = uint16_t(r.row_fraction() * 128);
  int32_t row = int16_t(r.row());
  int16_t ahead[4], here[4];
  coproc_edges(f, centre_word(row + 8), centre_word(row + 8), ahead);
  coproc_edges(f, centre_word(row), centre_word(row), here);
  aid_left = uint16_t(std::min(ahead[0], here[0]));
  aid_left2 = uint16_t(std::min(ahead[2], here[2]));
  aid_right = uint16_t(std::max(ahead[1], here[1]));
  aid_right2 = uint16_t(std::max(ahead[3], here[3]));
  if (countdown == 0) controls = uint16_t(controls | k_accelerate);

  // Past the car ahead: keep to the side it was passed on while there is room.
  int16_t l = int16_t(car_at(car_at(table_offset).followed()).lateral_word());
  int16_t left = int16_t(aid_left), right = int16_t(aid_right);
  if (r.flags() & k_record_keep_left) {
    if (s16(l - left - 128) >= 0 || s16(l + 128 - right) >= 0) {
      aid_right = uint16_t(l - 32);
    } else if (s16(l - left + 128) >= 0) {
      r.flags() = uint16_t(r.flags() & ~k_record_keep_left);
      aid_left = uint16_t(l + 32);
    }
  } else {
    if (s16(l - right + 128) < 0 || s16(l - 128 - left) < 0) {
      aid_left = uint16_t(l + 32);
    } else if (s16(l - right - 128) < 0) {
      r.flags() = uint16_t(r.flags() | k_record_keep_left);
      aid_right = uint16_t(l - 32);
    }
  }

  aid_shift = 0;
  int16_t m = 0;
  uint16_t i = uint16_t(ring_at & track_ram::ring_index_mask);
  if (int16_t(race_switches) >= 0) {
    uint16_t state = r.hit_state() & 0x7FFF;
    if (r.zone() != 0 && state != 1 && state != 6) aid_left = aid_right = uint16_t(int8_t(r.zone_at()) * 16);
    if (fork_copy & 1) {
      int16_t shift = int16_t(ram_rd16(track_ram::ring_shift + i));
      aid_left = uint16_t(aid_left - shift);
      aid_right = uint16_t(aid_right - shift);
      m = s16(-shift);
      aid_shift = uint16_t(m);
    }
  }
  left = int16_t(aid_left);
  right = int16_t(aid_right);
  int16_t aim = s16(m + left + (s16(right - left) >> 1));

  // Curves: keep to the inside, the curve 14 rows ahead first, then the row's own.
  for (uint32_t at : {uint32_t(track_ram::ring_curve + 28 + i), uint32_t(track_ram::ring_curve + i)}) {
    int16_t curve = int16_t(ram_rd16(at));
    if (curve < 0) {
      r.flags() = uint16_t(r.flags() & ~k_record_keep_left);
      aim = int16_t(aid_right);
    } else if (curve > 0) {
      r.flags() = uint16_t(r.flags() | k_record_keep_left);
      aim = int16_t(aid_left);
    }
  }
  aid_aim = uint16_t(aim);
  int16_t d = s16(s16(aim - int16_t(r.lateral_word())) * 2);
  if (d < -48) controls = uint16_t(controls | k_steer_left);
  else if (d >= 48) controls = uint16_t(controls | k_steer_right);
}

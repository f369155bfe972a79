// The player's car, once a game frame: the keys become control bits, the engine pushes
// the revs up through the gear's thrust against its drag, the gearbox shifts at the
// table's revs and keeps the road speed across the change, the frame's losses (hills,
// empty tank, the verge, damage, the brake) slow it, the steering angle moves the car
// across the road, and the items, zones and spins run their course. Every motion is
// scaled by the refreshes the previous frame took, so the race keeps its pace whatever
// the frame rate.
#include "game/player.h"

#include <algorithm>

#include "cartridge/rom.h"
#include "cartridge/rom_release.h"
#include "game/objects.h"
#include "game/objects_measured.h"
#include "game/player_measured.h"
#include "game/race.h"
#include "game/sound.h"
#include "game/track_tables.h"

using namespace player_measured;
using namespace player_ram;

namespace {

// Keeps the low 16 bits and reads them as signed, so results wrap as a 16-bit register would:
// 0x8000 becomes -32768.
inline int16_t s16(int64_t v) { return int16_t(uint16_t(v)); }
inline bool negative(const RamWord& w) { return int16_t(w) < 0; }

uint16_t refreshes() { return refreshes_last_frame; }
CarEntry own_entry() { return CarEntry{k_car_table + table_offset}; }
// The state without its top bit, so a comparison with state 1 or 6 holds whether or not that bit
// is set.
uint16_t state_of(PlayerRecord r) { return r.hit_state() & 0x7FFF; }

uint16_t part_word(uint32_t table, uint8_t part) { return rom_word(table + 2u * part); }

// The revs: bits 8 to 23 of the 32-bit speed.
uint16_t revs_of(uint32_t speed) { return uint16_t(speed >> 8); }

// ---- step 1: the roll to the grid and the line before the start ----
void pre_start_roll(uint32_t record) {
  PlayerRecord r{record};
  if (negative(countdown)) follow_car_step(record);
  uint16_t n = refreshes();
  uint32_t v = r.speed_long();
  // Accelerating gains 0x6000 a refresh and the fall below takes 0x2000 in either case, a net
  // quarter of a whole unit. The cap comes before the fall: with one refresh, a whole part of 9
  // becomes 0x0009FFFF and leaves as 0x0009DFFF.
  if (controls & k_accelerate) {
    v += 0x6000u * n;
    if (int16_t(v >> 16) > 8) v = 0x0009FFFF;
  }
  int64_t fallen = int64_t(v) - int64_t(0x2000) * n;
  r.speed_long() = uint32_t(std::max<int64_t>(fallen, 0));
}

// ---- step 3 ----
void nitro_step(PlayerRecord r) {
  // A request while the timer still runs is ignored: no charge is spent and no sound is asked for.
  if ((controls & k_nitro) && r.nitro_timer() == 0) {
    if (r.nitro_count() != 0) {
      r.nitro_count() = uint8_t(r.nitro_count() - 1);
      r.nitro_timer() = nitro_time;
      sound_request_cooldown(r.base, 0xFF1B, sound_volume, 60);
    } else {
      sound_request(0xFF1C, sound_volume);
    }
  }
  // The timer already loses this frame's refreshes in the frame that sets it, and stops at 0.
  r.nitro_timer() = uint16_t(std::max(0, int32_t(r.nitro_timer()) - refreshes()));
}

void spin_start(PlayerRecord r) {
  // The state is written without its begun mark, so picture_step starts the sequence from its
  // first picture later in the same frame.
  r.hit_state() = 5;
  sound_request(0xFF29, sound_volume);
  CarEntry e = own_entry();
  e.flags() = uint8_t(e.flags() | k_car_no_contact);
}

// ---- steps 4 and 5: the one-shot actions ----
void item_actions(PlayerRecord r) {
  // The control bit is taken even if the state or an empty count refuses the action.
  if (controls & k_action_7) {
    controls = uint16_t(controls & ~k_action_7);
    if (r.hit_state() == 0 && r.item_count(3) != 0) {
      r.item3_word() = uint16_t(r.item3_word() - 1);
      if (!(r.flags() & k_spinning)) {
        r.flags() = uint16_t(r.flags() | k_spinning | k_timed_spin);
        spin_start(r);
        r.spin_row() = 32;
        // Both words record the speed at which the spin begins.
        r.spin_speed() = r.speed_word();
        r.spin_floor() = r.speed_word();
      }
    }
  }
  if (controls & k_action_5) {
    controls = uint16_t(controls & ~k_action_5);
    if (r.hit_state() == 0) {
      // A bump time of 0 starts note_counter, which runs next and so counts this frame's refreshes
      // already.
      r.bump_time() = 0;
      r.hit_state() = 1;
      sound_request(0xFF1D, sound_volume);
    }
  }
}

// ---- step 6: the note counter's two notes ----
void note_counter(PlayerRecord r) {
  // A negative bump time means the counter is idle. A running one stops itself when it passes
  // 32767 and wraps to a negative value.
  if (negative(race_switches) || negative(r.bump_time())) return;
  int32_t before = int16_t(r.bump_time());
  int32_t after = before + refreshes();
  r.bump_time() = uint16_t(after);
  after = int16_t(uint16_t(after));
  // The notes fall where the count crosses from 83 to 84 and from 87 to 88, tested as crossings
  // because a frame can add several refreshes: 82 + 3 = 85 still sounds the first.
  if ((before <= 83 && after > 83) || (before >= 84 && before <= 87 && after > 87)) sound_request(0x7F21, sound_volume);
}

// A player's record behind a car-table offset, or 0 for a computer car.
uint32_t player_at_table(uint16_t offset) {
  if (offset == 0) return player1.base;
  // The second table entry belongs to player 2 only when the low four bits of game_mode are not
  // all zero; otherwise it is a computer car.
  if (offset == k_car_entry_bytes && (game_mode & 0x000F) != 0) return player2.base;
  return 0;
}

// ---- step 7: item 2 drains the speed of the car drawn ahead ----
void drain_step(PlayerRecord r) {
  if (!(controls & k_action_6)) return;
  RamByte count = r.item_count(2);
  if (!(count & 0x7F) || negative(r.target_car())) return;
  uint16_t n = refreshes();
  // Draining costs 8 a refresh from a byte of charge, and each borrow spends one item, so an item
  // lasts 32 refreshes. With charge 10 and two refreshes, 10 - 16 = -6 becomes 250 and the count
  // drops by one.
  int32_t charge = int32_t(r.charge()) - 8 * int32_t(n);
  for (; charge < 0; charge += 256)
    if (count & 0x7F) count = uint8_t(count - 1);
  r.charge() = uint8_t(charge);

  uint16_t target = r.target_car();
  if (uint32_t victim = player_at_table(target)) {
    PlayerRecord t{victim};
    // The other player loses speed in proportion to speed_table, weighted by the loss factor kept
    // in that player's own record.
    int64_t p = car_step_product(victim);
    int64_t speed = int64_t(uint32_t(t.speed32())) - (p >> 16) * int64_t(t.loss_kept());
    t.speed32() = uint32_t(std::max<int64_t>(speed, 0));
    // What the other car loses comes back as a negative loss, which losses() subtracts, so this
    // car speeds up.
    frame_loss = uint16_t(frame_loss - uint16_t(p >> 24));
  } else {
    CarEntry e{k_car_table + target};
    uint32_t s = e.speed_long();
    // A computer car loses 1/256 of its speed a refresh. At 0x00800000 with two refreshes it loses
    // 0x10000, and frame_loss falls by 256.
    uint64_t sn = uint64_t(s) * n;
    int64_t left = int64_t(s) - int64_t(sn >> 8);
    e.speed_long() = uint32_t(std::max<int64_t>(left, 0));
    frame_loss = uint16_t(frame_loss - uint16_t(sn >> 16));
  }
}

// ---- step 8 ----
void fuel_step(PlayerRecord r) {
  if (negative(race_switches) || r.fuel_units() == 0) return;
  // The burn is 3/16 of the revs a refresh: 4096 revs burn 768. It is clamped at 0 because a
  // frame's burn can exceed what is left.
  uint32_t burn = (uint32_t(r.revs()) * 0x3000u) >> 16;
  int64_t fuel = int64_t(uint32_t(r.fuel())) - int64_t(burn) * refreshes();
  r.fuel() = uint32_t(std::max<int64_t>(fuel, 0));
}

// ---- step 9: one refresh of thrust and drag ----
void speed_refresh(PlayerRecord r) {
  uint32_t speed = r.speed32();
  if (controls & k_accelerate) {
    // The nitro and the boost add to the engine's thrust before the halving, so both are halved
    // too while k_full_thrust is clear.
    uint16_t t = engine_thrust;
    if (r.nitro_timer() != 0) t = uint16_t(t + nitro_thrust);
    if (r.prize_0248() != 0) t = uint16_t(t + 0x2400);
    if (!(r.flags() & k_full_thrust)) t = uint16_t(t >> 1);
    uint32_t p = uint32_t(t) * gear_thrust;
    // The push is bits 8 to 23 of the product. When the product reaches 0x800000, only the high
    // byte is held: 0x00901234 gives 0x9012, which becomes 0x7F12.
    uint16_t a = uint16_t(p >> 8);
    // The console kept the push within a signed word: past it the high byte is held.
    if (p & 0xFF800000u) a = uint16_t((a & 0x00FF) | 0x7F00);
    speed += a;
  }
  // Drag has a constant part u and a part growing with the square of the revs, taken after this
  // refresh's thrust. At 4096 revs the square is 2^24, so the drag is 2u. The test on the last
  // line keeps the unsigned speed from wrapping below 0.
  uint16_t u = uint16_t(gear_drag - drag_cut);
  uint32_t v = revs_of(speed);
  uint32_t vv = v * v;
  uint64_t drag = ((uint64_t(vv) * u) >> 24) + u;
  r.speed32() = speed >= drag ? uint32_t(speed - drag) : 0;
}

// ---- step 10: the thrust is halved until the engine has caught up with the roll ----
void thrust_phase(PlayerRecord r) {
  if (!(r.flags() & k_full_thrust)) {
    int64_t fall = int64_t(controls & k_accelerate ? 0x1000 : 0x4000) * refreshes();
    int64_t v = int64_t(uint32_t(r.speed_long())) - fall;
    r.speed_long() = uint32_t(std::max<int64_t>(v, 0));
    // The flag set here takes effect at once: the next test then copies the engine's speed over
    // the roll in the same frame.
    if (uint32_t(r.speed_long()) == 0 || r.second_speed() <= r.speed_whole()) r.flags() = uint16_t(r.flags() | k_full_thrust);
  }
  if (r.flags() & k_full_thrust) r.speed_long() = uint32_t(r.speed32());
}

void gear_words_load(PlayerRecord r) {
  // The word for the handling part is a byte offset into the gear tables, and the gear picks a
  // word from there. handling_part and the gear must be set before this call; the ratio is copied
  // to the record after the load has replaced it.
  car_handling_load(uint16_t(rom_word(k_handling_base + 2u * handling_part) + 2u * r.gear()));
  r.gear_ratio() = gear_ratio;
}

// ---- step 11 ----
void gearbox(PlayerRecord r) {
  uint16_t v = r.revs();
  // Road speed is the revs times the ratio with its lowest bit dropped. It is stored every frame,
  // shift or not, because drain_step and lateral_step work from it.
  uint32_t e = uint32_t(v) * uint32_t(gear_ratio >> 1) * 2u;
  r.speed_table() = e;
  // At most one gear is changed a frame, and only the tables' shift revs bound the gear.
  if (v >= shift_up) r.gear() = uint16_t(r.gear() + 1);
  else if (v < shift_down) r.gear() = uint16_t(r.gear() - 1);
  else return;
  gear_words_load(r);
  if (!negative(race_switches)) r.loss_kept() = gear_loss;
  // Dividing the old road speed by the new ratio keeps the car's pace across the shift. At 6000
  // revs with ratio 100, e is 600000; a new ratio of 150 gives 4000 revs, stored as 4000 * 256.
  r.speed32() = divide_40_steps(e, gear_ratio);
}

// ---- step 12, the road's offset at the car's row ----
void row_offset_set(PlayerRecord r) {
  uint16_t i = ring_at;
  int16_t offset = 0;
  if (!(ram_rd8(track_ram::ring_flags + 2u + i) & track_ram::k_flag_passed)) {
    int32_t s0 = int16_t(ram_rd16(track_ram::ring_shift + i));
    int32_t s1 = int16_t(ram_rd16(track_ram::ring_shift + 2u + i));
    // Interpolates between this ring entry and the next by the fraction within the row, then
    // negates. With shifts 100 and 200 and a fraction of 0x8000, f is 0x4000, the added part is 50
    // and the offset is -150.
    int32_t f = (r.fraction_word() >> 1) & 0x7F80;
    offset = s16(-(s0 + (((s1 - s0) * 2 * f) >> 16)));
  }
  r.row_offset() = uint16_t(offset);
  r.row_offset_kept() = (fork_copy & 0x8001) ? uint16_t(offset) : 0;
}

// Adds up the frame's losses on top of what drain_step left in frame_loss, then takes the sum
// times the gear's loss factor off the speed. It must follow gearbox, which may replace both that
// factor and the speed.
void losses(PlayerRecord r) {
  uint16_t n = refreshes();
  bool moving = int16_t(r.speed_word()) > 15;
  int64_t l = int16_t(frame_loss);
  if (moving) l += int16_t(r.camera_height()) * n;
  bool switches = !negative(race_switches);
  if (switches) {
    if (r.fuel_units() == 0 && moving) l += 128 * n;
    row_offset_set(r);
  }
  uint16_t i = ring_at;
  int32_t limit = ram_rd16(track_ram::ring_width + i) == 0 ? int16_t(track_ram::half_width)
                                                          : int16_t(track_ram::half_width_wide);
  int32_t lateral = int16_t(r.lateral_word());
  // With the switches on, the car is off the road only if it is also too far from the row's
  // offset. With limit 400, lateral -450 and offset -300 it is 150 away, so no loss is added.
  bool off = std::abs(lateral) >= limit && (!switches || std::abs(int16_t(r.row_offset()) - lateral) >= limit);
  if (off) {
    if (switches) r.bonus_bits() = uint8_t(r.bonus_bits() & ~0x10);
    if (moving) l += 128 * n;
  }
  // Damage costs one unit of loss a refresh for each full 1024.
  if (switches && moving) l += (r.damage() >> 10) * n;
  if (controls & k_brake) l += 256 * n;
  frame_loss = uint16_t(l);
  int64_t speed = int64_t(uint32_t(r.speed32())) - int64_t(int16_t(frame_loss)) * int16_t(gear_loss);
  // The upper clamp matters because a drain can make the loss negative and so raise the speed.
  r.speed32() = uint32_t(std::clamp<int64_t>(speed, 0, 0xFFFFFFFF));
}

// The shift rounds toward minus infinity, so the two directions differ slightly: with b at 0x7FFF,
// a d of 24 gives 11 and -24 gives -12.
int16_t angle_step(int64_t b, int64_t d) { return s16((b * d) >> 16); }

// ---- steps 13 to 15 ----
void steering(PlayerRecord r) {
  uint16_t n = refreshes();
  // The steering's strength follows the speed and is held at 0x7FFF above 127. At speed 0 the
  // angle does not move.
  int32_t b = int16_t(r.speed_word()) > 127 ? 0x7FFF : int32_t(r.speed_at_0f());
  int16_t angle = int16_t(r.steering());
  if (angle != 0) {
    int16_t turned = s16(angle + angle_step(b, angle > 0 ? -12 * n : 12 * n));
    // The return to centre stops at 0 instead of swinging to the other side.
    if ((turned < 0) != (angle < 0)) turned = 0;
    angle = turned;
  }
  // losses() has already spent frame_loss, so the word is reused to tell lateral_step which
  // steering limit was reached: 128 right, 0xFF80 left, 0 neither.
  frame_loss = 0;
  if (controls & k_steer_right) angle = s16(angle + angle_step(b, 24 * n));
  else if (controls & k_steer_left) angle = s16(angle + angle_step(b, -24 * n));
  if (angle >= 128) {
    angle = 128;
    frame_loss = 128;
  } else if (angle < -128) {
    angle = -128;
    frame_loss = 0xFF80;
  }
  r.steering() = uint16_t(angle);
}

// ---- step 16 ----
void slide_step(PlayerRecord r) {
  int16_t slide = int16_t(r.slide());
  if (slide == 0) return;
  uint16_t n = refreshes();
  // The car moves by the slide as it stood before this frame's decay of 160 a refresh. A slide of
  // 400 at two refreshes a frame goes to 80, then to 0.
  r.lateral() = uint32_t(r.lateral()) + uint32_t(int64_t(slide) * 256 * n);
  int32_t toward = 160 * n;
  r.slide() = uint16_t(slide > 0 ? std::max<int32_t>(slide - toward, 0) : std::min<int32_t>(slide + toward, 0));
}

// ---- step 17: the angle moves the car, less what the engine's pull takes away ----
void lateral_step(PlayerRecord r) {
  if (r.flags() & (k_driven | k_spinning)) return;
  uint16_t n = refreshes();
  // The pull grows with road speed and shortens the angle toward 0, never past it: with g = 30, an
  // angle of 100 acts as 70 and one of -20 does nothing.
  int16_t g = s16((int64_t(uint32_t(r.speed_table())) * grip) >> 24);
  int16_t angle = int16_t(r.steering());
  int32_t effective = angle >= 0 ? std::max<int32_t>(angle - g, 0) : std::min<int32_t>(angle + g, 0);
  // The unsigned product wraps, which gives the correct negative change for a negative angle.
  int32_t change = int32_t(uint32_t(r.speed_at_0f() >> 2) * uint32_t(effective * n));
  int16_t drift = int16_t(r.curve_scroll_kept());
  bool sliding = r.slide() != 0;
  // The curve's drift is left out while the car slides; slide_step has already moved it.
  int32_t drift_change = sliding ? 0 : drift * 256;
  r.lateral() = uint32_t(r.lateral()) + uint32_t(change) + uint32_t(drift_change);

  // The squeal: while the engine has not caught up, or while the car is carried along
  // a curve against the steering's limit and its own move does not undo it.
  int16_t moved = s16((change >> 8) + (drift_change >> 8));
  bool runs = !(r.flags() & k_full_thrust) ||
              (drift != 0 && (drift < 0) != (int16_t(frame_loss) < 0) && moved >= 0);
  if (!runs) {
    r.squeal() = 0;
    return;
  }
  uint16_t state = state_of(r);
  if (state == 1 || state == 6) {
    r.squeal() = 0;
    return;
  }
  // The sound repeats every four refreshes. Since the timer rests at 0, a new squeal is heard in
  // its first frame.
  int32_t t = int16_t(r.squeal()) - int32_t(n);
  if (t < 0) {
    t += 4;
    sound_request(0x4F21, sound_volume);
  }
  r.squeal() = uint16_t(t);
}

int16_t by_sign(int16_t v) { return v < 0 ? -640 : 640; }

// ---- step 18: the road's edges hold the car ----
void edges(PlayerRecord r) {
  int16_t lateral = int16_t(r.lateral_word());
  if (negative(race_switches)) {
    if (std::abs(lateral) > 639) r.lateral_word() = uint16_t(by_sign(lateral));
    return;
  }
  int16_t offset = int16_t(r.row_offset());
  bool shifted = fork_copy & 0x8001;
  if (std::abs(lateral) > 639) {
    // A car past 639 is held only if it is also more than 639 from the row's offset. With lateral
    // -1000 and offset -300, it goes to -940 on a shifted row, else to -640; at -900 it is only
    // 600 away and stays.
    if (int32_t(offset) - lateral > 639) lateral = shifted ? s16(offset - 640) : by_sign(lateral);
    else if (int32_t(lateral) - offset > 639) lateral = shifted ? s16(offset + 640) : by_sign(lateral);
  }
  if (((r.row() + 8) & 0x20) && track_ram::shift_selector == 6) {
    // Half the offset is the line between the two roads, and the sign of fork_copy tells which
    // side is closed. With offset -600 the line is -300: lateral -100 moves to -300 when fork_copy
    // is negative, and lateral -400 moves there when it is not.
    int16_t h = int16_t(offset >> 1);
    bool agree = (s16(h - lateral) < 0) == (offset < 0);
    if (negative(fork_copy) ? agree : !agree) lateral = h;
  }
  r.lateral_word() = uint16_t(lateral);
}

// Picture 3 is straight ahead and lower numbers lean right. The lower bounds are inclusive, so 24
// gives picture 2 and -24 still gives 3.
uint8_t picture_by_angle(int16_t a) {
  if (a >= 96) return 0;
  if (a >= 64) return 1;
  if (a >= 24) return 2;
  if (a >= -24) return 3;
  if (a >= -64) return 4;
  if (a >= -96) return 5;
  return 6;
}

// ---- step 19: a state's picture sequence, else the picture by the steering ----
void picture_step(PlayerRecord r) {
  bool vs = (game_mode & k_mode_race_kind) == 2;
  uint16_t state = r.hit_state();
  if (!vs && state != 0) {
    uint32_t s2 = 2u * (state & 0x7FFF);
    // The first frame of a state only marks it begun and shows its first picture; the advance by
    // refreshes starts a frame later.
    if (!(state & k_state_begun)) {
      r.hit_state() = uint16_t(state | k_state_begun);
      r.flags() = uint16_t(r.flags() & ~k_picture_held);
      r.picture_word() = rom_word(k_state_first + s2);
    } else if (!(r.flags() & k_picture_held)) {
      uint32_t w = r.picture_word() + uint32_t(refreshes()) * rom_word(k_state_step + s2);
      uint16_t last = rom_word(k_state_last + s2);
      if (w >= last) {
        if (rom_word(k_state_flags + s2) & k_state_hold) {
          r.flags() = uint16_t(r.flags() | k_picture_held);
          r.picture_word() = last;
        } else {
          // Clearing the state here lets the test below choose the steering picture in the same
          // frame.
          r.hit_state() = 0;
        }
      } else {
        r.picture_word() = uint16_t(w);
      }
    }
  }
  if (vs || r.hit_state() == 0) {
    r.picture_word() = 0;
    r.picture() = picture_by_angle(int16_t(r.steering()));
  }
  own_entry().height() = rom_word(k_picture_heights + 2u * r.picture());
}

// ---- step 21: refuel, repair, boost pads and spin zones ----
void zones(PlayerRecord r) {
  uint16_t state = state_of(r);
  if (negative(race_switches) || state == 1 || state == 6 || r.zone() == 0) {
    // Zeroing the ping timer outside a zone makes the next zone sound on its first frame.
    r.zone_ping() = 0;
    return;
  }
  // Only the low byte of zone_at counts, as a signed value: 0x10 gives 256 and 0xF0 gives -256.
  int32_t z = int32_t(uint32_t(r.zone_at()) << 24) >> 20;   // x 16, sign from bit 11
  int32_t w = r.zone_width() + 32;
  if (std::abs(z - int16_t(r.lateral_word())) >= w) {
    r.zone_ping() = 0;
    return;
  }
  uint16_t n = refreshes();
  switch (r.zone()) {
    case 1: {
      car_message_request(r.base, 58);
      // A whole unit of fuel takes 8 refreshes at 0x2000. Once the whole part passes 39, the tank
      // is set to the full value.
      uint32_t rate = rom_release_current() == k_release_japan ? 0x3000 : 0x2000;
      uint64_t fuel = uint64_t(uint32_t(r.fuel())) + uint64_t(rate) * n;
      r.fuel() = (fuel >> 16) > 39 ? objects_ram::k_fuel_full : uint32_t(fuel);
      scene_timer_ping(r.base, 0xFF20);
      break;
    }
    case 2:
      car_message_request(r.base, 59);
      r.damage() = uint16_t(std::max(0, int32_t(r.damage()) - 512 * int32_t(n)));
      scene_timer_ping(r.base, 0xFF14);
      break;
    // The boost is renewed while the car is on the pad. player_car_frame takes 30 a refresh, so it
    // lasts 20 refreshes afterwards.
    case 3: r.prize_0248() = 600; break;
    case 4:
      // A car already spinning is left alone, so staying on the zone does not restart the spin.
      if (!(r.flags() & k_spinning)) {
        r.flags() = uint16_t((r.flags() | k_spinning) & ~k_timed_spin);
        spin_start(r);
      }
      break;
    default: break;
  }
}

// ---- step 22 ----
void low_fuel_beep(PlayerRecord r) {
  if (negative(race_switches)) return;
  // The counter passes 16 bits every 32 refreshes, and that carry is the beat. It runs whatever
  // the fuel level, but sounds only with 1 to 8 units left and the race not finished.
  uint32_t beep = uint32_t(r.beep()) + 0x800u * refreshes();
  r.beep() = uint16_t(beep);
  uint16_t units = r.fuel_units();
  if ((beep >> 16) && units >= 1 && units <= 8 && !(r.flags() & k_finished)) sound_request(0xFF26, sound_volume);
}

}  // namespace

// Bitwise division whose eight extra steps give x * 256 / d, placing the quotient in bits 8 and
// up, where revs_of reads it: 1000 by 10 gives 25600. This holds while x / d is below 2^24 and d
// is at most 0x8000, since the remainder has 16 bits. A divisor of 0 returns 0xFFFFFFFF.
uint32_t divide_40_steps(uint32_t x, uint16_t d) {
  uint16_t r = uint16_t(x >> 31);
  x <<= 1;
  for (int step = 0; step < 40; step++) {
    uint32_t q = r >= d ? 1 : 0;
    r = uint16_t((uint16_t(r - q * d) << 1) | (x >> 31));
    x = (x << 1) | q;
  }
  return x;
}

int64_t car_step_product(uint32_t record) {
  return int64_t(int32_t(uint32_t(PlayerRecord{record}.speed_table()))) * refreshes();
}

void car_handling_load(uint16_t offset) {
  // Takes one word from each table, all at the same byte offset, into that table's own game-memory
  // word.
  for (uint32_t k = 0; k < k_gear_table_count; k++)
    ram_wr16(k_gear_words[k], rom_word(k_gear_tables + k_gear_table_bytes * k + offset));
}

void player_frame_setup() {
  // Loads the words the frame's steps read, so it must run before player_car_frame. Controls are
  // cleared before player_controls, which only adds bits.
  PlayerRecord r = player1;
  handling_part = part_handling;
  engine_thrust = part_word(k_engine_thrust, part_engine);
  drag_cut = part_word(k_drag_cut, part_engine);
  nitro_thrust = part_word(k_nitro_thrust, part_nitro);
  nitro_time = part_word(k_nitro_time, part_nitro);
  grip = part_word(k_grip, part_steering);
  damage_factor = part_word(k_damage_factor, part_damage);
  gear_words_load(r);
  sound_volume = k_sound_volume;
  controls = 0;
  car_number = 0;
  table_offset = 0;
  fork_copy = uint16_t(track_ram::fork_word);
  ring_at = track_tables::ring_entry(r.row());
  if ((r.flags() & k_finished) || !(game_mode & 0x0010)) player_road_limits(r.base);
  else player_controls(player1_keys);
}

void player_controls(const KeysRecord& keys) {
  uint16_t held = keys.pad.held;
  uint16_t pressed = keys.pad.pressed;
  auto mask = [&](uint32_t k) { return ram_rd16(keys.buttons + 2 * k); };
  uint16_t c = controls;
  if (held & mask(0)) c |= k_accelerate;
  if (held & mask(1)) {
    c |= k_brake;
    keys.brake_light = k_brake_light_on;
  } else {
    keys.brake_light = k_brake_light_off;
  }
  uint16_t item = keys.selected;
  // A press is taken once: the pad keeps it marked while the button stays down.
  uint16_t taken = 0;
  if (pressed & mask(2)) {
    // A new press and a held button read separate tables, so an item can act once, continuously or
    // both. Both use the item selected before any change below.
    c |= rom_word(k_item_pressed + 2u * item);
    taken |= mask(2);
  }
  if (held & mask(2)) c |= rom_word(k_item_held + 2u * item);
  if (pressed & mask(3)) {
    // Steps down to the nearest owned item and ends on item 0 even if that one is not owned. The
    // search upward below keeps the selection when it finds nothing.
    uint16_t k = std::min<uint16_t>(item, k_items);
    while (k > 0 && ram_rd8(keys.owned + --k) == 0) {}
    item = k;
    taken |= mask(3);
  } else if (pressed & mask(4)) {
    for (uint16_t k = uint16_t(item + 1); k < k_items; k++)
      if (ram_rd8(keys.owned + k) != 0) {
        item = k;
        break;
      }
    taken |= mask(4);
  }
  // Only the presses handled here are cleared; the others stay marked in the pad's word.
  keys.pad.pressed = uint16_t(pressed & ~taken);
  if (held & k_pad_right) c |= k_steer_right;
  if (held & k_pad_left) c |= k_steer_left;
  controls = c;
  keys.selected = item;
  PlayerRecord r{keys.record};
  r.selected_count() = r.item_count(item);
  item_index = item;
}

void player_car_frame(uint32_t record) {
  PlayerRecord r{record};
  if (countdown != 0) {
    pre_start_roll(record);
    return;
  }
  frame_loss32 = 0;
  nitro_step(r);
  item_actions(r);
  note_counter(r);
  drain_step(r);
  fuel_step(r);
  // Drag depends on the speed it has just changed, so the refreshes are run one by one rather than
  // multiplied.
  for (uint32_t k = 0, n = refreshes(); k < n; k++) speed_refresh(r);
  thrust_phase(r);
  gearbox(r);
  losses(r);
  steering(r);
  slide_step(r);
  lateral_step(r);
  edges(r);
  picture_step(r);
  // The boost is counted down before zones, so a pad touched this frame leaves the full 600 for
  // the next.
  r.prize_0248() = uint16_t(std::max(0, int32_t(r.prize_0248()) - 30 * int32_t(refreshes())));
  zones(r);
  low_fuel_beep(r);
  int32_t pitch = std::clamp<int32_t>(int16_t(r.speed_word()) * int32_t(refreshes()), 0, 128);
  r.pitch_step() = uint8_t(r.pitch_step() + pitch);
}

void scene_timer_ping(uint32_t record, uint16_t sound) {
  PlayerRecord r{record};
  int32_t t = int16_t(r.zone_ping()) - int32_t(refreshes());
  if (t >= 0) {
    r.zone_ping() = uint16_t(t);
    return;
  }
  r.zone_ping() = 0;
  // If another effect is already requested, the timer stays at 0 and the ping is tried again next
  // frame.
  if (shared_ram::effect_request != 0) return;
  r.zone_ping() = 16;
  sound_request(sound, sound_volume);
}

// ---- messages ----

void message_request(uint32_t word, uint16_t message) {
  using objects_measured::k_message_priorities;
  RamWord shown{word};
  uint16_t now = track_tables::bank_word(objects_measured::k_bank_83, uint16_t(k_message_priorities) + 2u * shown);
  uint16_t asked = track_tables::bank_word(objects_measured::k_bank_83, uint16_t(k_message_priorities) + 2u * message);
  // A message of equal priority replaces the one shown; only a lower one is dropped.
  if (asked >= now) shown = message;
}

void race_message_request_0233(uint16_t message) { message_request(player1.message().index, message); }
void race_message_request_02e6(uint16_t message) { message_request(player2.message().index, message); }
// The VS race's third and fourth players.
void race_message_request_0295(uint16_t message) {
  message_request(PlayerRecord{objects_ram::k_player3_record}.message().index, message);
}
void race_message_request_0348(uint16_t message) {
  message_request(PlayerRecord{objects_ram::k_player4_record}.message().index, message);
}

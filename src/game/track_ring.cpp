// The road ahead, every frame: the segment walk that jumps a player's distance at a
// fork, the road ring 32 rows ahead of player 1 (curve, height change, width, limits,
// colours, flags, segment shift and second value, surface), the track events its rows
// run, the roadside objects that become due, and the camera height over the road.
#include <cstdlib>

#include "cartridge/rom.h"
#include "game/platform.h"
#include "game/track.h"
#include "game/track_tables.h"
#include "host/state_section.h"

using namespace track_tables;

ZV_SAVED_BSS TrackRingFork g_track_ring_fork[2];

void track_ring_fork_reset() {
  for (TrackRingFork& f : g_track_ring_fork) f = TrackRingFork{};
}

namespace {

constexpr uint32_t k_ring_ahead = 32;
// Segment records a walk may pass in one frame before the list is taken as endless:
// more than a bank of them cannot exist.
constexpr uint32_t k_scan_max = 0x10000 / k_segment_bytes + 1;

inline int16_t s16(int32_t v) { return int16_t(uint16_t(v)); }

int16_t ring_word(uint32_t array, uint16_t e) { return int16_t(ram_rd16(array + e)); }

// The end of the object stream copied at load (the list's count + 1, within its room).
uint32_t stream_end() {
  uint32_t end = uint32_t(rom_word(k_track_stream + 4u * t_index() + 2)) + 1;
  return end > k_stream_room ? k_stream_room : end;
}

// The width value of a row: the first entry of the block's list whose next entry starts
// beyond the row.
uint16_t width_value(uint16_t list, int32_t row) {
  for (uint32_t at = list; at + k_width_entry_bytes <= 0x10000; at += k_width_entry_bytes) {
    if (int16_t(bank_word(k_bank_85, at + 4)) > row) return bank_word(k_bank_85, at + 2);
  }
  platform_unported("road_rows_build: a row list with no limit reaching the row (the original never ends)");
}

// The ring's target row, wrapped into the lap: a wrap starts the ring's segment walk
// again from the list's start.
void wrap_target(int32_t* target, uint16_t length) {
  if (*target >= 0 && *target < length) return;
  *target = row_in_lap(*target, length);
  ring_segment = 0;
}

// One ring entry for the target row T (which passing a fork not taken moves on).
void ring_fill(int32_t* target, uint16_t length, TrackRingFork& fork) {
  if (fork.armed && *target == int32_t(fork.far_end)) {
    int16_t jump = int16_t(far_jump);
    *target += jump;
    fork.extra = uint16_t(fork.extra + jump);
    fork.armed = 0;
    wrap_target(target, length);
  }

  uint16_t flags = 0;
  Segment seg{};
  bool inside = false;
  for (uint32_t n = 0;; n++) {
    if (n == k_scan_max) port_fatal("road_rows_build: a segment list that never ends");
    if (!segment_at(ring_segment, &seg) || segment_ends(seg, length)) break;
    int32_t d = *target - seg.first();
    if (d < 0) break;
    if (d < int32_t(k_segment_rows)) {
      inside = true;
      break;
    }
    flags |= k_flag_passed;
    ring_segment = uint16_t(ring_segment + k_segment_bytes);
    if (int16_t(fork_word) >= 0) {
      // A fork not taken: its far branch's rows are skipped, by the ring now and by the
      // player when it reaches the segment's end.
      pending_jump = uint16_t(pending_jump + seg.jump());
      *target += seg.jump();
      wrap_target(target, length);
    }
  }

  uint16_t t = uint16_t(*target);
  uint16_t e = ring_entry(t);
  Block b = block_of(t);
  uint16_t height = bank_word(k_bank_85, b.heights() + (t & ring_index_mask));
  ring_put(ring_curve, e, bank_word(k_bank_85, b.curves() + (t & ring_index_mask)));
  ring_put(ring_height, e, uint16_t(height - previous_height));
  if ((t & 3) == 3) previous_height = height;
  uint16_t colours = (t & 63) < 32 ? b.colours_first() : b.colours_last();
  ring_put(ring_colour, e, ram_rd16(uint16_t(k_row_colours + colours + 2 * (t & 31))));
  ring_put(ring_width, e, width_value(b.widths(), t));

  if (inside) {
    uint16_t d = uint16_t(t - seg.first());
    int16_t shift = int16_t(bank_word(k_bank_85, seg.shifts() + 2u * d));
    ring_put(ring_shift, e, uint16_t(shift));
    ring_put(ring_second, e, bank_word(k_bank_85, seg.seconds() + 2u * d));
    if (handler_usa(k_bank_82, rom_word(k_width_handlers + seg.width_handler())) == k_width_free) {
      ring_put(ring_left, e, k_free_left);
      ring_put(ring_right, e, k_free_right);
    } else {
      // The limits keep the car on its side of the middle between the two roads.
      ring_put(ring_left, e, shift < 0 ? uint16_t(shift >> 1) : 0xC001);
      ring_put(ring_right, e, shift < 0 ? 0x3FFF : uint16_t(shift >> 1));
    }
    uint16_t surfaces = d < 32 ? seg.surface_first() : seg.surface_last();
    ring_put(ring_surface, e, ram_rd16(uint16_t(k_row_colours + surfaces + 2 * (d & 31))));
    if (d == k_segment_rows - 2 && int16_t(fork_word) < 0 &&
        segment_handler(k_segment_handlers, seg.kind()) == k_segment_fork)
      flags = k_flag_fork_jump;
  } else {
    ring_put(ring_shift, e, 0);
    ring_put(ring_second, e, 0);
    ring_put(ring_left, e, left_limit);
    ring_put(ring_right, e, right_limit);
    ring_put(ring_surface, e, uint16_t(((t * 8) & 0x38) + surface_base));
  }
  if (fork.armed && t + 1 == fork.far_end) flags = k_flag_fork_end;
  ring_put(ring_flags, e, flags);

  uint8_t kind = ram_rd8(k_rows + 4u * t + 1);
  if (kind != 0) track_event_run(kind, uint16_t(t * 4));
}

// The curve word of a row as the ring holds it.
int32_t ring_curve_of(int32_t row) { return ring_word(ring_curve, ring_entry(uint16_t(row + pending_jump))); }

// The curve swept since the last frame, a whole row counting its curve word once.
void curve_sweep(int16_t row, int16_t last_row, uint8_t fraction, uint16_t last_fraction) {
  int32_t now = int32_t(fraction) << 8;
  int16_t rows = s16(row - last_row);
  if (rows == 0) {
    curve_scroll = uint16_t((ring_curve_of(row) * (now - int32_t(last_fraction))) >> 16);
    return;
  }
  if (rows < 0) {   // a spin ended behind the rows already expanded
    curve_scroll = 0;
    return;
  }
  int64_t sum = int64_t(ring_curve_of(last_row)) * (0x10000 - int32_t(last_fraction));
  for (int32_t r = last_row + 1; r < int32_t(last_row) + rows; r++) sum += int64_t(ring_curve_of(r)) * 0x10000;
  sum += int64_t(ring_curve_of(row)) * now;
  curve_scroll = uint16_t(sum >> 16);
}

// The objects whose rows the car has reached: their drawings wait in the upload slots.
void objects_due(int16_t row) {
  uint32_t end = stream_end();
  while (stream_at + k_stream_entry_bytes <= end) {
    uint32_t entry = k_stream + stream_at;
    if (int16_t(ram_rd16(entry)) > row) break;
    uint16_t kind = ram_rd16(entry + 3);
    if (kind == 0) {
      object_colour = uint16_t(ram_rd8(entry + 2) * 2);
    } else {
      bool low = kind < 256;
      road_object_spawn(uint16_t(entry), uint16_t(next_slot & 0xFF), uint16_t(kind * 2),
                        low ? k_descriptors : k_descriptors_high,
                        low ? k_descriptor_tiles : k_descriptor_tiles_high,
                        uint16_t(low ? k_object_colours : k_object_colours2));
      next_slot = uint16_t((next_slot + 2) & 0xFF);
    }
    stream_at = uint16_t(stream_at + k_stream_entry_bytes);
  }
}

// The segment whose kind drives the road shift: the first that starts at most 2 rows
// ahead and whose 64 rows reach 2 rows ahead.
void current_segment(int16_t row, uint16_t length) {
  int32_t ahead = int32_t(row) + 2;
  Segment seg{};
  uint16_t at = 0;
  for (uint32_t n = 0; n < k_scan_max; n++, at = uint16_t(at + k_segment_bytes)) {
    if (!segment_at(at, &seg) || segment_ends(seg, length)) break;
    int32_t d = ahead - seg.first();
    if (d >= 0 && d <= int32_t(k_segment_rows)) {
      uint16_t kind = seg.kind_word();
      if (uint8_t(kind) == k_kind_at_fork_end && int32_t(row) + 1 == int16_t(fork_end)) kind = 0;
      segment_kind = kind;
      segment_kind_byte = uint8_t(kind);
      return;
    }
  }
  segment_kind = 0;
  segment_kind_byte = 0;
}

// The camera's height over the road, from the heights 4 rows apart around the car.
void camera_height_set(int16_t row, uint16_t length) {
  PlayerRecord p = player1;
  int16_t h1 = int16_t(road_height_at(row_in_lap(int32_t(row) + 1, length)));
  int16_t h2 = int16_t(road_height_at(row_in_lap(int32_t(row) - 3, length)));
  int32_t place = (p.fraction_word() + 256) & 0x3FF;
  int32_t rise = (int32_t(s16(h1 - h2)) * place) >> 16;
  p.camera_height() = uint16_t(-rise - (h2 >> 6) - 9);
}

}  // namespace

uint16_t road_height_at(uint16_t row) {
  height_block = uint16_t(block_table + k_block_bytes * ((row >> 6) & 0xFF));
  return bank_word(k_bank_85, bank_word(k_bank_84, height_block + 2u) + (row & ring_index_mask));
}

void road_rows_build() {
  uint16_t length = length_checked();
  PlayerRecord p = player1;
  int16_t row = int16_t(p.row());
  int16_t last = int16_t(p.expanded_row());
  uint8_t fraction = p.row_fraction();
  TrackRingFork& fork = g_track_ring_fork[0];

  curve_sweep(row, last, fraction, p.expanded_fraction());
  int16_t rows = s16(row - last);
  if (rows >= 0) {
    int32_t target = int32_t(last) + int16_t(pending_jump) + int16_t(fork.extra) + int32_t(k_ring_ahead);
    wrap_target(&target, length);
    for (int16_t n = 0; n < rows; n++) {
      ring_fill(&target, length, fork);
      if (++target >= length) {
        target = 0;
        ring_segment = 0;
      }
    }
    p.expanded_row() = uint16_t(row);
    p.expanded_fraction() = uint16_t(fraction << 8);
  }

  objects_due(row);

  if (row >= int32_t(length)) {
    row = s16(row - length);
    p.row() = uint16_t(row);
    p.expanded_row() = uint16_t(p.expanded_row() - length);
    object_colour = k_object_colour_start;
    stream_at = 0;
    next_segment = 0;
    car_segment = 0;
  }

  current_segment(row, length);
  camera_height_set(row, length);
}

void road_rows_build_call() { road_rows_build(); }

// ---- forks ---------------------------------------------------------------------------

int16_t segment_gap(uint16_t segment) {
  return s16(int32_t(player1.row()) + 1 - int16_t(bank_word(k_bank_84, segment)));
}

void segment_step(const SegmentRecord& rec) {
  uint16_t length = length_checked();
  RamWord row{rec.row}, expanded{rec.expanded_row}, end{rec.fork_end}, jump{rec.far_jump};
  RamWord next{rec.next_segment}, car{rec.car_segment}, forkw{rec.fork_word}, pending{rec.pending_jump};
  TrackRingFork& fork = g_track_ring_fork[rec.view & 1];
  bool player2 = rec.view != 0;

  if (uint16_t(row) == uint16_t(end)) {
    // The far end of a taken fork: the distance jumps to where the branches meet, and
    // the shift at the new row is extrapolated from the two after it, so the road does
    // not jump sideways.
    row = uint16_t(row + jump);
    expanded = uint16_t(expanded + jump);
    uint16_t e = ring_entry(row);
    int16_t s1 = int16_t(ram_rd16(rec.ring_shift + e + 2u));
    int16_t s2 = int16_t(ram_rd16(rec.ring_shift + e + 4u));
    uint16_t x = uint16_t(s1 + (s1 - s2));
    ram_wr16(rec.ring_shift + e, x);
    ram_wr16(rec.ring_shift_copy + e, x);
    RamWord lateral_word{rec.lateral_word}, companion{rec.lateral_copy_high}, difference{rec.fork_difference};
    lateral_word = uint16_t(lateral_word - x);
    companion = uint16_t(companion - x);
    difference = uint16_t(s1 - s2);
    end = k_no_fork_end;
    fork = TrackRingFork{};
  }

  Segment seg{};
  for (uint32_t n = 0;; n++) {
    if (n == k_scan_max) port_fatal("player_segment_step: a segment list that never ends");
    if (!segment_at(next, &seg) || segment_ends(seg, length)) break;
    if (int32_t(int16_t(row)) + 1 - seg.first() < int32_t(k_segment_rows)) break;
    uint16_t handler = segment_handler(rec.handlers, seg.kind());
    if (handler == (player2 ? k_segment2_fork : k_segment_fork)) {
      if (int16_t(forkw) < 0) {
        RamDword lateral{rec.lateral}, last{rec.shift_last}, field{rec.fork_field};
        lateral = uint32_t(lateral) + uint32_t(last);
        end = uint16_t(seg.first() + int32_t(k_segment_rows) - 1 + seg.jump());
        jump = uint16_t(seg.far_jump());
        field = 0;
        fork = TrackRingFork{1, end, 0};
      } else {
        row = uint16_t(row + pending);
        expanded = uint16_t(expanded + pending);
        pending = 0;
      }
    } else if (handler == (player2 ? k_segment2_fork_end : k_segment_fork_end)) {
      forkw = 0;
    }
    next = uint16_t(next + k_segment_bytes);
  }

  bool moved = false;
  for (uint32_t n = 0; n < k_scan_max; n++) {
    if (!segment_at(car, &seg) || segment_ends(seg, length) || seg.first() > int16_t(row)) break;
    car = uint16_t(car + k_segment_bytes);
    moved = true;
  }
  segment_moved = uint16_t(moved ? segment_moved | k_segment_moved : segment_moved & ~k_segment_moved);
}

void player_segment_step() { segment_step(segment_rec1); }

// ---- track events --------------------------------------------------------------------

namespace {

struct EventView {
  uint32_t ring;        // the ring's base offset (0 or player 2's)
  uint32_t base_at, left_at, right_at;
  RamWord base() const { return RamWord{base_at}; }
  RamWord left() const { return RamWord{left_at}; }
  RamWord right() const { return RamWord{right_at}; }
};
const EventView k_event_views[2] = {{0, surface_base.index, left_limit.index, right_limit.index},
                                    {k_ring2, surface_base2.index, left_limit2.index, right_limit2.index}};

int16_t event_lateral(uint16_t offset) { return int16_t(int8_t(ram_rd8(k_rows + offset)) * 16); }
uint16_t event_width(uint16_t offset) { return ram_rd8(k_rows + offset + 2u); }

void event_limits(const EventView& v, uint16_t offset, uint16_t left, uint16_t right) {
  uint16_t e = uint16_t(offset >> 1) & ring_index_mask;
  v.left() = left;
  v.right() = right;
  ring_put(v.ring + ring_left, e, left);
  ring_put(v.ring + ring_right, e, right);
  ring_put(v.ring + ring_flags, e, uint16_t(ram_rd16(v.ring + ring_flags + e) | k_flag_event));
}

void event_set(const EventView& v, uint16_t base, uint16_t offset) {
  v.base() = base;
  int16_t w = event_lateral(offset);
  uint16_t r = event_width(offset);
  event_limits(v, offset, uint16_t(w - r), uint16_t(w + r));
}

void event_20c7(const EventView& v, uint16_t offset) {
  v.base() = k_surface_20c7;
  int16_t w = event_lateral(offset);
  event_limits(v, offset, uint16_t(-w), uint16_t(w));
}

void event_place_only(const EventView& v, uint16_t offset) {
  int16_t w = event_lateral(offset);
  uint16_t r = event_width(offset);
  event_limits(v, offset, uint16_t(w - r), uint16_t(w + r));
}

void event_clear(const EventView& v, uint16_t offset) {
  uint16_t e = uint16_t(offset >> 1) & ring_index_mask;
  ring_put(v.ring + ring_shift, e, 0);
  v.left() = 0;
  v.right() = 0;
  ring_put(v.ring + ring_left, e, 0);
  ring_put(v.ring + ring_right, e, 0);
}

}  // namespace

void track_event_set(uint16_t base, uint16_t offset) { event_set(k_event_views[0], base, offset); }
void track_event_20c7(uint16_t offset) { event_20c7(k_event_views[0], offset); }
void track_event_place_only(uint16_t offset) { event_place_only(k_event_views[0], offset); }
void track_event_clear(uint16_t offset) { event_clear(k_event_views[0], offset); }
void track_event2_set(uint16_t base, uint16_t offset) { event_set(k_event_views[1], base, offset); }
void track_event2_20c7(uint16_t offset) { event_20c7(k_event_views[1], offset); }
void track_event2_place_only(uint16_t offset) { event_place_only(k_event_views[1], offset); }
void track_event2_clear(uint16_t offset) { event_clear(k_event_views[1], offset); }

void track_event_run(uint8_t kind, uint16_t offset) {
  switch (handler_usa(k_bank_82, rom_word(k_event_handlers + 2u * kind))) {
    case k_event_set_2007: track_event_set(k_surface_2007, offset); return;
    case k_event_set_2047: track_event_set(k_surface_2047, offset); return;
    case k_event_set_2087: track_event_set(k_surface_2087, offset); return;
    case k_event_set_2107: track_event_set(k_surface_2107, offset); return;
    case k_event_set_c2e7: track_event_set(k_surface_c2e7, offset); return;
    case k_event_20c7: track_event_20c7(offset); return;
    case k_event_clear: track_event_clear(offset); return;
    case k_event_place_only: track_event_place_only(offset); return;
    case k_event2_set_2007: track_event2_set(k_surface_2007, offset); return;
    case k_event2_set_2047: track_event2_set(k_surface_2047, offset); return;
    case k_event2_set_2087: track_event2_set(k_surface_2087, offset); return;
    case k_event2_set_c2e7: track_event2_set(k_surface_c2e7, offset); return;
    case k_event2_set_2107: track_event2_set(k_surface_2107, offset); return;
    case k_event2_20c7: track_event2_20c7(offset); return;
    case k_event2_clear: track_event2_clear(offset); return;
    case k_event2_place_only: track_event2_place_only(offset); return;
    default: return;   // a kind that is an object, not an event
  }
}

// ---- roadside objects ----------------------------------------------------------------

void road_object_spawn(uint16_t entry, uint16_t slot, uint16_t kind_x2, uint32_t table, uint16_t field,
                       uint16_t colours) {
  uint16_t descriptor = rom_word(table + kind_x2);
  uint16_t key = bank_word(k_bank_86, descriptor);
  uint16_t tiles = uint16_t(descriptor + field);
  uint8_t vram_slot = ram_rd8(entry + 2u);
  ram_wr16(k_slot_source + slot, uint16_t(bank_word(k_bank_86, tiles) + ram_rd16(k_cache + key)));
  ram_wr16(k_slot_size + slot, bank_word(k_bank_86, tiles + 2u));
  ram_wr16(k_slot_bank + slot, 0x7F);
  ram_wr16(k_slot_vram + slot, uint16_t(vram_slot * 32));
  ram_wr16(k_slot_colour_at + slot, uint16_t(colours + 2 * ram_rd8(entry + 3u)));
  ram_wr16(k_slot_colour + slot, uint16_t(vram_slot * 2));
  road_objects_mark_dupes(slot);
}

// An earlier slot still waiting with the same drawing is marked, so the drawing is sent
// once, by the newest slot.
void road_objects_mark_dupes(uint16_t slot) {
  uint16_t source = ram_rd16(k_slot_source + slot), bank = ram_rd16(k_slot_bank + slot);
  uint16_t at = uint16_t(oldest_slot & 0xFF);
  for (uint32_t n = 0; n < 128 && at != slot; n++, at = uint16_t((at + 2) & 0xFF)) {
    if (ram_rd16(k_slot_source + at) == source && ram_rd16(k_slot_bank + at) == bank)
      ram_wr16(k_slot_bank + at, uint16_t(bank | k_slot_duplicate));
  }
}

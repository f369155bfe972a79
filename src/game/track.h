// The track tables and the road ahead: loading a track into game memory, and keeping
// each player's road ring, segment state, road shift, roadside objects and course map
// dot up to date while the race runs.
#pragma once
#include <cstdint>

#include "game/track_ram.h"

// ---- the track's settings and the championship's order ----
void track_settings_load();
// Both return the number of list entries examined; track_snap pays the skip bonus
// (money_skip_bonus(out)) for every entry it passes. A value missing from the list
// ends the championship (255).
unsigned track_snap(unsigned* out);
unsigned track_next();

// ---- loaders ($dp: the direct page of the block decoder's cells) ----
void track_map_load(uint16_t dp);
void track_setup_load();
void track_rows_build();
void track_objects_stream();
void track_segments_load(uint16_t dp);
void track_backdrop_load(uint16_t dp);
void track_tiles_load(uint16_t dp);
void track_palettes_load(uint16_t dp);
void track_block_triple(uint16_t dp);

// A solid object's extents on the road, from its row's kind and lateral position.
struct TrackBounds {
  int16_t left, right;
};
TrackBounds track_entry_bounds(uint8_t kind, int8_t lateral16);

// ---- every frame ----
void road_rows_build();
void road_rows_build_call();
uint16_t road_height_at(uint16_t row);
void player_segment_step();
void segment_step(const track_ram::SegmentRecord& rec);
// Rows from the segment's first row to the row after the car (row + 1 - first row).
int16_t segment_gap(uint16_t segment);

void road_shift_frame();
void road_shift_offset();
void road_shift_front(const track_ram::ShiftRecord& rec);
void road_shift_move(const track_ram::ShiftRecord& rec);
void road_shift_apply_for(const track_ram::ShiftRecord& rec);
void road_shift_apply();
void road_shift_settle_for(const track_ram::ShiftRecord& rec);
void road_shift_settle();
void road_shift_by_place();
void road_edges_side_for(const track_ram::EdgeRecord& rec);
void road_edge_shift_for(const track_ram::EdgeRecord& rec);
void race_scroll_commit();
void race_clear_0242_0208();

// Track events: `offset` is the row x 4 (the row's place in the rows table).
void track_event_run(uint8_t kind, uint16_t offset);
void track_event_set(uint16_t base, uint16_t offset);
void track_event_20c7(uint16_t offset);
void track_event_place_only(uint16_t offset);
void track_event_clear(uint16_t offset);
void track_event2_set(uint16_t base, uint16_t offset);
void track_event2_20c7(uint16_t offset);
void track_event2_place_only(uint16_t offset);
void track_event2_clear(uint16_t offset);

// Roadside objects: `entry` is the stream entry's game-memory address, `slot` the
// upload slot (a byte offset), `table` the descriptor table (a USA cartridge address),
// `field` the descriptor's tiles field and `colours` the colour word base.
void road_object_spawn(uint16_t entry, uint16_t slot, uint16_t kind_x2, uint32_t table, uint16_t field,
                       uint16_t colours);
void road_objects_mark_dupes(uint16_t slot);

// ---- the course map's dots ----
void track_map_dot_put(uint16_t row, uint16_t flag);
// The dot's byte offset in a strip copy, from $0156/$0158.
uint16_t track_map_dot_position();
void track_map_dot_draw(uint16_t offset);
void track_map_block_restore(uint16_t offset);

// The ring's own record of a taken fork's far end (per view): armed when the player's
// segment step sets the far end; the ring adds the far jump to its target when it gets
// there, and keeps it added until the player jumps too.
struct TrackRingFork {
  uint16_t armed;
  uint16_t far_end;
  uint16_t extra;   // rows the ring's target is ahead of its player's jump
};
extern TrackRingFork g_track_ring_fork[2];
void track_ring_fork_reset();

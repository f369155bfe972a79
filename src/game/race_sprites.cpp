// The race's sprites: the minimap dots, then the walk along the projected rows from the
// player's own row outward, drawing on each row the cars the order list puts there and
// the row's roadside object, so that nearer things take the lower sprite entries and a
// full table drops the far end; the high table last.
#include "game/race_sprites.h"

#include "cartridge/rom.h"
#include "game/coproc.h"
#include "game/objects_ram.h"
#include "game/platform.h"
#include "game/race_sprites_measured.h"
#include "game/race_sprites_ram.h"
#include "game/rng.h"
#include "game/track_ram.h"
#include "game/track_tables.h"

using namespace race_sprites_measured;
using namespace race_sprites_ram;
namespace cr = coproc_ram;

namespace {

// Keeps the low 16 bits and reads them as signed, so sums wrap instead of saturating: 40000
// becomes -25536.
inline int16_t s16(int32_t v) { return int16_t(uint16_t(v)); }

// The projected-row arrays hold 64 entries; slot offsets stay below this.
constexpr uint16_t k_slot_end = 128;
// Both bits are tested together in on_second_road: the far-branch bit must be set and the other
// bit of the mask clear.
constexpr uint8_t k_second_road_bits = 0x22;
// 51, the same height that entry_zero gives slot 0 and car_sprite_head_at adds to the player's
// car; marker_track takes it off again, so the four must agree.
constexpr int16_t k_marker_rise = 0x33;
constexpr uint16_t k_scale_one = 0x7FFF;

// s is a byte offset, two for each projected row, so slot 2 is the first row ahead of the player's
// own.
uint16_t word_at(uint32_t array, uint16_t s) { return ram_rd16(array + s); }
int16_t sword_at(uint32_t array, uint16_t s) { return int16_t(ram_rd16(array + s)); }
uint16_t step_of(uint16_t s) { return word_at(cr::rows_step, s); }

// Words of bank $86 by a pointer the cartridge holds, wrapping inside the bank as the
// console's indexed reads did; words of bank $7F the same way.
uint16_t bank86_word(uint32_t offset) { return track_tables::bank_word(k_bank_86, offset); }
uint16_t bank7f_word(uint32_t offset) { return ram_rd16(k_ram_bank_7f | (offset & 0xFFFF)); }

// car is the byte offset of an entry in the car table, not a car number: player 1's car is at 0
// and player 2's at 53.
CarEntry car_at(uint16_t car) { return CarEntry{k_car_table + car}; }
// The entry's first byte is how far the car stands between its row and the next, in 1/256 of a
// row.
uint8_t car_fraction(uint16_t car) { return ram_rd8(k_car_table + car); }
// The top six bits of the fraction pick one of 64 words within a row's step. At fraction 200 the
// index is the step plus 100; the most it adds is 126, which stays inside the 128 that entry_zero
// puts between the first two rows.
uint16_t car_scale_index(uint16_t s, uint8_t t) { return uint16_t(step_of(s) + (t >> 2) * 2); }

// One sprite at the fill offset. The table is full at the offset in $011A; a fill offset
// off the 4-byte grid or past the sprite area (a game-memory file can hold anything)
// writes nothing outside the sprite tables.
unsigned sprite_write(const CoprocSprite& sp) {
  uint16_t at = write_offset;
  // table_full already includes the view's bias, so it can be compared directly with the biased
  // write_offset.
  if (at >= uint16_t(table_full)) return 1;
  uint32_t entry = k_sprite_tables + at;
  if (entry + 4 > k_sprite_area_end) return 1;
  ram_wr16(entry, sp.pos);
  ram_wr16(entry + 2, sp.tile);
  write_offset = uint16_t(at + 4);
  // Returns 1 as soon as the last free entry has been used, so a result of 1 can also mean that
  // this sprite was written. Callers take it as the signal to stop drawing.
  return uint16_t(write_offset) >= uint16_t(table_full) ? 1 : 0;
}

// The walk ends once the slot reaches the projected rows (or their arrays' end).
bool past_rows(uint32_t s) { return s >= uint32_t(projected_rows_x2) || s >= k_slot_end; }

// ---- part lists ----

template <typename Word>
unsigned parts_stream(Word word, uint16_t list) {
  // A list is two runs of entries, each a tile word, a signed dy and a signed dx. A run ends at a
  // zero tile or after k_run_entries_max entries.
  uint32_t at = list;
  for (int run = 0; run < 2; run++) {
    bool ended = false;
    for (int k = 0; k < k_run_entries_max; k++) {
      uint16_t tile = word(at);
      if (tile == 0) {
        ended = true;
        break;
      }
      int16_t dy = int16_t(word(at + 2)), dx = int16_t(word(at + 4));
      at += 6;
      // A full table leaves the list early, but the coprocessor is still told of two list ends:
      // both of them from the first run, only the remaining one from the second.
      if (sprite_part_put(tile, dy, dx)) {
        if (run == 0) coproc_objects_list_end();
        coproc_objects_list_end();
        return 1;
      }
    }
    // Only a run that stopped on its zero word has that word to step over; after a run of full
    // length the next run begins at once.
    if (ended) at += 2;
    coproc_objects_list_end();
  }
  return 0;
}

// ---- the rows an object's parts are laid out on ----

struct RowsLayout {
  uint32_t line, y_offset, x_offset;
  bool priority;          // add $1000 instead of the object's own add
  uint32_t steps;         // descriptor offsets by step
};
// Layout a stands on the first road and b on the second, where the priority bit replaces the
// object's own add. Layout c uses the first road's own line as well, and the far table of
// descriptor steps.
constexpr RowsLayout k_rows_a{cr::rows2_sy, cr::rows_sy, cr::rows_sx, false, k_descriptor_steps};
constexpr RowsLayout k_rows_b{cr::rows2_sy, cr::rows2_sy, cr::rows2_sx, true, k_descriptor_steps};
constexpr RowsLayout k_rows_c{cr::rows_sy, cr::rows_sy, cr::rows_sx, false, k_descriptor_steps_far};

const RowsLayout& layout_of(SpriteRows rows) {
  return rows == SpriteRows::a ? k_rows_a : rows == SpriteRows::b ? k_rows_b : k_rows_c;
}

// The object's row in the rows table.
uint32_t object_row() { return track_ram::k_rows + uint16_t(object_row_x4); }
// A row's record is four bytes: the signed side offset, the kind, these flags and the bob phase.
// Flag bits 0-2 choose the palette; the meaning of bits 4-7 depends on the handler.
uint8_t object_flags() { return ram_rd8(object_row() + 2); }

uint16_t bob() {
  // The phase byte shifts each object along the bob table, so objects with different phases don't
  // move in step; the mask keeps the offset inside the table.
  uint8_t phase = ram_rd8(object_row() + 3);
  return rom_word(k_bob + ((uint16_t(frame_counter) - phase) & k_bob_mask));
}

unsigned rows_at_four(SpriteRows rows) {
  // Four copies come from one x_factor, because each call leaves its change behind for the next.
  // Starting at 200 they stand at 200, -200, -328 and 328, so the order of the calls matters.
  if (sprite_put_rows(rows)) return 1;
  if (sprite_place_negate(rows)) return 1;
  return sprite_place_back(rows);
}

unsigned shadow(SpriteRows rows) {
  // The shadow keeps the object's x_factor and object_attr but overwrites descriptor and y_factor,
  // so it has to come after the object itself has been drawn.
  descriptor = k_shadow_descriptor;
  y_factor = 0;
  return sprite_put_rows(rows);
}

// ---- cars ----

// A car is on the second road while it takes a fork's far branch and has not passed it.
bool on_second_road(uint16_t car) { return (car_at(car).flags() & k_second_road_bits) == k_car_far_branch; }

struct RoadArrays {
  uint32_t x, y;
};
// Sprites and screen positions both choose their road here, so a car on a fork's far branch is
// measured along the same branch in both.
RoadArrays road_of(uint16_t car) {
  return on_second_road(car) ? RoadArrays{cr::rows2_x, cr::rows2_y} : RoadArrays{cr::rows_x, cr::rows_y};
}

// A car other than the player's own at slot s.
unsigned car_sprite_other(uint16_t car, uint16_t s, PlayerRecord player) {
  CarEntry e = car_at(car);
  uint8_t t = car_fraction(car);
  uint16_t n = car_scale_index(s, t);
  uint16_t scale = rom_word(k_scales + n);
  // The first other car drawn while no target is set becomes the player's target.
  // player_car_sprites clears the target when it finishes, so cars drawn after the player's own
  // compete for it, nearest row first.
  if (int16_t(player.target_car()) < 0) {
    player.target_car() = car;
    // Stored one slot on, because car_screen_xy takes a slot offset that is 2 past the car's row
    // and subtracts it again.
    player.target_slot() = uint16_t(s + 2);
    player.target_scale() = scale;
  }
  bool second = on_second_road(car);
  RoadArrays road = road_of(car);
  int16_t x0 = sword_at(road.x, s), x1 = sword_at(road.x, uint16_t(s + 2));
  CoprocCar c{};
  c.line = sword_at(cr::rows2_sy, s);
  c.kind = k_car_kind;
  c.t = t;
  c.a1 = sword_at(road.y, uint16_t(s + 2));
  c.a2 = sword_at(road.y, s);
  c.b1 = x1;
  c.b2 = x0;
  c.scale = scale;
  c.base = int16_t(e.lateral_word());
  int16_t r = coproc_objects_car(c);
  car_result = uint16_t(r);
  // On the second road the priority bit is set whatever the view's setting in car_attr_add.
  uint16_t attr = second ? uint16_t(e.attribute() | k_priority) : uint16_t(e.attribute() | car_attr_add);
  coproc_objects_car_tail(int16_t(e.height()), attr);
  // The road's sideways run between the two rows is taken out of the result before the view is
  // chosen: a result of 50 with x0 - x1 = 20 gives 10, class 3.
  unsigned cls = car_view_class(s16(r - 2 * (x0 - x1)));
  uint16_t view = ram_rd16(k_car_views + 2 * cls);
  // The class gives a table of lists and the scale index gives the word within it. That pointer is
  // read from bank $7F, but the list it names is read from bank $86.
  uint16_t list = bank7f_word(uint16_t(view + rom_word(k_car_sizes + n)));
  return sprite_parts_stream_rom(list);
}

// The player's own car and what goes with it.
struct OwnCar {
  PlayerRecord player;
  uint16_t car;
  // Address of the byte that car_sprite_head_at reads as a signed height, not the height itself.
  uint32_t height;
  // Addresses are kept instead of values, so one set of drawing code serves both players and reads
  // the current words on each call.
  uint32_t frame_at, x_at, y_at, upload_at, marker_switch_at;
  RamWord frame() const { return RamWord{frame_at}; }
  RamWord upload() const { return RamWord{upload_at}; }
};
const OwnCar k_own_car1{player1,       0, player1.road_offset().hi().index, flame_frame.index, flame_x.index,
                        flame_y.index, flame_upload.index, selected_item.index};
const OwnCar k_own_car2{player2,        53, player2.road_offset().hi().index, flame_frame2.index, flame_x2.index,
                        flame_y2.index, flame_upload2.index, selected_item2.index};

// One view's walk: whose road it is, where its table's fill offset is kept and how far
// its table lies past the first, where its dots stand, and its fork and segment words.
struct WalkView {
  const OwnCar* own;
  uint32_t fill_at;       // $0186 or $0188
  // The saved fill offset counts from the view's own table. walk adds the bias while it works and
  // takes it off before saving.
  uint16_t bias;          // 0 or 1088
  int16_t dot_y;
  uint32_t fork_word_at, fork_end_at, far_jump_at, next_segment_at;
  bool car_block;         // the frame's player's car block comes from this view
};
const WalkView k_view1{&k_own_car1, fill_start.index, 0, 30, track_ram::fork_word.index, track_ram::fork_end.index,
                       track_ram::far_jump.index, track_ram::next_segment.index, true};
const WalkView k_view2{&k_own_car2,
                       fill_start2.index,
                       uint16_t(k_view2_bias),
                       142,
                       objects_ram::fork_word2.index,
                       track_ram::segment_rec2.fork_end,
                       track_ram::segment_rec2.far_jump,
                       track_ram::segment_rec2.next_segment,
                       false};

// car_sprite_head_at expects the slot after the car's row, hence the + 2.
void car_frame(const OwnCar& own, uint16_t s) { car_sprite_head_at(uint16_t(s + 2), own.car, own.height); }

unsigned player_car_sprites(const OwnCar& own, uint16_t s) {
  PlayerRecord p = own.player;
  uint16_t picture = p.picture();
  int16_t height = int16_t(car_at(own.car).height());
  // The parts go in the order flame, extras, body, bar, marker, and earlier parts take lower
  // sprite entries. The flame is left out, and its upload word left as it was, while the hit state
  // is not 0.
  if (p.hit_state() == 0) {
    uint16_t frame = own.frame();
    own.upload() = frame;
    if (int16_t(frame) >= 0) {
      frame_dx = ram_rd16(own.x_at);
      frame_dy = ram_rd16(own.y_at);
      car_frame(own, s);
      coproc_objects_car_tail(height, uint16_t(track_ram::track_word + car_attr_add + k_flame_tile));
      // The low three bits only time the animation, so eight counts share a picture: frame 13 uses
      // list offset 8.
      own.upload() = uint16_t(frame & 0xFFF8);
      if (sprite_parts_stream_rom(rom_word(k_flame_lists + (frame & 0xFFF8)))) return 1;
    }
  }
  // The word is read one byte into the slide value, so its sign is the top bit of the byte at
  // slide + 2.
  if (int16_t(ram_rd16(p.slide().index + 1)) < 0) {
    // The flame's shake has to be cleared, since car_frame adds frame_dx and frame_dy to whatever
    // it places next.
    frame_dx = 0;
    frame_dy = 0;
    car_frame(own, s);
    coproc_objects_car_tail(height, uint16_t(car_attr_add + k_body_attr));
    if (sprite_parts_stream_rom(rom_word(k_car_extras + 2u * picture))) return 1;
  }
  frame_dx = 0;
  frame_dy = 0;
  car_frame(own, s);
  coproc_objects_car_tail(height, uint16_t(car_attr_add + k_body_attr));
  if (sprite_parts_stream_rom(rom_word(k_car_bodies + k_car_state_bytes * picture))) return 1;

  // The frame is set again with a height of 0, so the bar does not take on the car's height as the
  // body does.
  car_frame(own, s);
  coproc_objects_car_tail(0, car_attr_add);
  uint32_t bar = k_car_bars + k_car_state_bytes * picture;
  if (sprite_bar_put(rom_word(bar), int16_t(rom_word(bar + 2)), int16_t(rom_word(bar + 4)))) return 1;

  if (ram_rd16(own.marker_switch_at) == k_item_target) {
    // The marker hangs over the car at its own scale of one, on the car frame's line.
    CoprocCar c{};
    c.line = sword_at(cr::rows2_sy, s);
    c.kind = k_car_kind;
    c.a1 = c.a2 = k_marker_rise;
    c.scale = k_scale_one;
    c.base = int16_t(p.marker_x());
    car_result = uint16_t(coproc_objects_car(c));
    coproc_objects_car_tail(int16_t(p.marker_y()), car_attr_add);
    if (sprite_parts_stream_rom(uint16_t(k_marker_list))) return 1;
  }
  // Clearing the target here lets car_sprite_other choose afresh from the cars that follow in the
  // walk. If the table filled up earlier in this function, the old target stays.
  p.target_car() = 0xFFFF;
  return 0;
}

// ---- the walk's pieces ----

// The car named by the order cursor c (word c/2 - 1 of the list); none outside the list.
bool car_at_cursor(uint16_t c, uint16_t* car) {
  // Cursors count in bytes from the word before the list: 2 names the first car and 2 *
  // k_order_words the last.
  if (c < 2 || c > 2 * k_order_words) return false;
  *car = ram_rd16(k_order_list + c - 2);
  return true;
}

uint16_t order_cursor_for(uint32_t distance) {
  // Searching from the back finds the last car in the list that is no further on than the player;
  // word 3 gives cursor 8. With none found the cursor is 0, which cars_on_row steps over.
  for (uint32_t p = k_order_words; p-- > 0;) {
    uint16_t car = ram_rd16(k_order_list + 2 * p);
    if (uint32_t(car_at(car).distance()) <= distance) return uint16_t(2 * (1 + p));
  }
  return 0;
}

// Draws the cars the order list puts on row R at slot s. 1 ends the walk.
unsigned cars_on_row(int16_t row, uint16_t s, const OwnCar& own) {
  // One pass more than the list has words: enough for the step over the word before the list and
  // then every car, and a bound whatever the cursor holds.
  for (int guard = 0; guard <= int(k_order_words); guard++) {
    uint16_t c = order_cursor, car = 0;
    if (c < 2) {
      order_cursor = uint16_t(c + 2);   // the word before the list is no car
      continue;
    }
    if (!car_at_cursor(c, &car)) return 0;
    int16_t at = int16_t(car_at(car).row());
    // A car further on stops the search with the cursor still on it, so the walk finds it again
    // when it reaches that row. Cars on earlier rows are passed over.
    if (at > row) return 0;
    if (at == row) {
      // A car is placed between its row and the next, so the next slot must also be a projected
      // row.
      if (past_rows(uint32_t(s) + 2)) return 1;
      // With the record-driven flag set, the player's own car is drawn like any other car, without
      // flame, bar or marker, and the target is not cleared.
      bool own_car = car == own.car && !(own.player.flags() & objects_ram::k_record_driven);
      if (own_car ? player_car_sprites(own, s) : car_sprite_other(car, s, own.player)) return 1;
    }
    order_cursor = uint16_t(c + 2);
  }
  return 0;
}

// The row object of the row at $0116, at slot s. 1 ends the walk.
unsigned row_object(uint16_t s) {
  uint32_t row = track_ram::k_rows + uint16_t(row_x4);
  // Both the side offset and the kind must be 0 for an empty row. The row's line still goes to the
  // coprocessor, which otherwise gets it from the object's drawing.
  if (ram_rd16(row) == 0) {
    coproc_objects_slot(sword_at(cr::rows2_sy, s));
    return 0;
  }
  uint16_t kind2 = uint16_t(ram_rd8(row + 1) * 2);
  // The handlers read the row's record through object_row_x4, so it must be set before
  // object_handler is called.
  object_row_x4 = row_x4;
  object_kind2 = kind2;
  attr_add = car_attr_add;
  uint16_t step = step_of(s);
  uint16_t offset = rom_word(k_object_colour_offsets + kind2);
  unsigned far = 0;
  if (step <= k_step_nearest) {
    // The walk runs outward, so if several rows are this near, the last one's kind is kept for
    // nearest_upload.
    nearest_kind2 = kind2;
    object_attr = ram_rd16(track_ram::k_object_colours);
  } else if (step <= k_step_near) {
    object_attr = ram_rd16(track_ram::k_object_colours + offset);
  } else {
    object_attr = ram_rd16(track_ram::k_object_colours2 + offset);
    // Only object_handler's default case passes this on; a 1 from there ends the walk.
    far = 1;
  }
  return object_handler(kind2, far);
}

// The row after the one walked, with the fork's jump and the segment's skip.
void next_row_x4(const WalkView& v) {
  uint16_t length4 = length_x4;
  uint16_t next = uint16_t(row_x4 + 4);
  // Rows are counted in bytes of four-byte records: on a track of 100 rows, 396 + 4 reaches 400
  // and goes back to 0.
  if (next >= length4) next = uint16_t(next - length4);
  // walk_row has already moved to the next row, so both counters take the same jump: 50 rows add
  // 50 to walk_row and 200 to the byte offset. If they drifted apart, cars and objects would be
  // drawn from different rows.
  if (next == uint16_t(jump_at)) {
    uint16_t jump = ram_rd16(v.far_jump_at);
    walk_row = uint16_t(walk_row + jump);
    next = uint16_t(next + 4 * jump);
  }
  // Tested after the fork's jump, so a jump that lands exactly on the skip row takes the skip too.
  if (next == uint16_t(skip_at)) {
    walk_row = uint16_t(walk_row + (uint16_t(skip_x4) >> 2));
    next = uint16_t(next + skip_x4);
  }
  row_x4 = next;
}

void minimap_dots(int16_t y) {
  using track_ram::fork_word;
  uint16_t row1 = player1.row(), row2 = player2.row();
  // slot is borrowed to hand the laps to minimap_car; walk sets it back to 0 before it draws any
  // row.
  slot = player1.laps_done();
  // The course map has four bytes for 16 rows: a point for the main road, then one for the branch.
  // Row 100 gives offset 24, or 26 when the fork word is negative.
  minimap_car(y, uint16_t((row1 >> 4) * 4 + (int16_t(fork_word) < 0 ? 2 : 0)),
              uint16_t(car_at(0).attribute() | k_dot_tile));
  slot = player2.laps_done();
  minimap_car(y, uint16_t((row2 >> 4) * 4 + (int16_t(objects_ram::fork_word2) < 0 ? 2 : 0)),
              uint16_t(car_at(53).attribute() | k_dot_tile));
}

// Entry 0 of the projected rows: the player's own row, from the first row ahead.
void entry_zero(PlayerRecord p) {
  int16_t y = s16(sword_at(cr::rows_y, 2) - int8_t(p.edge_slope().hi()));
  ram_wr16(cr::rows_y, uint16_t(y));
  // Until now the second road's entry 0 is an offset from the first road; adding the first road's
  // value makes it a position. This may run only once on a freshly projected set of rows.
  ram_wr16(cr::rows2_y, uint16_t(word_at(cr::rows2_y, 0) + y));
  int16_t x = s16(sword_at(cr::rows_x, 2) - int16_t(p.lateral_step()));
  ram_wr16(cr::rows_x, uint16_t(x));
  ram_wr16(cr::rows2_x, uint16_t(word_at(cr::rows2_x, 0) + x));
  ram_wr16(cr::rows2_sy, 51);
  // One row is 128 bytes of scale table, matching the 64 words that car_scale_index spreads over a
  // row's fraction.
  ram_wr16(cr::rows_step, uint16_t(word_at(cr::rows_step, 2) - 128));
}

void nearest_upload() {
  // Cleared first, so both early returns leave nothing to upload.
  nearest_count = 0;
  if (nearest_kind2 == 0) return;
  uint16_t e = rom_word(k_nearest_descriptors + nearest_kind2);
  if (e == 0) return;
  nearest_bank = k_bank_7f;
  uint16_t d = rom_word(k_descriptor_steps + word_at(cr::rows_step, 2));
  // The step word is rotated left by one bit, which doubles it when the top bit is clear: 6 moves
  // the descriptor on by 12 bytes.
  uint16_t f = uint16_t(e + uint16_t(d << 1 | d >> 15));
  nearest_count = bank86_word(uint32_t(f) + 8);
  uint16_t set = ram_rd16(track_ram::k_cache + bank86_word(e));
  nearest_source = uint16_t(set + bank86_word(uint32_t(f) + 6));
  // A tile takes 16 words of video memory, so tile $0123 lies at $1230; the multiplication pushes
  // the word's top four bits out.
  nearest_vram = uint16_t(ram_rd16(track_ram::k_object_colours) * 16);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The walk

namespace {

void walk(const WalkView& v, int16_t y0, int16_t bottom) {
  using namespace track_ram;
  const OwnCar& own = *v.own;
  PlayerRecord p = own.player;

  // The fill offset and table_full must both be set before minimap_dots, the first call that
  // writes sprites. The dots come before any car, so they survive a table that fills up.
  write_offset = uint16_t(ram_rd16(v.fill_at) + v.bias);
  coproc_list_open();
  coproc_list_sizes();
  table_full = uint16_t(buffer_offset + k_low_table_bytes + v.bias);
  car_attr_add = sprite_priority_off == 0 ? k_priority : 0;

  order_cursor = order_cursor_for(p.distance());
  walk_row = p.row();

  minimap_dots(v.dot_y);

  int16_t road2 = int16_t(coproc_ram::road2_offset);
  // A negative second-road offset raises the window's bottom: 220 with -20 gives 200. A positive
  // one leaves it alone.
  const int16_t window[7] = {128, y0, 0, 0, 256, 4, road2 < 0 ? s16(bottom + road2) : bottom};
  coproc_objects_begin(window);

  // minimap_dots left a lap count in slot.
  slot = 0;
  row_x4 = uint16_t(walk_row * 4);
  length_x4 = uint16_t(track_length * 4);
  jump_at = uint16_t(ram_rd16(v.fork_end_at) * 4);
  uint16_t segment = uint16_t(segment_list + ram_rd16(v.next_segment_at));
  // The skip begins 63 rows after the segment's first word, at four bytes a row: a word of 10
  // gives 292, which is row 73.
  skip_at = uint16_t(4 * track_tables::bank_word(track_measured::k_bank_84, segment) + 252);
  // With a negative fork word the skip is 0, so reaching skip_at changes nothing.
  skip_x4 = int16_t(ram_rd16(v.fork_word_at)) >= 0
                ? uint16_t(4 * track_tables::bank_word(track_measured::k_bank_84, segment + 16u))
                : 0;
  nearest_kind2 = 0;
  nearest_spare = 0;

  // The cars on the player's own row are placed between entries 0 and 1, so entry 0 must be filled
  // before the loop starts.
  entry_zero(p);

  for (;;) {
    uint16_t s = slot;
    // Cars at this slot stand between its row and the next, so they come after the row's own
    // object, which the previous pass drew. The player's own row has no earlier pass, and its
    // object is not drawn.
    if (cars_on_row(int16_t(walk_row), s, own)) break;
    uint16_t next = uint16_t(walk_row + 1);
    if (next >= uint16_t(track_length)) {
      next = 0;
      order_cursor = 2;   // the cars past the line lead the list
    }
    // Set before next_row_x4, which adds the fork's jump and the segment's skip to it.
    walk_row = next;
    s = uint16_t(s + 2);
    slot = s;
    if (past_rows(s)) break;
    next_row_x4(v);
    if (row_object(s)) break;
  }

  coproc_objects_end();
  nearest_upload();
  // Saved for both views before the return below; the high-table load starts hiding entries from
  // this offset.
  ram_wr16(v.fill_at, uint16_t(write_offset - v.bias));
  if (!v.car_block) return;
  for (uint32_t i = 0; i < k_car_block_bytes; i++)
    ram_wr8(k_car_block + i, rom_byte(k_car_states + k_car_state_bytes * p.picture() + i));
}

}  // namespace

void object_sprites_stream_at(int16_t y0, int16_t bottom) { walk(k_view1, y0, bottom); }

// The split race's lower view: player 2's road, drawn into the second pair of tables.
void mode1_view2_sprites() { walk(k_view2, 169, 220); }

void vs_sprites(uint32_t) { platform_unported("vs_sprites"); }
void vs_sprites_view0() { platform_unported("vs_sprites_view0"); }
void vs_sprites_view1() { platform_unported("vs_sprites_view1"); }
void vs_sprites_view2() { platform_unported("vs_sprites_view2"); }
void vs_sprites_view3() { platform_unported("vs_sprites_view3"); }

void object_sprites_stream() { object_sprites_stream_at(169, 220); }

void mode1_view1_sprites() { object_sprites_stream_at(57, 108); }

// ---------------------------------------------------------------------------------------
// Cars

unsigned car_view_class(int16_t q) {
  // The lower bound of a class belongs to it: -24 gives the middle class 3, while 24 already gives
  // 4.
  if (q < -96) return 0;
  if (q < -64) return 1;
  if (q < -24) return 2;
  if (q < 24) return 3;
  if (q < 64) return 4;
  if (q < 96) return 5;
  return 6;
}

void car_sprite_head_at(uint16_t slot_at, uint16_t car, uint32_t height) {
  uint8_t t = car_fraction(car);
  uint16_t s = uint16_t(slot_at - 2);
  CoprocCar c{};
  c.line = int16_t(ram_rd16(cr::rows2_sy - 2 + slot_at));
  c.kind = k_car_kind;
  c.t = t;
  // Both ends get the same height, so the row's slope does not move the player's own car; only the
  // shake and the signed height byte shift it from 51.
  c.a1 = c.a2 = s16(int16_t(frame_dy) + int8_t(ram_rd8(height)) + 51);
  c.b1 = 0;
  c.b2 = int16_t(frame_dx);
  c.scale = rom_word(k_scales + car_scale_index(s, t));
  c.base = 0;
  car_result = uint16_t(coproc_objects_car(c));
}

void player_car_sprites_view2(uint16_t s) { player_car_sprites(k_own_car2, s); }

void car_sprite_head(uint16_t slot_at) { car_sprite_head_at(slot_at, 0, player1.road_offset().hi().index); }
void car_sprite_head2(uint16_t slot_at) { car_sprite_head_at(slot_at, 53, player2.road_offset().hi().index); }

CarScreenXY car_screen_xy(uint16_t car, uint16_t slot_at) {
  uint16_t s = uint16_t(slot_at - 2);
  int32_t t = car_fraction(car);
  RoadArrays road = road_of(car);
  int32_t x0 = sword_at(road.x, s), x1 = sword_at(road.x, uint16_t(s + 2));
  int32_t y0 = sword_at(road.y, s), y1 = sword_at(road.y, uint16_t(s + 2));
  // The fraction blends the two rows: from 100 to 60 at fraction 128 gives 80, and the car's
  // lateral word is then taken off. The shift rounds downward for negative differences.
  int32_t x = x0 + (((x1 - x0) * t) >> 8) - int16_t(car_at(car).lateral_word());
  int32_t y = y0 + (((y1 - y0) * t) >> 8);
  return CarScreenXY{s16(x), s16(y)};
}

const FlameRecord k_flame_player1{player1.nitro_timer().index, flame_frame.index, champ1.part_level(9).index,
                                  flame_x.index, flame_y.index};
const FlameRecord k_flame_player2{player2.nitro_timer().index, flame_frame2.index, champ2.part_level(9).index,
                                  flame_x2.index, flame_y2.index};

void shake_step_for(const FlameRecord& r) {
  RamWord frame{r.frame}, x{r.x}, y{r.y};
  if (ram_rd16(r.timer) == 0) {
    frame = k_no_flame;
    return;
  }
  // A new flame starts at 0 for a part level below 4 and at 48 from level 4 up.
  if (int16_t(frame) < 0) frame = ram_rd8(r.level) < 4 ? 0 : 48;
  int16_t f = int16_t(frame);
  if (f <= 151) {
    x = uint16_t(-3);
    y = 2;
    // The count grows by 2 for each refresh of the last frame, so the flame keeps its speed when
    // frames take longer.
    int32_t grown = f + 2 * int32_t(uint16_t(refreshes_last_frame));
    uint16_t g = uint16_t(grown);
    // Growth ends in one of two flickering stages. A flame reaching 152 goes to 176; a small one
    // crossing 48 jumps to 152, so it never runs through the larger flame's pictures.
    if ((g & 0xFFF8) > 151) g = 176;
    else if (f < 48 && int16_t(g) >= 48) g = 152;
    frame = g;
    return;
  }
  // Flickering: the flame shakes by a few pixels and picks one of three frames.
  int32_t r1 = uint16_t(rng_next_long() >> 1), r2 = uint16_t(rng_next_long() >> 1);
  // Scaling a 16-bit random number by the high word gives x from -10 to 0; y below runs from 0 to
  // 9.
  x = uint16_t((r1 * -10) >> 16);
  y = uint16_t((r2 * 10) >> 16);
  uint16_t g = 6;
  for (int draws = 0; g == 6; draws++) {
    if (draws == 256) port_fatal("shake_step_for: the random numbers never left 6 in 256 draws");
    // The draw gives 0, 2, 4 or 6, and 6 is drawn again, leaving byte offsets for three words.
    g = uint16_t(rng_next_long() & 6);
  }
  frame = rom_word((f < 176 ? k_flicker_frames : k_flicker_frames_late) + g);
}

// ---------------------------------------------------------------------------------------
// Objects

unsigned object_handler(uint16_t kind2, unsigned far) {
  // The handlers return 1 when the sprite table is full, and that result goes up through
  // row_object to end the walk.
  uint16_t h = track_tables::handler_usa(k_bank_82, rom_word(k_object_draw_handlers + kind2));
  switch (h) {
    case k_draw_nothing: return 0;
    case k_draw_shadowed: return object_sprite_shadowed(kind2);
    case k_draw_hover: return object_sprite_hover(kind2);
    case k_draw_raised: return object_sprite_raised(kind2);
    case k_draw_flat: return object_sprite_flat(kind2);
    case k_draw_group: return object_sprite_group(kind2);
    case k_draw_kind0: return object_sprite_kind0(kind2);
    default: return far;   // $EA80 and anything unknown draw nothing here
  }
}

unsigned vs_object_handler(uint16_t kind2) {
  // Kind 0 has no entry: the console's indexed jump read below the table.
  if (kind2 == 0) port_fatal("$82:BF3D: kind 0 (JSR ($7FFE,X) below the table)");
  uint16_t h = track_tables::handler_usa(k_bank_82, rom_word(k_vs_object_handlers + kind2));
  switch (h) {
    case k_draw_nothing: return 0;
    case k_draw_kind0: return object_sprite_kind0(kind2);
    case k_vs_draw_setup:
      object_sprite_setup(kind2);
      // The set-up does not touch y_factor, so each handler must set it before placing anything,
      // or the last object's height would carry over.
      y_factor = 0;
      return sprite_put_rows_c();
    case k_vs_draw_four:
      object_sprite_setup(kind2);
      y_factor = 0;
      return rows_at_four(SpriteRows::c);
    default: port_fatal("$82:7FFE: a VS object handler of no kind");
  }
}

void object_sprite_setup(uint16_t kind2) {
  descriptor = rom_word(k_object_descriptors + kind2);
  // The side offset is a signed byte in units of 16: $F0 is -16 and gives -256.
  x_factor = uint16_t(int8_t(ram_rd8(object_row())) * 16);
  // The colour goes into bits 9-11, the palette bits of a sprite's attribute. It is ORed onto the
  // object_attr that row_object has just chosen for the distance.
  object_attr = uint16_t(object_attr | (object_flags() & 7) * 512);
}

unsigned object_sprite_shadowed(uint16_t kind2) {
  object_sprite_setup(kind2);
  // The difference may go below 0; it is stored as an unsigned word and read back as signed in
  // sprite_put_rows.
  y_factor = uint16_t(bob() - 64);
  if (sprite_put_rows_a()) return 1;
  // The object itself stands on the first road's rows, but flag bit 4 puts its shadow on the
  // second road's.
  return shadow(object_flags() & 0x10 ? SpriteRows::b : SpriteRows::a);
}

unsigned object_sprite_hover(uint16_t kind2) {
  object_sprite_setup(kind2);
  y_factor = uint16_t(bob() - 64);
  return sprite_put_rows_a();
}

unsigned object_sprite_raised(uint16_t kind2) {
  object_sprite_setup(kind2);
  // The upper four flag bits add height in steps of 8: flags of $30 give the bob less 24 and less
  // 32.
  y_factor = uint16_t(bob() - 8 * (object_flags() >> 4) - 32);
  return sprite_put_rows_a();
}

unsigned object_sprite_flat(uint16_t kind2) {
  object_sprite_setup(kind2);
  y_factor = 0;
  return sprite_put_rows(object_flags() & 0x10 ? SpriteRows::b : SpriteRows::a);
}

unsigned object_sprite_group(uint16_t kind2) {
  object_sprite_setup(kind2);
  y_factor = 0;
  // Here flag bits 4-5 choose one of four patterns instead of a road or a height.
  uint16_t pattern = track_tables::handler_usa(k_bank_82, rom_word(k_group_patterns + 2u * ((object_flags() >> 4) & 3)));
  if (pattern == k_group_pairs) {
    // Pairs stand on both roads at x and again at -x, four copies in all.
    if (sprite_put_rows_a() || sprite_put_rows_b()) return 1;
    x_factor = uint16_t(-int16_t(x_factor));
    return sprite_put_rows_a() || sprite_put_rows_b() ? 1 : 0;
  }
  return rows_at_four(pattern == k_group_wide ? SpriteRows::b : SpriteRows::a);
}

unsigned object_sprite_kind0(uint16_t kind2) {
  object_sprite_setup(kind2);
  y_factor = uint16_t(bob() - 64);
  if (sprite_put_rows_c()) return 1;
  return shadow(SpriteRows::c);
}

unsigned sprite_put_rows(SpriteRows rows) {
  const RowsLayout& l = layout_of(rows);
  uint16_t s = slot;
  CoprocScenery o{};
  o.line = sword_at(l.line, s);
  o.scale = word_at(cr::rows_z, s);
  o.x_offset = sword_at(l.x_offset, s);
  o.y_offset = sword_at(l.y_offset, s);
  o.x_factor = int16_t(x_factor);
  o.y_factor = int16_t(y_factor);
  o.attribute = uint16_t((l.priority ? k_priority : uint16_t(attr_add)) | object_attr);
  coproc_objects_scenery(o);
  uint16_t v = descriptor;
  // The descriptor's first word names the cached graphics set and must be read before v moves on
  // to the part for this distance. The list's address is relative to that set, in bank $7F.
  uint16_t set = ram_rd16(track_ram::k_cache + bank86_word(v));
  v = uint16_t(v + rom_word(l.steps + step_of(s)));
  return sprite_parts_stream(uint16_t(set + bank86_word(uint32_t(v) + 2)));
}

unsigned sprite_put_rows_a() { return sprite_put_rows(SpriteRows::a); }
unsigned sprite_put_rows_b() { return sprite_put_rows(SpriteRows::b); }
unsigned sprite_put_rows_c() { return sprite_put_rows(SpriteRows::c); }

unsigned sprite_place_negate(SpriteRows rows) {
  x_factor = uint16_t(-int16_t(x_factor));
  return sprite_put_rows(rows);
}

unsigned sprite_place_back(SpriteRows rows) {
  x_factor = uint16_t(x_factor - 128);
  if (sprite_put_rows(rows)) return 1;
  return sprite_place_negate(rows);
}

// ---------------------------------------------------------------------------------------
// Placement

unsigned sprite_parts_stream_rom(uint16_t list) {
  return parts_stream([](uint32_t at) { return bank86_word(at); }, list);
}

unsigned sprite_parts_stream(uint16_t list) {
  return parts_stream([](uint32_t at) { return bank7f_word(at); }, list);
}

unsigned sprite_part_put(uint16_t tile, int16_t dy, int16_t dx) {
  CoprocSprite out[2];
  int n = coproc_objects_part(tile, dy, dx, out);
  // A part can become two sprites; if the first fills the table, the second is dropped.
  for (int i = 0; i < n; i++)
    if (sprite_write(out[i])) return 1;
  return 0;
}

unsigned sprite_bar_put(uint16_t length, int16_t x, int16_t y) {
  // Ends an empty first run, so the bar gives the coprocessor two list ends as a part list does,
  // on every way out.
  coproc_objects_list_end();
  if (length != 0) {
    // The width is made odd and so never divides by 8; the end piece overlaps the one before.
    // Length 20 gives 21: pieces at x0 and x0 + 8, the end at x0 + 13. Length 5 has only the end
    // piece, at x0 - 3.
    uint32_t w = length | 1u;
    int16_t x0 = s16(x - (length >> 1));
    int16_t py = s16(y - 8);
    for (uint32_t m = 0; 8 * m + 8 <= w; m++) {
      if (sprite_part_put(m == 0 ? k_bar_first : k_bar_piece, py, s16(x0 + 8 * int32_t(m)))) {
        coproc_objects_list_end();
        return 1;
      }
    }
    if (sprite_part_put(k_bar_end, py, s16(x0 + int32_t(w) - 8))) {
      coproc_objects_list_end();
      return 1;
    }
  }
  coproc_objects_list_end();
  return 0;
}

unsigned minimap_car(int16_t y, uint16_t index, uint16_t tile) {
  // On tracks with this bit set, the dot stays at the map's first point before lap 0 and at its
  // last after it: 1000 rows give offset 248. Only during lap 0 does it follow the row.
  if (rom_byte(k_dot_ends + uint16_t(track_ram::race_track)) & 0x80) {
    int16_t laps = int16_t(slot);
    if (laps < 0) index = 0;
    else if (laps > 0) index = uint16_t(((uint16_t(track_ram::track_length) - 1) >> 4) * 4);
  }
  if (uint16_t(write_offset) >= uint16_t(table_full)) return 1;
  uint8_t px = ram_rd8(track_ram::k_course_map + index);
  uint8_t py = ram_rd8(track_ram::k_course_map + 1 + index);
  CoprocSprite sp;
  // The vertical sum wraps within a byte. A dot the coprocessor turns down is no error and returns
  // 0, leaving the entry free.
  if (!coproc_list_sprite(s16(px + k_minimap_x), s16((y + py) & 0xFF), tile, &sp)) return 0;
  return sprite_write(sp);
}

static void marker_track(PlayerRecord p) {
  // With no target the marker heads for its resting place, 48 above the car's line.
  int32_t aim_x = 0, aim_y = -48;
  if (int16_t(p.target_car()) >= 0) {
    CarScreenXY c = car_screen_xy(p.target_car(), p.target_slot());
    int64_t z = uint16_t(p.target_scale());
    // The scale is a fraction of 32768: x = 100 at $4000 gives 50, negated to -50. The 64-bit
    // product is needed because 2 * x * z can exceed 32 bits.
    aim_x = -int32_t((2 * int64_t(c.x) * z) >> 16);
    aim_y = int32_t((2 * int64_t(c.y) * z) >> 16) - 51;
  }
  // The marker moves at most 4 for each refresh and lands exactly on its aim: with two refreshes a
  // frame, 0 to 20 goes 8, 16, 20.
  int32_t most = 4 * int32_t(uint16_t(refreshes_last_frame));
  auto ease = [most](RamWord w, int32_t aim) {
    int32_t now = int16_t(w);
    int32_t d = aim - now;
    w = uint16_t(d > most ? now + most : d < -most ? now - most : aim);
  };
  ease(p.marker_x(), aim_x);
  ease(p.marker_y(), aim_y);
}

void target_marker_track() { marker_track(player1); }
void target_marker_track_view2() { marker_track(player2); }

static void high_load(uint32_t table, uint16_t from) {
  uint8_t high[32];
  coproc_high_table(high);
  uint32_t at = table + k_low_table_bytes + uint16_t(buffer_offset);
  // The bound is checked for each byte, so a bad buffer_offset cannot write past the sprite area.
  for (uint32_t i = 0; i < 32; i++)
    if (at + i < k_sprite_area_end) ram_wr8(at + i, high[i]);
  uint32_t end = uint32_t(uint16_t(buffer_offset)) + k_low_table_bytes;
  // Entries from the fill offset to the end of the low table still hold old sprites. Setting both
  // position bytes to 224 puts them below the visible lines.
  for (uint32_t off = from; off < end; off += 4) {
    uint32_t entry = table + off;
    if (entry + 2 > k_sprite_area_end) break;
    ram_wr8(entry, 0xE0);
    ram_wr8(entry + 1, 0xE0);
  }
}

// Run this after the walk, which leaves in fill_start the first unused entry; earlier, it would
// hide entries by the old count.
void oam_high_load() { high_load(k_sprite_tables, fill_start); }
// fill_start2 is saved without the bias, so it counts from the second view's own table base.
void oam_high_load2() { high_load(k_view2_tables, fill_start2); }

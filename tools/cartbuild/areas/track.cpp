// What the track loader and the road ring read: the per-track tables of all 55 tracks,
// their block tables, curve, height and width lists, segment lists, rows tables, row
// colours, object stream lists, course maps, palettes, progress strips, the handler and
// kind tables, and the packed blocks the loaders unpack.
//
// Track 0 is the rich one (512 rows): a bend over a hill with a two-entry width list
// (the wide one), a fork at row 128 whose far branch runs 64 rows and rejoins 32 rows on,
// the fork's end segment, a shifting segment, a solid object, events at rows 0, 64, 128
// and 192 and a few roadside objects. The other tracks share one plain layout over
// lengths of 256 to 4352 rows.
#include <algorithm>
#include <initializer_list>
#include <cstdio>
#include <string>
#include <vector>

#include "../cart_gen.h"
#include "../cart_image.h"
#include "game/objects_measured.h"
#include "game/race_sprites_measured.h"
#include "game/track_measured.h"
#include "race_sprites_views.h"

namespace {

using namespace track_measured;
using Bytes = std::vector<uint8_t>;

// Where this area's pointed-to data lies.
constexpr uint32_t k_bank84_data = 0x84B000;   // block tables, segment lists
constexpr uint32_t k_bank85_data = 0x85B000;   // curve, height, width and segment tables
constexpr uint32_t k_rows_packs = 0x97B000;    // packed rows tables
constexpr uint32_t k_row_colour_pack = 0x9BE200;
constexpr uint32_t k_stream_lists = 0x8BC000;
constexpr uint32_t k_track0_length = 512;

// Kinds of the rows table.
constexpr uint8_t k_rowkind_event = 1;       // surface $2007 and limits
constexpr uint8_t k_rowkind_solid = 2;
constexpr uint8_t k_rowkind_event_2047 = 3;
constexpr uint8_t k_rowkind_event_20c7 = 4;
constexpr uint8_t k_rowkind_event_place = 5;
constexpr uint8_t k_rowkind_tree = 6;        // plain roadside objects
constexpr uint8_t k_rowkind_post = 7;
constexpr uint8_t k_rowkind_sign = 60;
// The cars' track objects: each object handler once.
constexpr uint8_t k_rowkind_bump = 10;
constexpr uint8_t k_rowkind_money = 11;
constexpr uint8_t k_rowkind_nitro = 12;
constexpr uint8_t k_rowkind_random = 13;
constexpr uint8_t k_rowkind_sides = 14;
constexpr uint8_t k_rowkind_refuel = 15;
constexpr uint8_t k_rowkind_repair = 16;
constexpr uint8_t k_rowkind_boost = 17;
constexpr uint8_t k_rowkind_zone_end = 18;
constexpr uint8_t k_rowkind_mark = 19;
constexpr uint8_t k_rowkind_spin_stop = 20;
constexpr uint8_t k_kinds_used[] = {k_rowkind_event,   k_rowkind_solid,  k_rowkind_event_2047, k_rowkind_event_20c7,
                                    k_rowkind_event_place, k_rowkind_tree, k_rowkind_post,     k_rowkind_sign,
                                    k_rowkind_bump,    k_rowkind_money,  k_rowkind_nitro,      k_rowkind_random,
                                    k_rowkind_sides,   k_rowkind_refuel, k_rowkind_repair,     k_rowkind_boost,
                                    k_rowkind_zone_end, k_rowkind_mark,  k_rowkind_spin_stop};

// The cars' object handler of each kind; a solid kind's tables agree.
uint16_t object_handler(uint8_t k) {
  using namespace objects_measured;
  switch (k) {
    case k_rowkind_solid: return k_object_solid;
    case k_rowkind_bump: return k_object_bump;
    case k_rowkind_money: return k_object_money;
    case k_rowkind_nitro: return k_object_nitro;
    case k_rowkind_random: return k_object_random;
    case k_rowkind_sides: return k_object_sides;
    case k_rowkind_refuel: return k_object_zone1;
    case k_rowkind_repair: return k_object_zone2;
    case k_rowkind_boost: return k_object_zone3;
    case k_rowkind_zone_end: return k_object_zone_clear;
    case k_rowkind_mark: return k_object_mark;
    case k_rowkind_spin_stop: return k_object_stop;
    default: return 0;
  }
}
// The race sprites' handler of a kind that draws nothing.
constexpr uint32_t k_sprite_handlers = race_sprites_measured::k_object_draw_handlers;
constexpr uint16_t k_sprite_nothing = race_sprites_measured::k_draw_nothing;

uint16_t length_of(uint32_t t) {
  if (t == 0) return k_track0_length;
  if (t == 1) return 4352;
  if (t == 2) return 256;
  return uint16_t(256 + 64 * ((t * 13) % 64));
}

void put_word(Bytes& b, uint16_t w) { cart_append_word(b, w); }

uint16_t place_at(CartImage& cart, uint32_t* at, const Bytes& data) {
  uint16_t offset = uint16_t(*at);
  cart_place(cart, *at, data);
  *at += uint32_t(data.size());
  return offset;
}

Bytes words(const std::vector<int>& values) {
  Bytes b;
  for (int v : values) put_word(b, uint16_t(v));
  return b;
}

std::vector<int> list_of(int n, int (*f)(int)) {
  std::vector<int> v;
  for (int k = 0; k < n; k++) v.push_back(f(k));
  return v;
}

struct Lists {
  uint16_t curve_flat, curve_bend, curve_left, height_flat, height_hill;
  uint16_t width_plain, width_wide;
  uint16_t shift_fork, second_fork, shift_bend, zeros;
};

Lists place_bank85(CartImage& cart) {
  uint32_t at = k_bank85_data;
  Lists l{};
  l.curve_flat = place_at(cart, &at, words(list_of(32, [](int) { return 0; })));
  l.curve_bend = place_at(cart, &at, words(list_of(32, [](int k) { return 16 * std::min(k, 31 - k); })));
  l.curve_left = place_at(cart, &at, words(list_of(32, [](int k) { return -8 * std::min(k, 31 - k); })));
  l.height_flat = l.curve_flat;
  l.height_hill = place_at(cart, &at, words(list_of(32, [](int k) { return -36 * std::min(k, 31 - k); })));
  // Width lists: first row, value, next entry's first row, the value again (a reader
  // stepping 4 bytes finds the same values). The wide list's values are not 0, so the
  // car's half-width agrees with the road limits' choice.
  l.width_plain = place_at(cart, &at, words({0, 0, k_row_none, 0}));
  l.width_wide = place_at(cart, &at, words({64, 8, 96, 8, 96, 16, k_row_none, 16}));
  l.shift_fork = place_at(cart, &at, words(list_of(64, [](int k) { return 4 * k; })));
  l.second_fork = place_at(cart, &at, words(list_of(64, [](int k) { return k; })));
  l.shift_bend = place_at(cart, &at, words(list_of(64, [](int k) { return 2 * std::min(k, 63 - k); })));
  l.zeros = place_at(cart, &at, words(list_of(64, [](int) { return 0; })));
  cart_place_word(cart, k_wide_width_list, l.width_wide);
  return l;
}

Bytes block_record(uint16_t curve, uint16_t height, uint16_t width, uint16_t first, uint16_t last) {
  return words({curve, height, width, first, last});
}

// Segment kind bytes (offsets into the handler tables).
constexpr uint8_t k_seg_fork = 2, k_seg_fork_end = 4, k_seg_bend = 8;

Bytes segment(int first, uint8_t kind, uint8_t edge, uint16_t shifts, uint16_t seconds, uint16_t width_handler,
              uint16_t surface_first, uint16_t surface_last, int jump, int far_jump) {
  // Passing any segment while no fork is taken jumps by its offset-16 word (and the
  // computer cars jump at every segment), so only forks have jumps. A fork's second road
  // has second values, so its edge handler must be the one that clears $0242/$0208.
  if (kind != k_seg_fork && (jump != 0 || far_jump != 0)) cart_fail("track: segment at %d jumps but is no fork", first);
  if (kind == k_seg_fork && edge != 0) cart_fail("track: fork at %d measures its edges", first);
  if (kind > 10 || (kind & 1)) cart_fail("track: segment kind byte %u past its tables", kind);
  Bytes b = words({first});
  b.push_back(kind);
  b.push_back(edge);
  Bytes rest = words({shifts, seconds, 0, width_handler, surface_first, surface_last, jump, far_jump});
  b.insert(b.end(), rest.begin(), rest.end());
  return b;
}

Bytes segment_end() { return segment(k_row_none, 0, 0, 0, 0, 0, 0, 0, 0, 0); }

void place_handlers(CartImage& cart) {
  // Kind byte: player 1's handler, player 2's, the shift handler.
  struct Kind { uint16_t p1, p2, shift; };
  const Kind kinds[6] = {{0xF37F, 0xFB1B, k_shift_commit}, {k_segment_fork, k_segment2_fork, k_shift_settle},
                         {k_segment_fork_end, k_segment2_fork_end, k_shift_commit},
                         {0xF37F, 0xFB1B, k_shift_by_place}, {0xF37F, 0xFB1B, k_shift_apply},
                         {0xF37F, 0xFB1B, k_shift_edge}};
  for (uint32_t b = 0; b < 6; b++) {
    cart_place_word(cart, k_segment_handlers + 2 * b, kinds[b].p1);
    cart_place_word(cart, k_segment_handlers2 + 2 * b, kinds[b].p2);
    cart_place_word(cart, k_shift_handlers + 2 * b, kinds[b].shift);
  }
  cart_place_word(cart, k_edge_handlers, k_edge_clear);
  cart_place_word(cart, k_edge_handlers + 2, k_edge_sides);
  cart_place_word(cart, k_width_handlers, k_width_free);
  cart_place_word(cart, k_width_handlers + 2, 0xE269);

  // The kinds' tables agree: the solid kind in both handler tables, events in the event
  // table only; every used kind and its neighbours have the same extents.
  for (uint8_t k : k_kinds_used) {
    cart_place_word(cart, k_kind_handlers + 2u * k - 2, k == k_rowkind_solid ? track_measured::k_kind_solid : 0);
    cart_place_word(cart, objects_measured::k_object_handlers + 2u * k - 2, object_handler(k));
    if (k >= k_rowkind_bump && k <= k_rowkind_spin_stop) cart_place_word(cart, k_sprite_handlers + 2u * k, k_sprite_nothing);
    uint16_t event = k == k_rowkind_event ? k_event_set_2007 : k == k_rowkind_event_2047 ? k_event_set_2047
                   : k == k_rowkind_event_20c7 ? k_event_20c7 : k == k_rowkind_event_place ? k_event_place_only : 0;
    cart_place_word(cart, k_event_handlers + 2u * k, event);
  }
  // Heights: the cars' test reaches 64 above and below.
  for (uint32_t k = 0; k <= 21; k++) {
    cart_place(cart, k_kind_extents + 4 * k, words({-32, 32}), true);
    cart_place(cart, objects_measured::k_object_heights + 4 * k, words({-64, 64}), true);
  }
  for (uint32_t k = 59; k <= 61; k++) {
    cart_place(cart, k_kind_extents + 4 * k, words({-32, 32}), true);
    cart_place(cart, objects_measured::k_object_heights + 4 * k, words({-64, 64}), true);
  }

  // The race sprites' descriptor of each used kind is the stream's own record.
  for (uint8_t k : k_kinds_used) {
    uint32_t from = k_descriptors + 2u * k;
    cart_place(cart, k_kind_descriptors + 2u * k, {cart_byte(cart, from), cart_byte(cart, from + 1)});
  }
  // Every descriptor's tiles: the first whole picture of its object block.
  for (uint32_t k = 1; k < 256; k++) {
    uint32_t from = k_descriptors + 2u * k;
    uint16_t record = uint16_t(cart_byte(cart, from) | cart_byte(cart, from + 1) << 8);
    if (record == 0) continue;
    uint32_t r = 0x860000 | record;
    uint32_t block = uint32_t(cart_byte(cart, r + 2)) << 16 | cart_byte(cart, r + 4) | cart_byte(cart, r + 5) << 8;
    auto it = std::find_if(cart.blocks.begin(), cart.blocks.end(), [&](const CartBlock& b) { return b.address == block; });
    if (it == cart.blocks.end()) cart_fail("track: descriptor $%06X names no object block", r);
    uint16_t picture = it->unpacked_size >= 672 ? 512 : 128;
    cart_place(cart, r + k_descriptor_tiles, words({0, picture}), true);
  }
}

// Rows tables: 4 bytes a row (lateral / 16, kind, width or flags, spare).
void put_row(Bytes& rows, uint32_t row, int lateral16, uint8_t kind, uint8_t width) {
  rows[4 * row] = uint8_t(int8_t(lateral16));
  rows[4 * row + 1] = kind;
  rows[4 * row + 2] = width;
}

// A row without a kind keeps its first byte 0: the car's object test would run the
// handler below the table.
Bytes checked_rows(const Bytes& rows) {
  for (size_t r = 0; r < rows.size(); r += 4)
    if (rows[r + 1] == 0 && rows[r] != 0) cart_fail("track: row %zu has a lateral position but no kind", r / 4);
  return rows;
}

Bytes rows_track0() {
  Bytes rows(4 * k_track0_length, 0);
  put_row(rows, 0, 0, k_rowkind_event, 200);
  put_row(rows, 5, 6, k_rowkind_tree, 0);
  put_row(rows, 12, -6, k_rowkind_tree, 0);
  put_row(rows, 30, 10, k_rowkind_sign, 0);
  put_row(rows, 40, -8, k_rowkind_solid, 0x10);     // at -128, extents -32 and 32
  put_row(rows, 64, 1, k_rowkind_event_2047, 180);
  put_row(rows, 128, 8, k_rowkind_event_20c7, 0);
  put_row(rows, 192, -2, k_rowkind_event_place, 220);
  for (uint32_t r = 256; r < k_track0_length; r += 64) put_row(rows, r, 0, k_rowkind_event, 200);
  put_row(rows, 300, 5, k_rowkind_post, 0);
  // The cars' objects, off the grid rows (the last 20) and the event rows.
  put_row(rows, 20, 0, k_rowkind_bump, 0);
  put_row(rows, 50, 2, k_rowkind_money, 0);
  put_row(rows, 70, -2, k_rowkind_nitro, 0);
  put_row(rows, 90, 0, k_rowkind_random, 0);
  put_row(rows, 100, 4, k_rowkind_sides, 0x10);
  put_row(rows, 140, 16, k_rowkind_refuel, 0x20);     // the pits at 256, half-width 64
  put_row(rows, 170, 0, k_rowkind_zone_end, 0);
  put_row(rows, 210, -8, k_rowkind_repair, 0x18);
  put_row(rows, 230, 0, k_rowkind_zone_end, 0);
  put_row(rows, 270, 0, k_rowkind_boost, 0x10);
  put_row(rows, 280, 0, k_rowkind_zone_end, 0);
  put_row(rows, 350, 3, k_rowkind_mark, 0x08);
  put_row(rows, 400, 0, k_rowkind_spin_stop, 420 & 0xFF);
  rows[4 * 400 + 3] = 420 >> 8;                        // the spin ends at row 420
  // The spin's rows are walked: the zone ends before its stop, or the car would spin
  // again from the stop, in the zone still.
  put_row(rows, 410, 0, k_rowkind_zone_end, 0);
  return rows;
}

Bytes rows_plain() {
  Bytes rows(4 * 4352, 0);
  for (uint32_t r = 0; r < 4352; r += 64) put_row(rows, r, 0, k_rowkind_event, 200);
  return rows;
}

// Stream lists: row, VRAM slot, colour index, graphics kind (word); a row-$7FFF entry
// ends each.
Bytes stream_entry(int row, uint8_t slot, uint16_t kind) {
  Bytes b = words({row});
  b.push_back(slot);
  put_word(b, kind);
  return b;
}

void build_track(CartImage& cart) {
  Lists l = place_bank85(cart);
  place_handlers(cart);

  // Block tables: track 0's own, one shared by the other tracks (68 records, the
  // longest track's).
  uint32_t at84 = k_bank84_data;
  Bytes b0;
  for (uint32_t k = 0; k < k_track0_length / 64; k++) {
    Bytes r = k == 1   ? block_record(l.curve_bend, l.height_hill, l.width_wide, 128, 192)
              : k == 5 ? block_record(l.curve_left, l.height_flat, l.width_plain, 64, 0)
                       : block_record(l.curve_flat, l.height_flat, l.width_plain, 0, 64);
    b0.insert(b0.end(), r.begin(), r.end());
  }
  uint16_t blocks0 = place_at(cart, &at84, b0);
  Bytes bp;
  for (uint32_t k = 0; k < 68; k++) {
    Bytes r = k % 5 == 3 ? block_record(l.curve_bend, l.height_hill, l.width_plain, 0, 64)
                         : block_record(l.curve_flat, l.height_flat, l.width_plain, 0, 64);
    bp.insert(bp.end(), r.begin(), r.end());
  }
  uint16_t blocks_plain = place_at(cart, &at84, bp);

  // Segment lists: the fork at 128 (far branch 64 rows, rejoining 32 rows on), its end
  // segment at 320, a shifting segment at 384; the other tracks have none.
  Bytes s0;
  for (const Bytes& s : {segment(128, k_seg_fork, 0, l.shift_fork, l.second_fork, 2, 128, 128, 64, 32),
                         segment(320, k_seg_fork_end, 0, l.zeros, l.zeros, 0, 128, 128, 0, 0),
                         segment(384, k_seg_bend, 0, l.shift_bend, l.zeros, 2, 128, 128, 0, 0), segment_end()})
    s0.insert(s0.end(), s.begin(), s.end());
  uint16_t segments0 = place_at(cart, &at84, s0);
  uint16_t segments_plain = place_at(cart, &at84, segment_end());
  if (at84 > 0x84FD33) cart_fail("track: bank $84 data runs into the per-track tables");

  // Rows tables, row colours, stream lists.
  Bytes packed0 = cart_place_packed(cart, "TRACK_ROWS_0", k_rows_packs, checked_rows(rows_track0()));
  uint32_t rows_plain_at = k_rows_packs + uint32_t(packed0.size());
  cart_place_packed(cart, "TRACK_ROWS", rows_plain_at, checked_rows(rows_plain()));
  Bytes colours;
  for (int run = 0; run < 4; run++)
    for (int k = 0; k < 32; k++)
      put_word(colours, uint16_t(run == 2 ? k_surface_2007 + 8 * (k & 7) : 8 * (4 * (run == 3 ? 2 : run) + k % 4)));
  cart_place_packed(cart, "TRACK_ROW_COLOURS", k_row_colour_pack, colours);

  uint32_t at8b = k_stream_lists;
  Bytes st0;
  for (const Bytes& e : {stream_entry(0, 0x10, 0), stream_entry(5, 0x20, k_rowkind_tree), stream_entry(12, 0x21, k_rowkind_tree),
                         stream_entry(30, 0x22, k_rowkind_sign), stream_entry(300, 0x23, k_rowkind_post),
                         stream_entry(k_row_none, 0, 0)})
    st0.insert(st0.end(), e.begin(), e.end());
  uint16_t stream0 = place_at(cart, &at8b, st0);
  Bytes stp;
  for (const Bytes& e : {stream_entry(0, 0x40, 0), stream_entry(k_row_none, 0, 0)}) stp.insert(stp.end(), e.begin(), e.end());
  uint16_t stream_plain = place_at(cart, &at8b, stp);

  // Per-track tables.
  for (uint32_t t = 0; t < k_track_count; t++) {
    bool rich = t == 0;
    cart_place(cart, k_track_blocks + 4 * t, words({rich ? blocks0 : blocks_plain, length_of(t)}));
    cart_place_word(cart, k_track_segments + 2 * t, rich ? segments0 : segments_plain);
    cart_place_word(cart, k_track_laps + 2 * t, uint16_t(1 + t % 9));
    cart_place_word(cart, k_track_setting + 2 * t, uint16_t(t % 3 == 0 ? 0 : t % 3 == 1 ? 1 : -1));
    cart_place_word(cart, k_track_setting_flag + 2 * t, uint16_t(t % 3 == 0 ? 0 : t % 3 == 1 ? -1 : 1));
    cart_place_word(cart, k_track_word + 2 * t, 0);
    cart_place_byte(cart, k_track_backdrop + t, uint8_t(t % k_backdrop_count));
    cart_place_word(cart, k_track_colour + 2 * t, cart_bgr555(t % 32, 10, 20));
    cart_place_word(cart, k_track_colour_flag + 2 * t, cart_bgr555(t % 32, 20, 10));
    cart_place_byte(cart, k_track_no_map + t, t == 4 ? 0x80 : 0);
    cart_place_byte(cart, k_track_dot_ends + t, t == 3 ? 0x80 : 0);
    cart_place_word(cart, k_track_row_colours + 2 * t, uint16_t(k_row_colour_pack));
    cart_place_word(cart, k_track_rows + 2 * t, uint16_t(rich ? k_rows_packs : rows_plain_at));
    cart_place_word(cart, k_track_rows_bank + 2 * t, uint16_t(k_rows_packs >> 16));
    cart_place(cart, k_track_stream + 4 * t,
               words({rich ? stream0 : stream_plain, int((rich ? st0.size() : stp.size()) - 1)}));
    static const uint16_t k_layouts[4] = {k_layout_a, k_layout_b, k_layout_c, 0x8000};
    cart_place_word(cart, k_track_layout + 2 * t, k_layouts[t % 4]);
  }

  // Backdrops: half-widths, and the road block's pieces (tiles, BG1 rows, BG1 rows).
  const uint16_t widths[k_backdrop_count][2] = {{320, 384}, {288, 352}, {256, 320}};
  const uint16_t records[k_backdrop_count][4] = {
      {0x0000, 0x1000, 0x1000, 0x1600}, {0x0000, 0x0800, 0x1000, 0x1600}, {0x0800, 0x0800, 0x1000, 0x1600}};
  for (uint32_t d = 0; d < k_backdrop_count; d++) {
    cart_place(cart, k_backdrop_widths + 4 * d, words({widths[d][0], widths[d][1]}));
    cart_place(cart, k_backdrop_records + 8 * d, words({records[d][0], records[d][1], records[d][2], records[d][3]}));
  }

  // Course maps as differences: track 0's own 128 bytes, then one map of 1088 bytes the
  // others share a prefix of. x and y stay within the strip's 40 pixels.
  Bytes maps;
  for (uint32_t k = 0; k < k_track0_length / 16; k++)
    maps.insert(maps.end(), {uint8_t(k == 0 ? 6 : k % 4 == 0), uint8_t(k == 0 ? 20 : 0), 1, 0});
  for (uint32_t k = 0; k < 4352 / 16; k++)
    maps.insert(maps.end(), {uint8_t(k == 0 ? 4 : k % 8 == 1), uint8_t(k == 0 ? 4 : k % 8 == 5), 1, 0});
  cart_place_packed(cart, "TRACK_COURSE_MAPS", k_course_maps, maps);
  for (uint32_t t = 0; t < k_course_track_count; t++) {
    cart_place_word(cart, k_course_offsets + 2 * t, t == 0 ? 0 : uint16_t(k_track0_length / 4));
    cart_place_word(cart, k_course_sizes + 2 * t, uint16_t(length_of(t) / 4));
  }

  // The road tiles' colour rows per layout: far 144 bytes, near 144 bytes.
  Bytes row_copy;
  for (uint32_t layout = 0; layout < 4; layout++)
    for (uint32_t half = 0; half < 2; half++)
      for (uint32_t c = 0; c < k_row_copy_bytes / 2; c++)
        put_word(row_copy, cart_bgr555(c % 32, (8 * layout + c / 4) % 32, half ? 31 : 4));
  cart_place(cart, k_row_copy, row_copy);

  // Palettes: 224 bytes a track, two halves.
  Bytes palettes;
  for (uint32_t t = 0; t < k_track_count; t++)
    for (uint32_t c = 0; c < k_palette_bytes / 2; c++) put_word(palettes, cart_bgr555(c % 32, (t % 5) * 6, c < 56 ? 8 : 24));
  cart_place_packed(cart, "TRACK_PALETTES", k_palettes, palettes);

  // Progress strips: a frame of the track's number on a lit ground.
  Bytes strips;
  for (uint32_t t = 0; t < k_track_count; t++)
    for (uint32_t i = 0; i < 400; i++) strips.push_back(i % 16 < 2 ? uint8_t(t) : 0xFF);
  cart_place_packed(cart, "TRACK_STRIPS", k_strips, strips);

  // The course map's picture, and the objects' graphics sets.
  Bytes picture;
  for (uint32_t i = 0; i < 4160 / 2; i++) put_word(picture, uint16_t(0x2000 | (i % 32 < 4 ? 1 : 0)));
  cart_place_packed(cart, "TRACK_COURSE_PICTURE", k_course_picture_block, picture);
  const uint32_t sets[4] = {k_set_negative, k_set_positive, k_set_zero, k_set_vs};
  for (uint32_t s = 0; s < 4; s++) {
    Bytes set;
    for (uint32_t i = 0; i < 210; i++) set.push_back(uint8_t(i >= 56 && i < 70 ? 0x10 * s + i - 56 : (i / 16) * 17));
    // Its head: the race sprites' car view words and the part lists they lead to.
    std::vector<uint8_t> views = race_sprites_car_views();
    std::copy(views.begin(), views.end(), set.begin());
    char name[32];
    std::snprintf(name, sizeof name, "TRACK_OBJECT_SET_%u", s);
    cart_place_packed(cart, name, sets[s], set);
  }

  // The course map strip's dot: a mask a column position and the five columns.
  for (uint32_t x = 0; x < 8; x++) cart_place_word(cart, k_dot_masks + 2 * x, uint16_t(~(0x0101u * (0x80u >> x))));
  for (uint32_t c = 0; c < 5; c++) cart_place_word(cart, k_dot_columns + 2 * c, uint16_t(k_dot_second * c));
}

}  // namespace

ZV_CART_AREA("track", 70, build_track);

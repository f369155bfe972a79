// What the race's sprites read: the object drawing handler and colour offset of every
// rows-table kind the tracks use (a handler of each kind among them), the size steps,
// the bob, the group patterns, the shadow's descriptor, the car part lists by view class
// and size, the player's car's parts by picture state (block, body, extra list, bar),
// the nitro flame's lists and flicker frames, and the target marker's list.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "../cart_gen.h"
#include "../cart_image.h"
#include "game/race_sprites_measured.h"
#include "race_sprites_views.h"

namespace {

using namespace race_sprites_measured;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t k_lists_at = 0x86BD00;    // after the shadow's record, before the flame lists
constexpr uint32_t k_lists_end = 0x86C89E;
constexpr uint32_t k_states = 32;            // picture states given parts
constexpr uint16_t k_car_block_count = 0x0800;   // the player's car's tiles sent each frame
constexpr uint16_t k_record_list = 14;       // the object records' list offset, reached by ...
constexpr uint16_t k_step_offset = 12;       // ... this offset at every step

// The rows-table kinds the test tracks use, and how each is drawn.
struct KindDraw {
  uint8_t kind;
  uint16_t handler;
};
constexpr KindDraw k_kinds[] = {
    {1, k_draw_nothing},  {3, k_draw_nothing}, {4, k_draw_nothing}, {5, k_draw_nothing},   // events
    {2, k_draw_raised},                                                                      // the solid
    {6, k_draw_shadowed}, {7, k_draw_group},   {60, k_draw_kind0},
};
constexpr uint8_t k_all_kinds[] = {1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 60};
constexpr uint8_t k_shadow_kind = 6;

// Size offsets by scale index: near, middle and far pictures.
uint16_t size_offset(uint32_t n) { return n < 0x300 ? 0 : n < 0x800 ? 2 : 4; }

struct ListPart {
  uint16_t tile;
  int dy, dx;
};
Bytes part_list(std::initializer_list<ListPart> large, std::initializer_list<ListPart> small) {
  Bytes b;
  for (auto run : {large, small}) {
    for (const ListPart& p : run)
      for (int w : {int(p.tile), p.dy, p.dx}) cart_append_word(b, uint16_t(w));
    cart_append_word(b, 0);
  }
  return b;
}

uint32_t s_at = k_lists_at;
uint16_t place_list(CartImage& cart, const Bytes& list) {
  if (s_at + list.size() > k_lists_end) cart_fail("race sprites: the part lists run into $86:C89E");
  uint16_t at = uint16_t(s_at);
  cart_place(cart, s_at, list);
  s_at += uint32_t(list.size());
  return at;
}

// A car of view class c at a size: a 32x32 of four large parts, one large part, or one
// small part; each class its own tiles.
Bytes car_list(uint32_t c, uint32_t size) {
  uint16_t t = uint16_t(0x2000 + 4 * c);
  if (size == 0) return part_list({{t, -32, -16}, {uint16_t(t + 2), -32, 0}, {uint16_t(t + 32), -16, -16}, {uint16_t(t + 34), -16, 0}}, {});
  if (size == 1) return part_list({{t, -16, -8}}, {});
  return part_list({}, {{t, -8, -4}});
}

// The player's car in picture state p: its body, and the extra parts some states show.
Bytes body_list(uint32_t p) {
  uint16_t t = uint16_t(0x2000 + 4 * (p % 7));
  return part_list({{t, -32, -16}, {uint16_t(t + 2), -32, 0}, {uint16_t(t + 32), -16, -16}, {uint16_t(t + 34), -16, 0}}, {});
}
Bytes extra_list(uint32_t p) {
  uint16_t t = uint16_t(0x2040 + p % 4);
  return part_list({}, {{t, -8, -20}, {t, -8, 12}});
}
// The flame at frame f, taller as it grows.
Bytes flame_list(uint32_t f) {
  int h = 8 + int(f / 16);
  return part_list({{0x2000, -h, -8}}, {{0x2002, -8 - h, -4}});
}

void build_race_sprites(CartImage& cart) {
  s_at = k_lists_at;
  for (const KindDraw& k : k_kinds) cart_place_word(cart, k_object_draw_handlers + 2u * k.kind, k.handler);
  for (uint8_t k : k_all_kinds) cart_place_word(cart, k_object_colour_offsets + 2u * k, uint16_t(2 * k));
  for (uint32_t step = 0; step <= 0x0E02; step += 2) cart_place_word(cart, k_descriptor_steps + step, k_step_offset);
  for (uint32_t n = 0; n <= 0x0E00; n += 2) cart_place_word(cart, k_car_sizes + n, size_offset(n));
  for (uint32_t i = 0; i < 32; i++) cart_place_word(cart, k_bob + 2 * i, uint16_t(64 + (i < 16 ? i : 31 - i) / 2));
  const uint16_t patterns[4] = {k_group_pairs, k_group_wide, k_draw_nothing, k_draw_nothing};
  for (uint32_t i = 0; i < 4; i++) cart_place_word(cart, k_group_patterns + 2 * i, patterns[i]);

  // The shadow draws with the tree's record.
  uint16_t tree = uint16_t(cart_byte(cart, k_object_descriptors + 2u * k_shadow_kind) |
                           cart_byte(cart, k_object_descriptors + 2u * k_shadow_kind + 1) << 8);
  Bytes shadow;
  for (uint32_t i = 0; i < k_record_list + 2u; i++) shadow.push_back(cart_byte(cart, k_bank_86 | uint32_t(tree + i)));
  cart_place(cart, k_bank_86 | k_shadow_descriptor, shadow);

  // The player's car, by picture state: the tiles' block, body, extra list and bar.
  for (uint32_t p = 0; p < k_states; p++) {
    uint16_t body = place_list(cart, body_list(p));
    // The tiles lie in the block of the shadow's kind, which every track's rows hold, so
    // the race has it unpacked whatever the track.
    const uint16_t key = uint16_t(2 * k_shadow_kind);
    Bytes state = {uint8_t(key), uint8_t(key >> 8), uint8_t(k_car_block_count), uint8_t(k_car_block_count >> 8), 0, 0};
    cart_append_word(state, body);
    cart_place(cart, k_car_states + k_car_state_bytes * p, state);
    uint16_t extra = place_list(cart, extra_list(p));
    cart_place_word(cart, k_car_extras + 2 * p, extra);
    Bytes bar;
    for (int w : {p % 3 == 0 ? 0 : int(8 + 4 * (p % 5)), 0, -36, 0}) cart_append_word(bar, uint16_t(w));
    cart_place(cart, k_car_bars + k_car_state_bytes * p, bar);
  }

  // The nitro flame: a list every 8 frames, growing, then three flicker frames.
  for (uint32_t f = 0; f <= 176; f += 8) {
    uint16_t list = place_list(cart, flame_list(f));
    cart_place_word(cart, k_flame_lists + f, list);
  }
  for (uint32_t g = 0; g < 3; g++) {
    cart_place_word(cart, k_flicker_frames + 2 * g, uint16_t(152 + 8 * g));
    cart_place_word(cart, k_flicker_frames_late + 2 * g, uint16_t(176 - 8 * g));
  }

  // The target marker: a ring of four small parts.
  cart_place(cart, k_marker_list, part_list({}, {{0x20F8, -12, -8}, {0x60F8, -12, 0}, {0xA0F8, -4, -8}, {0xE0F8, -4, 0}}));

  // The car part lists the graphics sets' view words lead to.
  Bytes views = race_sprites_car_views();
  for (uint32_t c = 0; c < 7; c++)
    for (uint32_t size = 0; size < 3; size++) {
      uint16_t at = place_list(cart, car_list(c, size));
      if (uint16_t(views[14 + 6 * c + 2 * size] | views[15 + 6 * c + 2 * size] << 8) != at)
        cart_fail("race sprites: car list %u/%u at $86:%04X, the sets' tables say otherwise", c, size, at);
    }
}

}  // namespace

// Seven view words, each leading to three list addresses (near, middle, far); the lists
// are placed in this order from k_lists_at on after the player's car's and the flame's.
std::vector<uint8_t> race_sprites_car_views() {
  uint32_t at = k_lists_at;
  for (uint32_t p = 0; p < k_states; p++) at += uint32_t(body_list(p).size() + extra_list(p).size());
  for (uint32_t f = 0; f <= 176; f += 8) at += uint32_t(flame_list(f).size());
  std::vector<uint8_t> b;
  for (uint32_t c = 0; c < 7; c++) cart_append_word(b, uint16_t(14 + 6 * c));
  for (uint32_t c = 0; c < 7; c++)
    for (uint32_t size = 0; size < 3; size++) {
      cart_append_word(b, uint16_t(at));
      at += uint32_t(car_list(c, size).size());
    }
  return b;
}

ZV_CART_AREA("race sprites", 75, build_race_sprites);

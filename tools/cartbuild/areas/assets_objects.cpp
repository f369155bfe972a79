// The race's object drawings: 77 packed blocks (trees, rocks, posts, signs... as plain
// shapes), each a drawing at up to three sizes, and the pointer table in bank $86 whose
// first 77 words lead to their records. A record is 34 bytes apart from the next so the
// race's own descriptor fields can follow the first six bytes (key, bank, a spare byte,
// address); this area also places the part list's offset at +14, where the race
// sprites' size table (a constant 12) leads every step.
#include "assets_gen.h"
#include "video/assets_measured.h"

namespace {

using namespace assets_gen;

constexpr uint32_t k_records_at = 0x86B040;   // after the pointer table, before $86:BC30
constexpr uint32_t k_record_stride = 34;

struct Region {
  uint32_t start, end;   // bus addresses, end exclusive
};
// Free stretches for the blocks: bank $8E after the VS race colours, then bank $91 up to
// the results stars.
constexpr Region k_regions[] = {{0x8E8040, 0x8F0000}, {0x918000, 0x91AADF}};

// The race sprites' part list of a block, after its pictures: an empty run of large
// parts, then the first picture's tiles as small parts row by row, the picture standing
// on the row's point. The tile words carry priority 2, so no part reads as tile 0.
constexpr uint32_t k_record_list = 14;   // the list's offset in the block, at every step
void append_part_list(std::vector<uint8_t>& block, int side) {
  cart_append_word(block, 0);
  int w = side / 8;
  for (int t = 0; t < w * w; t++) {
    cart_append_word(block, uint16_t(0x2000 + t));
    cart_append_word(block, uint16_t(-side + 8 * (t / w)));
    cart_append_word(block, uint16_t(-side / 2 + 8 * (t % w)));
  }
  cart_append_word(block, 0);
}

// Block i: shape i % 12 in colour band v % 4 (v = i / 12) at 32x32, 16x16 and 8x8
// pixels; from v = 4 on only the two small sizes. Its part list follows.
std::vector<uint8_t> object_block(int i, uint16_t* list) {
  int shape = i % k_shapes, v = i / k_shapes;
  int base = 4 * (v % 4);
  std::vector<uint8_t> block;
  for (int size : {32, 16, 8}) {
    if (size == 32 && v >= 4) continue;
    append_picture(block, size, size, 4, [&](int x, int y) {
      uint8_t s = shape_shade(shape, x, y, size);
      return s ? uint8_t(base + s) : uint8_t(0);
    });
  }
  *list = uint16_t(block.size());
  append_part_list(block, v >= 4 ? 16 : 32);
  return block;
}

void build_race_objects(CartImage& cart) {
  size_t region = 0;
  uint32_t at = k_regions[0].start;
  for (uint32_t i = 0; i < k_race_obj_blocks_measured; i++) {
    uint16_t list = 0;
    std::vector<uint8_t> block = object_block(int(i), &list);
    size_t packed = pack_block(block).size();
    if (at + packed > k_regions[region].end) {
      if (++region == sizeof k_regions / sizeof k_regions[0]) cart_fail("race objects: no room left for block %u", i);
      at = k_regions[region].start;
    }
    char name[32];
    std::snprintf(name, sizeof name, "RACE_OBJECT_%02u", i);
    cart_place_packed(cart, name, at, block);

    uint32_t record = k_records_at + k_record_stride * i;
    cart_place_word(cart, k_race_obj_pointers + 2 * i, uint16_t(record));
    cart_place_word(cart, record, uint16_t(2 * (i + 1)));   // even keys below $200
    cart_place(cart, record + 2, {uint8_t(at >> 16), 0});
    cart_place_word(cart, record + 4, uint16_t(at));
    cart_place_word(cart, record + k_record_list, list);
    at += uint32_t(packed);
  }
  if (k_records_at + k_record_stride * k_race_obj_blocks_measured > 0x86BC30)
    cart_fail("race objects: the records run into $86:BC30");
}

}  // namespace

ZV_CART_AREA("race objects", 50, build_race_objects);

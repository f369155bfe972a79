// The race picture's per-line tables in bank $83: the sky's scroll values (its first 127
// lines, then the rest), the ground's below the horizon band, the lifted bottom's one
// value. The rows each line shows
// follow the measured kinds: the sky and the ground show the road block's sky rows
// (below 64), and a lifted bottom the road block's rows from the line down.
#include "../cart_gen.h"
#include "../cart_image.h"
#include "video/race_view_measured.h"

namespace {

using namespace race_view_measured;

// A 4-byte entry: the horizontal offset, then the vertical one that shows map row
// `row` on screen line `line` (the console shows line y at offset + y + 1).
void put_entry(std::vector<uint8_t>& out, uint16_t column, uint32_t row, uint32_t line) {
  cart_append_word(out, column);
  cart_append_word(out, uint16_t((row - line - 1) & 0xFF));
}

void build_race_view(CartImage& cart) {
  // The sky: entry i is screen line 4 + i; it drifts slowly over the sky rows.
  std::vector<uint8_t> sky, sky_more;
  for (uint32_t i = 0; i < k_sky_lines; i++)
    put_entry(i < 127 ? sky : sky_more, uint16_t(i / 8), (i / 2) % k_sky_rows, 4 + i);
  cart_place(cart, k_sky_table, sky);
  cart_place(cart, k_sky_table_more, sky_more);
  // The ground below the horizon band: entry j is screen line 4 + j.
  std::vector<uint8_t> ground;
  for (uint32_t j = 0; j < k_ground_bytes / 4; j++) put_entry(ground, uint16_t(3 * j), 32 + j % 32, 4 + j);
  cart_place(cart, k_ground_table, ground);
  // The lifted bottom: no offsets, so each line shows the road block's row below it.
  cart_place(cart, k_lifted_value, {0, 0, 0, 0});
}

}  // namespace

ZV_CART_AREA("race view", 40, build_race_view);

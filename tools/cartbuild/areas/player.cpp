// The player's car tables in bank $86: a handling column per handling part in the six
// gear tables (five gears whose shift points hand the revs over without hunting: each
// gear's shift-down lies below the revs the gear below hands over, the top gear never
// shifts up and gear 0 never down), the engine, nitro, steering and damage parts, the
// item keys' control bits, the state pictures and the pictures' heights.
#include <cstdint>

#include "../cart_gen.h"
#include "../cart_image.h"
#include "game/player_measured.h"

namespace {

using namespace player_measured;

constexpr uint32_t k_gears = 5;
constexpr uint32_t k_columns = 7;
constexpr uint32_t k_column_bytes = 2 * k_gears;
constexpr uint16_t k_ratio[k_gears] = {0x0800, 0x0C00, 0x1200, 0x1800, 0x1E00};
constexpr uint16_t k_drag[k_gears] = {600, 650, 700, 750, 800};
constexpr uint16_t k_thrust[k_gears] = {0x0660, 0x0480, 0x0300, 0x0200, 0x0160};
constexpr uint16_t k_up[k_gears] = {0x1800, 0x1800, 0x1800, 0x1800, 0xFFFF};
constexpr uint16_t k_down[k_gears] = {0, 0x0A00, 0x0A00, 0x0A00, 0x0A00};
constexpr uint16_t k_loss = 16;

// State s: first and last picture word, flags, step a refresh (s = 1 to 6).
struct StatePictures {
  uint16_t first, last, flags, step;
};
constexpr StatePictures k_states_table[k_states] = {
    {0, 0, 0, 0},                            // never read
    {0x0700, 0x0A00, 0, 0x0040},             // 1: the jump
    {0x0B00, 0x0D00, 0, 0x0080},             // 2: hit on the left
    {0x0E00, 0x1000, 0, 0x0080},             // 3: hit on the right
    {0x1100, 0x1300, 0, 0x0040},             // 4: a spin ends
    {0x1400, 0x1700, k_state_hold, 0x0100},  // 5: spinning, held to the spin's end
    {0x1800, 0x1A00, 0, 0x0080},             // 6: a bump
};
constexpr uint32_t k_pictures_used = 0x1B;

// The traps of an unclamped gear: every column's top gear inside the tables, and each
// shift handing the revs over inside the next gear's band, so no gear hunts.
void check_gears() {
  if (k_column_bytes * (k_columns - 1) + 2 * (k_gears - 1) >= k_gear_table_bytes)
    cart_fail("car: a handling column runs past the gear tables");
  if (k_down[0] != 0 || k_up[k_gears - 1] != 0xFFFF) cart_fail("car: the gearbox can shift past its ends");
  for (uint32_t g = 1; g < k_gears; g++) {
    uint32_t up_hands = uint32_t(k_up[g - 1]) * k_ratio[g - 1] / k_ratio[g];
    uint32_t down_hands = uint32_t(k_down[g]) * k_ratio[g] / k_ratio[g - 1];
    if (k_down[g] >= k_up[g - 1] || up_hands < k_down[g] || down_hands >= k_up[g - 1])
      cart_fail("car: gear %u hunts between its shift points", unsigned(g));
  }
}

void build_car(CartImage& cart) {
  check_gears();
  for (uint32_t p = 0; p < k_handling_parts; p++)
    cart_place_word(cart, k_handling_base + 2 * p, uint16_t(k_column_bytes * (p % k_columns)));
  for (uint32_t c = 0; c < k_columns; c++)
    for (uint32_t g = 0; g < k_gears; g++) {
      uint32_t at = k_gear_tables + k_column_bytes * c + 2 * g;
      const uint16_t words[k_gear_table_count] = {k_ratio[g], k_loss,  k_drag[g],
                                                  uint16_t(k_thrust[g] * (8 + c) / 8), k_up[g], k_down[g]};
      for (uint32_t k = 0; k < k_gear_table_count; k++) cart_place_word(cart, at + k_gear_table_bytes * k, words[k]);
    }
  for (uint32_t p = 0; p < k_other_parts; p++) {
    if (p < k_engine_parts) cart_place_word(cart, k_drag_cut + 2 * p, uint16_t(20 * p));
    cart_place_word(cart, k_engine_thrust + 2 * p, uint16_t(0x0800 + 0x80 * p));
    cart_place_word(cart, k_nitro_thrust + 2 * p, uint16_t(0x0400 + 0x100 * p));
    cart_place_word(cart, k_nitro_time + 2 * p, uint16_t(90 + 30 * p));
    cart_place_word(cart, k_grip + 2 * p, uint16_t(2 + p));
    cart_place_word(cart, k_damage_factor + 2 * p, uint16_t(0x0800 + 0x200 * p));
  }
  // Item 0 the nitro, 1 the jump, 2 (held) the drain, 3 the spin, 4 nothing.
  const uint16_t pressed[k_items] = {0x10, 0x20, 0, 0x80, 0};
  const uint16_t held[k_items] = {0, 0, 0x40, 0, 0};
  for (uint32_t i = 0; i < k_items; i++) {
    cart_place_word(cart, k_item_pressed + 2 * i, pressed[i]);
    cart_place_word(cart, k_item_held + 2 * i, held[i]);
  }
  for (uint32_t s = 1; s < k_states; s++) {
    cart_place_word(cart, k_state_first + 2 * s, k_states_table[s].first);
    cart_place_word(cart, k_state_last + 2 * s, k_states_table[s].last);
    cart_place_word(cart, k_state_flags + 2 * s, k_states_table[s].flags);
    cart_place_word(cart, k_state_step + 2 * s, k_states_table[s].step);
  }
  // The steering pictures sit on the road; the jump's lift the car over low objects.
  for (uint32_t p = 0; p < k_pictures_used; p++)
    cart_place_word(cart, k_picture_heights + 2 * p, uint16_t(p < 7 ? 0 : p <= 10 ? 8 : 2));
}

}  // namespace

ZV_CART_AREA("car", 71, build_car);

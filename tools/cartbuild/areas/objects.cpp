// What the computer cars and the track objects read besides the track's own tables: the
// car table's handler words (in the order the selectors count them) and the random
// prize's sixteen handler words, every prize among them.
#include <cstdint>

#include "../cart_gen.h"
#include "../cart_image.h"
#include "game/objects_measured.h"

namespace {

using namespace objects_measured;

void build_objects(CartImage& cart) {
  for (uint32_t k = 0; k < 7; k++) cart_place_word(cart, k_car_handlers + 2 * k, k_car_handler_list[k]);
  const uint16_t prizes[16] = {k_prize_nitro,  k_prize_money_4000, k_prize_money_10000, k_prize_money_1000,
                               k_prize_fuel,   k_prize_repair,     k_prize_other,       k_prize_money_4000,
                               k_prize_nitro,  k_prize_money_1000, k_prize_fuel,        k_prize_money_4000,
                               k_prize_repair, k_prize_nitro,      k_prize_money_10000, k_prize_other};
  for (uint32_t k = 0; k < 16; k++) cart_place_word(cart, k_random_prizes + 2 * k, prizes[k]);
}

}  // namespace

ZV_CART_AREA("objects", 71, build_objects);

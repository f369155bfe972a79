// What the championship screen's menus read: the name entry's letter grid. Places the
// cartridge does not state come from game/champ_measured.h.
#include <cstring>

#include "../cart_gen.h"
#include "../cart_image.h"
#include "game/champ_measured.h"

namespace {

using namespace champ_measured;

void build_champ(CartImage& cart) {
  constexpr const char* k_letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ.-!";
  static_assert(k_grid_delete == 29);
  std::vector<uint8_t> grid(k_letters, k_letters + std::strlen(k_letters));
  grid.resize(k_grid_cells, 0);   // the delete and end cells hold no letter
  cart_place(cart, k_name_grid, grid);
}

}  // namespace

ZV_CART_AREA("champ", 60, build_champ);

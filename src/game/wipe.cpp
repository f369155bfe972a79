/*
 * Moves the shared count wipe_shut up to k_wipe_columns and back to 0, waiting one frame before
 * each step, so wipe_columns holds its caller until both passes end.
 */
#include "game/wipe.h"

#include "game/frame.h"
#include "game/title_measured.h"
#include "game/title_ram.h"

using namespace title_ram;
using namespace title_measured;

bool wipe_columns_step(bool closing) {
  if (closing) {
    if (wipe_shut < k_wipe_columns) wipe_shut = uint16_t(wipe_shut + 1);
    return wipe_shut >= k_wipe_columns;
  }
  // A count above the full width is cut back first, so opening never takes more than
  // k_wipe_columns calls.
  if (wipe_shut > k_wipe_columns) wipe_shut = k_wipe_columns;
  if (wipe_shut != 0) wipe_shut = uint16_t(wipe_shut - 1);
  return wipe_shut == 0;
}

void wipe_columns() {
  wipe_shut = 0;
  for (uint16_t k = 0; k <= k_wipe_columns; k++) {
    wait_one_frame();
    if (wipe_columns_step(true)) break;
  }
  for (uint16_t k = 0; k <= k_wipe_columns; k++) {
    wait_one_frame();
    if (wipe_columns_step(false)) break;
  }
}

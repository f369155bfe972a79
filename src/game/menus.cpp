#include "game/menus.h"

#include "game/menus_ram.h"
#include "game/platform.h"
#include "game/sprites_shadow.h"

// Not converted yet: reaching one of these ends the run with a message naming it.

void options_screen() { platform_unported("options_screen"); }
void qualify_failed_screen() { platform_unported("qualify_failed_screen"); }

// A pad is present when bit 0 of its held word is clear: an absent pad reads as all
// ones. While the screen's refresh work runs, the text map and the sprites go up and
// the blink counters move.
void menu_vblank() {
  using namespace menus_ram;
  uint16_t bits = 0, count = 0;
  const PadSlot pads[4] = {pad1, pad2, pad3, pad4};
  for (uint16_t k = 0; k < 4; k++) {
    if (pads[k].held & 1) continue;
    bits = uint16_t(bits | 1 << k);
    count++;
  }
  pads_present = bits;
  pads_count = count;
  if (refresh_on == 0) return;
  upload_7f_to_3000();
  oam_from_objects();
  blink_refreshes = uint16_t(blink_refreshes + 1);
  if ((blink_refreshes & 7) == 0) blink_steps = uint16_t(blink_steps + 1);
}

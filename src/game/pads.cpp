#include "game/pads.h"

#include <initializer_list>

#include "game/pads_ram.h"
#include "game/platform.h"

using namespace pads_ram;

// A press stays marked while its button is held, until the game clears the bit: a
// button counts as newly pressed only when it was up at the previous read.
static void latch(const PadSlot& slot, uint16_t word) {
  uint16_t held_before = slot.held;
  uint16_t pressed_before = slot.pressed;
  slot.held = word;
  slot.pressed = uint16_t(word & (~held_before | pressed_before));
}

static void read_multitap_pair(bool second, const PadSlot& first_slot, const PadSlot& second_slot) {
  uint16_t a = 0, b = 0;
  int present = 0;
  input_multitap_pair(second, &a, &b, &present);
  tap_first = uint16_t(a | ((present & 1) ? 0 : k_absent));
  tap_second = uint16_t(b | ((present & 2) ? 0 : k_absent));
  latch(first_slot, tap_first);
  latch(second_slot, tap_second);
}

void pads_read() {
  latch(pad1, input_pad1());
  read_multitap_pair(false, pad2, pad3);
  read_multitap_pair(true, pad4, pad5);
  // An absent pad, or a port that reads all ones, leaves the game a plain 1 in both
  // words, which no button combination can give.
  for (const PadSlot& slot : {pad1, pad2, pad3, pad4, pad5}) {
    if (slot.held & k_not_a_pad_bits) {
      slot.held = k_absent;
      slot.pressed = k_absent;
    }
  }
}

void pads_read_long() { pads_read(); }
void pads_read_long_2() { pads_read(); }

#include "game/pads.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "game/pads_ram.h"
#include "host/game_memory.h"
#include "input/input.h"
#include "services/settings.h"

namespace {

using namespace pads_ram;

class Pads : public ::testing::Test {
 protected:
  uint8_t keys[512] = {};
  void SetUp() override {
    std::memset(g_ram, 0, k_ram_size);
    settings_defaults(settings_current());
    port_input_use_key_state(keys, 512);
  }
  void TearDown() override {
    port_input_shutdown();
    port_input_use_key_state(nullptr, 0);
  }
};

TEST_F(Pads, AbsentPadsReadOneInBothWords) {
  std::memset(g_ram, 0x5A, 0x40);
  pads_read();
  EXPECT_EQ(uint16_t(pad1.held), 0);
  EXPECT_EQ(uint16_t(pad1.pressed), 0);
  for (const PadSlot& slot : {pad2, pad3, pad4, pad5}) {
    EXPECT_EQ(uint16_t(slot.held), 1) << std::hex << slot.held.index;
    EXPECT_EQ(uint16_t(slot.pressed), 1) << std::hex << slot.pressed.index;
  }
  EXPECT_EQ(uint16_t(tap_first), 1);
  EXPECT_EQ(uint16_t(tap_second), 1);
}

TEST_F(Pads, PressesStayMarkedUntilTheGameClearsThem) {
  struct Step {
    uint16_t held;          // pad 1's buttons this refresh
    uint16_t clear;         // pressed bits the game clears after the read
    uint16_t want_pressed;  // $000E after the read
  };
  const Step steps[] = {
      {0x8000, 0, 0x8000},       // B goes down
      {0x8000, 0x8000, 0x8000},  // still held and not taken yet: still marked; the game takes it
      {0x8080, 0, 0x0080},       // A joins: only A is new
      {0x8080, 0x0080, 0x0080},  // the game takes A
      {0x0080, 0, 0x0000},       // B let go
      {0x8080, 0, 0x8000},       // B again
  };
  int i = 0;
  for (const Step& s : steps) {
    port_input_set_test_mask(s.held);
    pads_read();
    EXPECT_EQ(uint16_t(pad1.held), s.held) << "step " << i;
    EXPECT_EQ(uint16_t(pad1.pressed), s.want_pressed) << "step " << i;
    pad1.pressed = uint16_t(pad1.pressed & ~s.clear);
    i++;
  }
}

TEST_F(Pads, MultitapPadsGoToTheirSlots) {
  port_input_set_pad_present(1, true);
  port_input_set_pad_present(3, true);
  port_input_set_test_mask_player(1, 0x1000);
  port_input_set_test_mask_player(2, 0x0800);  // pad 3 is absent: not seen
  port_input_set_test_mask_player(3, 0x0040);
  pads_read();
  EXPECT_EQ(uint16_t(pad2.held), 0x1000);
  EXPECT_EQ(uint16_t(pad2.pressed), 0x1000);
  EXPECT_EQ(uint16_t(pad3.held), 1);
  EXPECT_EQ(uint16_t(pad4.held), 0x0040);
  EXPECT_EQ(uint16_t(pad4.pressed), 0x0040);
  EXPECT_EQ(uint16_t(pad5.held), 1);
  EXPECT_EQ(uint16_t(tap_first), 0x0040);
  EXPECT_EQ(uint16_t(tap_second), 1);

  // A pad that comes in marks what it holds as pressed; one that reads with its low
  // bits set counts as absent.
  port_input_set_pad_present(2, true);
  port_input_set_test_mask_player(1, 0x1000 | 0x0004);
  pads_read();
  EXPECT_EQ(uint16_t(pad3.held), 0x0800);
  EXPECT_EQ(uint16_t(pad3.pressed), 0x0800);
  EXPECT_EQ(uint16_t(pad2.held), 1);
  EXPECT_EQ(uint16_t(pad2.pressed), 1);

  // Pad 1 from the keyboard, with the same rule.
  keys[29] = 1;  // Z: B
  pads_read();
  EXPECT_EQ(uint16_t(pad1.held), 0x8000);
  EXPECT_EQ(uint16_t(pad1.pressed), 0x8000);
}

}  // namespace

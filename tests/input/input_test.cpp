#include "input/input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "services/settings.h"

namespace {

constexpr uint16_t B = 0x8000, Y = 0x4000, SELECT = 0x2000, START = 0x1000, UP = 0x0800, LEFT = 0x0200,
                   RIGHT = 0x0100, A = 0x0080, X = 0x0040, L = 0x0020, R = 0x0010;

// A controller plugged in through SDL's virtual joystick driver: SDL reports it with
// the same device events as a real one.
struct VirtualPad {
  SDL_JoystickID id = -1;
  SDL_Joystick* joystick = nullptr;
};

class Input : public ::testing::Test {
 protected:
  uint8_t keys[SDL_NUM_SCANCODES] = {};
  std::vector<VirtualPad> plugged;

  void SetUp() override {
    port_input_sdl_hints();  // as the program does before SDL starts
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    plugged.reserve(16);  // plug() hands out references into it
    settings_defaults(settings_current());
    port_input_use_key_state(keys, SDL_NUM_SCANCODES);
    pump();
  }
  void TearDown() override {
    port_input_shutdown();
    for (VirtualPad& p : plugged) unplug(p);
    port_input_use_key_state(nullptr, 0);
    settings_defaults(settings_current());
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }

  // The host's event loop in small: every event goes to input.
  void pump() {
    SDL_GameControllerUpdate();
    SDL_Event e;
    while (SDL_PollEvent(&e)) port_input_event(&e);
  }

  // `mappings` (each without its GUID) are added for the pad's GUID before it is opened.
  VirtualPad& plug(uint16_t product, const char* name, uint16_t vendor = 0x1234,
                   const std::vector<std::string>& mappings = {}) {
    SDL_VirtualJoystickDesc d;
    SDL_zero(d);
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.vendor_id = vendor;
    d.product_id = product;
    d.name = name;
    d.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    d.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    int index = SDL_JoystickAttachVirtualEx(&d);
    EXPECT_GE(index, 0) << SDL_GetError();
    char guid_text[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid_text, sizeof guid_text);
    for (const std::string& m : mappings)
      EXPECT_GE(SDL_GameControllerAddMapping((guid_text + m).c_str()), 0) << SDL_GetError();
    VirtualPad p;
    p.joystick = SDL_JoystickOpen(index);
    EXPECT_NE(p.joystick, nullptr) << SDL_GetError();
    p.id = SDL_JoystickInstanceID(p.joystick);
    plugged.push_back(p);
    pump();
    return plugged.back();
  }

  void unplug(VirtualPad& p) {
    if (!p.joystick) return;
    SDL_JoystickClose(p.joystick);
    p.joystick = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); i++)
      if (SDL_JoystickGetDeviceInstanceID(i) == p.id) SDL_JoystickDetachVirtual(i);
    pump();
  }

  void button(VirtualPad& p, int b, bool down) {
    SDL_JoystickSetVirtualButton(p.joystick, b, down ? 1 : 0);
    pump();
  }
  void axis(VirtualPad& p, int a, int value) {
    if (a == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) return trigger(p, a, value);
    SDL_JoystickSetVirtualAxis(p.joystick, a, Sint16(value));
    pump();
  }
  // A trigger's joystick axis spans the whole range and SDL halves it onto 0 to 32767:
  // find the raw value that gives exactly the one wanted.
  void trigger(VirtualPad& p, int a, int value) {
    SDL_GameController* gc = SDL_GameControllerFromInstanceID(p.id);
    for (int raw = 2 * value - 32768 - 3; raw <= 2 * value - 32768 + 3; raw++) {
      if (raw < -32768 || raw > 32767) continue;
      SDL_JoystickSetVirtualAxis(p.joystick, a, Sint16(raw));
      pump();
      if (SDL_GameControllerGetAxis(gc, SDL_GameControllerAxis(a)) == value) return;
    }
    ADD_FAILURE() << "no raw value gives " << value;
  }
  std::string guid(const VirtualPad& p) {
    char text[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(p.joystick), text, sizeof text);
    return text;
  }
  void choose(int player, const std::string& setting) {
    std::snprintf(settings_current()->players[player], sizeof settings_current()->players[player], "%s",
                  setting.c_str());
  }
};

TEST_F(Input, KeysButtonsAndSticksMakePadWords) {
  VirtualPad& pad = plug(1, "Pad One");
  ASSERT_EQ(port_input_pad_count(), 1);
  EXPECT_STREQ(port_input_pad_name(0), "Pad One");

  struct Case {
    const char* what;
    int key;        // a scancode held, or 0
    int button;     // an SDL controller button held, or -1
    int axis;       // an SDL axis moved, or -1
    int value;
    uint16_t word;
  };
  const Case cases[] = {
      {"nothing", 0, -1, -1, 0, 0},
      {"Z key", SDL_SCANCODE_Z, -1, -1, 0, B},
      {"X key", SDL_SCANCODE_X, -1, -1, 0, A},
      {"Right Shift", SDL_SCANCODE_RSHIFT, -1, -1, 0, SELECT},
      {"Return", SDL_SCANCODE_RETURN, -1, -1, 0, START},
      {"Up arrow", SDL_SCANCODE_UP, -1, -1, 0, UP},
      {"bottom face button", 0, SDL_CONTROLLER_BUTTON_A, -1, 0, B},
      {"right face button", 0, SDL_CONTROLLER_BUTTON_B, -1, 0, A},
      {"left face button", 0, SDL_CONTROLLER_BUTTON_X, -1, 0, Y},
      {"top face button", 0, SDL_CONTROLLER_BUTTON_Y, -1, 0, X},
      {"left shoulder", 0, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, -1, 0, L},
      {"right shoulder", 0, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, -1, 0, R},
      {"back", 0, SDL_CONTROLLER_BUTTON_BACK, -1, 0, SELECT},
      {"d-pad left", 0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, -1, 0, LEFT},
      {"guide is not bound", 0, SDL_CONTROLLER_BUTTON_GUIDE, -1, 0, 0},
      {"stick right", 0, -1, SDL_CONTROLLER_AXIS_LEFTX, 16385, RIGHT},
      {"stick right at the threshold", 0, -1, SDL_CONTROLLER_AXIS_LEFTX, 16384, 0},
      {"stick up", 0, -1, SDL_CONTROLLER_AXIS_LEFTY, -30000, UP},
      {"right stick is not bound", 0, -1, SDL_CONTROLLER_AXIS_RIGHTX, 32767, 0},
  };
  for (const Case& c : cases) {
    if (c.key) keys[c.key] = 1;
    if (c.button >= 0) button(pad, c.button, true);
    if (c.axis >= 0) axis(pad, c.axis, c.value);
    EXPECT_EQ(input_pad1(), c.word) << c.what;
    if (c.key) keys[c.key] = 0;
    if (c.button >= 0) button(pad, c.button, false);
    if (c.axis >= 0) axis(pad, c.axis, 0);
    EXPECT_EQ(input_pad1(), 0) << c.what << " released";
  }

  // Keys and the controller add up, and the test mask is laid over both.
  keys[SDL_SCANCODE_Z] = 1;
  button(pad, SDL_CONTROLLER_BUTTON_START, true);
  port_input_set_test_mask(X);
  EXPECT_EQ(input_pad1(), B | START | X);
  port_input_set_test_mask(0);
}

// A Nintendo-style controller has the console's own layout: B at the bottom, A on the
// right, Y on the left, X at the top (joystick buttons 0, 1, 3 and 2 here). SDL's database
// maps such controllers twice, by printed label or by position, and keeps the one the
// button-labels hint selects when it reads them; the same pair is given to this pad. The
// bindings name buttons by position, so each button must reach the console as itself.
TEST_F(Input, NintendoStyleControllerKeepsItsButtonsInPlace) {
  const std::string name = ",Nintendo Switch Pro Controller,";
  const std::string rest = "back:b4,start:b6,leftshoulder:b9,rightshoulder:b10,dpup:b11,dpdown:b12,"
                           "dpleft:b13,dpright:b14,leftx:a0,lefty:a1,";
  VirtualPad& pad = plug(0x2009, "Nintendo Switch Pro Controller", 0x057E,
                         {name + "a:b1,b:b0,x:b2,y:b3," + rest + "hint:SDL_GAMECONTROLLER_USE_BUTTON_LABELS:=1,",
                          name + "a:b0,b:b1,x:b3,y:b2," + rest + "hint:!SDL_GAMECONTROLLER_USE_BUTTON_LABELS:=1,"});
  ASSERT_EQ(port_input_pad_count(), 1);
  struct Case {
    const char* what;
    int joystick_button;
    uint16_t word;
  };
  const Case cases[] = {
      {"bottom, printed B", 0, B},
      {"right, printed A", 1, A},
      {"top, printed X", 2, X},
      {"left, printed Y", 3, Y},
  };
  for (const Case& c : cases) {
    button(pad, c.joystick_button, true);
    EXPECT_EQ(input_pad1(), c.word) << c.what;
    button(pad, c.joystick_button, false);
  }
}

TEST_F(Input, AxisInputsLetGoBelowEightyPercent) {
  settings_current()->pad[0][9] = 264;  // r on the left trigger
  VirtualPad& pad = plug(1, "Pad");
  axis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);  // a virtual trigger starts half pulled
  struct Step {
    int axis, value;
    uint16_t word;
  };
  const Step steps[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, 16385, RIGHT},       {SDL_CONTROLLER_AXIS_LEFTX, 13108, RIGHT},
      {SDL_CONTROLLER_AXIS_LEFTX, 13107, 0},           {SDL_CONTROLLER_AXIS_LEFTX, 16000, 0},
      {SDL_CONTROLLER_AXIS_LEFTX, -16385, LEFT},       {SDL_CONTROLLER_AXIS_LEFTX, -13108, LEFT},
      {SDL_CONTROLLER_AXIS_LEFTX, 0, 0},
      {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 10923, 0},     {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 10924, R},
      {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 8739, R},      {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 8738, 0},
  };
  for (const Step& s : steps) {
    axis(pad, s.axis, s.value);
    EXPECT_EQ(input_pad1(), s.word) << "axis " << s.axis << " at " << s.value;
  }
  // The menu's own view has no release point.
  axis(pad, SDL_CONTROLLER_AXIS_LEFTX, 13108);
  EXPECT_FALSE(port_input_pad_input_down(0, 257));
  axis(pad, SDL_CONTROLLER_AXIS_LEFTX, 16385);
  EXPECT_TRUE(port_input_pad_input_down(0, 257));
  EXPECT_FALSE(port_input_pad_input_down(1, 257));
}

TEST_F(Input, PlayersKeepTheirControllersAcrossUnplugAndReplug) {
  VirtualPad& first = plug(1, "First");
  VirtualPad& second = plug(2, "Second");
  EXPECT_EQ(port_input_player_pad_index(0), 0);
  EXPECT_EQ(port_input_player_pad_index(1), 1);
  EXPECT_EQ(port_input_player_pad_index(2), -1);

  button(second, SDL_CONTROLLER_BUTTON_A, true);
  bool present = false;
  EXPECT_EQ(port_input_pad_now(1, &present), B);
  EXPECT_TRUE(present);
  EXPECT_EQ(input_pad1(), 0) << "player 2's controller is not player 1's";

  // The first goes: player 1 keeps the keyboard, player 2 keeps the second controller.
  unplug(first);
  ASSERT_EQ(port_input_pad_count(), 1);
  EXPECT_EQ(port_input_player_pad_index(0), -1);
  EXPECT_EQ(port_input_player_pad_index(1), 0);
  keys[SDL_SCANCODE_Z] = 1;
  EXPECT_EQ(input_pad1(), B);
  keys[SDL_SCANCODE_Z] = 0;
  EXPECT_EQ(port_input_pad_now(1, &present), B);

  // A third one comes: it is player 1's.
  VirtualPad& third = plug(3, "Third");
  EXPECT_EQ(port_input_player_pad_index(0), 1);
  EXPECT_EQ(port_input_player_pad_index(1), 0);
  button(third, SDL_CONTROLLER_BUTTON_B, true);
  EXPECT_EQ(input_pad1(), A);
  button(second, SDL_CONTROLLER_BUTTON_A, false);
  EXPECT_EQ(port_input_pad_now(1, &present), 0);

  // Player 2 on "none" gives up the controller; player 3 on "auto" takes it.
  choose(1, "none");
  EXPECT_EQ(port_input_player_pad_index(1), -1);
  EXPECT_EQ(port_input_player_pad_index(2), 0);
  EXPECT_EQ(port_input_pad_now(1, &present), 0);
  EXPECT_FALSE(present);
}

TEST_F(Input, ChosenControllersWinOverAutoAndTheLowerPlayerWinsATie) {
  VirtualPad& first = plug(1, "First");
  VirtualPad& second = plug(2, "Second");
  std::string second_guid = guid(second);
  char text[40];
  port_input_pad_guid(1, text, sizeof text);
  EXPECT_EQ(second_guid, text);
  port_input_pad_guid(5, text, sizeof text);
  EXPECT_STREQ(text, "");

  // Player 1 (auto) holds the first, player 2 (auto) the second; player 4 names the
  // second, in capitals with a name after it: its auto holder gives it up and takes
  // what is free (nothing).
  EXPECT_EQ(port_input_player_pad_index(1), 1);
  std::string upper = second_guid;
  for (char& c : upper) c = char(toupper(c));
  choose(3, upper + " Second");
  EXPECT_EQ(port_input_player_pad_index(3), 1);
  EXPECT_EQ(port_input_player_pad_index(1), -1);
  EXPECT_EQ(port_input_player_pad_index(0), 0);

  // Player 3 names the same one: player 4 has it and keeps it.
  choose(2, second_guid);
  EXPECT_EQ(port_input_player_pad_index(2), -1);
  EXPECT_EQ(port_input_player_pad_index(3), 1);

  // Neither has it after a replug: the lower-numbered player takes it.
  unplug(second);
  EXPECT_EQ(port_input_player_pad_index(2), -1);
  EXPECT_EQ(port_input_player_pad_index(3), -1);
  plug(2, "Second");
  EXPECT_EQ(port_input_player_pad_index(2), 1);
  EXPECT_EQ(port_input_player_pad_index(3), -1);

  // A GUID followed by another character than a space is another controller.
  choose(0, guid(first) + "x");
  EXPECT_EQ(port_input_player_pad_index(0), -1);
  EXPECT_EQ(port_input_player_pad_index(1), 0) << "player 2 on auto takes the free one";
}

TEST_F(Input, BlockedTypedAndHiddenInput) {
  keys[SDL_SCANCODE_Z] = 1;
  port_input_set_test_mask(START);
  port_input_set_blocked(true);
  EXPECT_EQ(input_pad1(), START) << "the menu is open: only the test mask";
  port_input_set_test_mask(0);

  // The menu closes while B is held: the game does not see B until it is released.
  port_input_set_blocked(false);
  EXPECT_EQ(input_pad1(), 0);
  keys[SDL_SCANCODE_X] = 1;
  EXPECT_EQ(input_pad1(), A) << "a new button is seen at once";
  keys[SDL_SCANCODE_Z] = 0;
  keys[SDL_SCANCODE_X] = 0;
  EXPECT_EQ(input_pad1(), 0);
  keys[SDL_SCANCODE_Z] = 1;
  EXPECT_EQ(input_pad1(), B);

  // A key the host used: hidden only while it is down, and only its own buttons.
  keys[SDL_SCANCODE_X] = 1;
  port_input_hide_key(SDL_SCANCODE_X);
  port_input_hide_key(SDL_SCANCODE_Q);  // not down: nothing
  EXPECT_EQ(input_pad1(), B);
  keys[SDL_SCANCODE_Q] = 1;
  EXPECT_EQ(input_pad1(), B | L);
  keys[SDL_SCANCODE_X] = 0;
  keys[SDL_SCANCODE_Q] = 0;
  input_pad1();
  keys[SDL_SCANCODE_X] = 1;
  EXPECT_EQ(input_pad1(), B | A);

  // The typer's mask replaces pad 1 entirely, test mask included; when it stops,
  // what is held then stays hidden.
  port_input_set_test_mask(R);
  port_input_set_typer(true, Y);
  EXPECT_EQ(input_pad1(), Y);
  port_input_set_typer(true, UP);
  EXPECT_EQ(input_pad1(), UP);
  port_input_set_typer(false, 0);
  EXPECT_EQ(input_pad1(), R);
  keys[SDL_SCANCODE_Z] = 0;
  keys[SDL_SCANCODE_X] = 0;
  EXPECT_EQ(input_pad1(), R);
  keys[SDL_SCANCODE_Z] = 1;
  EXPECT_EQ(input_pad1(), B | R);
}

TEST_F(Input, OtherPlayersHiddenAndBlockedToo) {
  VirtualPad& first = plug(1, "First");
  VirtualPad& second = plug(2, "Second");
  (void)first;
  port_input_set_test_mask_player(1, X);
  port_input_set_test_mask_player(0, 0xFFFF);  // not a pad: ignored
  port_input_set_test_mask_player(4, 0xFFFF);
  button(second, SDL_CONTROLLER_BUTTON_A, true);
  bool present = false;
  EXPECT_EQ(port_input_pad_now(1, &present), B | X);
  port_input_set_blocked(true);
  EXPECT_EQ(port_input_pad_now(1, &present), X);
  port_input_set_blocked(false);
  EXPECT_EQ(port_input_pad_now(1, &present), X) << "held through the menu: hidden";
  button(second, SDL_CONTROLLER_BUTTON_A, false);
  EXPECT_EQ(port_input_pad_now(1, &present), X);
  button(second, SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_EQ(port_input_pad_now(1, &present), B | X);
  EXPECT_EQ(port_input_pad_now(2, &present), 0);
  EXPECT_FALSE(present);
  EXPECT_EQ(port_input_pad_now(0, &present), 0);
  EXPECT_EQ(port_input_pad_now(4, &present), 0);
}

TEST_F(Input, MultitapPairsAndPresence) {
  uint16_t a = 7, b = 7;
  int present = 7;
  input_multitap_pair(false, &a, &b, &present);
  EXPECT_EQ(present, 0);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);

  port_input_set_pad_present(2, true);  // pad 3
  port_input_set_test_mask_player(2, START);
  port_input_set_test_mask_player(1, START);  // pad 2 is absent: its mask is not seen
  input_multitap_pair(false, &a, &b, &present);
  EXPECT_EQ(present, 2);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, START);

  VirtualPad& pad = plug(1, "Pad");
  button(pad, SDL_CONTROLLER_BUTTON_Y, true);
  port_input_set_pad_present(3, true);  // pad 4
  port_input_set_test_mask_player(3, L);
  port_input_set_pad_present(1, true);
  input_multitap_pair(false, &a, &b, &present);
  EXPECT_EQ(present, 3);
  EXPECT_EQ(a, START) << "the controller is player 1's";
  input_multitap_pair(true, &a, &b, &present);
  EXPECT_EQ(present, 1);
  EXPECT_EQ(a, L);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(input_pad1(), X);
  EXPECT_EQ(input_port1_data(), 1);

  port_input_set_pad_present(3, false);
  input_multitap_pair(true, &a, &b, &present);
  EXPECT_EQ(present, 0);
  EXPECT_EQ(a, 0);
}

}  // namespace

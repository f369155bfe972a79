// The in-game menu on a Dear ImGui context over SDL's software renderer: its layout, the
// keys it takes before the game, the rebinding, and what overlay_sync carries out.
#include "services/overlay.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/coroutine.h"
#include "host/game_memory.h"
#include "input/input.h"
#include "input/rebind.h"
#include "services/overlay_internal.h"
#include "services/savestate.h"
#include "services/settings.h"
#include "sound/mixer.h"

namespace {

// ---- layout -----------------------------------------------------------------------------

TEST(OverlayLayout, BarHeightByWindowScale) {
  // Entry scale - 1 holds the height for that scale. Scales 1 and 2 share 26 pixels, so the height
  // is not a plain multiple of the scale, and a hidden bar takes no height at any of them.
  const int expected[8] = {26, 26, 32, 40, 46, 52, 58, 66};
  for (int scale = 1; scale <= 8; scale++) {
    EXPECT_EQ(overlay_bar_height(scale, true), expected[scale - 1]) << "scale " << scale;
    EXPECT_EQ(overlay_bar_height(scale, false), 0);
  }
}

// The rectangle is 256 x 224 times a whole factor k, the largest that fits once the bar's own
// height at k is taken off. For 1920 x 1080, k = 4 needs 896 + 40 lines and fits, while k = 5
// needs 1120 and does not. The 144 lines left over are split evenly, giving y = 40 + 72 = 112 and
// x = (1920 - 1024) / 2 = 448. The factor never drops below 1 here: a 200-wide window gets x =
// (200 - 256) / 2 = -28, cutting both sides equally.
TEST(OverlayLayout, GameRectangle) {
  struct Case {
    const char* what;
    int w, h;
    bool bar;
    OverlayRect rect;
  };
  const Case cases[] = {
      {"exact fit at 3", 768, 672 + 32, true, {0, 32, 768, 672}},
      {"exact fit at 8", 2048, 1792 + 66, true, {0, 66, 2048, 1792}},
      {"bar hidden", 768, 672, false, {0, 0, 768, 672}},
      // 2 x 224 lines would fit without the bar: with it only 1 does, centred below it.
      {"bar pushes k down", 512, 448, true, {128, 125, 256, 224}},
      {"wide window", 1920, 1080, true, {448, 112, 1024, 896}},
      {"narrower than 256", 200, 300, true, {-28, 51, 256, 224}},
  };
  for (const Case& c : cases) {
    OverlayRect r = overlay_layout_game_rect(c.w, c.h, c.bar);
    EXPECT_EQ(r.x, c.rect.x) << c.what;
    EXPECT_EQ(r.y, c.rect.y) << c.what;
    EXPECT_EQ(r.w, c.rect.w) << c.what;
    EXPECT_EQ(r.h, c.rect.h) << c.what;
  }
}

TEST(OverlayRebind, ControllerMovementCountsPastItsPressPoint) {
  struct Case {
    int axis, value;
    int32_t input;
  };
  // A stick direction becomes 256 + 2 * axis, plus 1 for the positive side, so axis 1 pushed
  // positive is 259. Triggers have one direction each and follow as 264 and 265. Both limits are
  // exclusive: a stick at exactly -16384 and a trigger at exactly 10923 still give k_binding_none.
  const Case cases[] = {
      {0, -16385, 256}, {0, -16384, k_binding_none}, {0, 16385, 257},  {1, 20000, 259},
      {3, -32768, 262}, {4, 10924, 264},            {4, 10923, k_binding_none}, {5, 32767, 265},
  };
  for (const Case& c : cases) EXPECT_EQ(rebind_axis_input(c.axis, c.value), c.input) << c.axis << " " << c.value;
}

// ---- the menu on a window ------------------------------------------------------------------

std::string read_file(const std::string& path) {
  std::ifstream f(path);
  std::stringstream text;
  text << f.rdbuf();
  return text.str();
}

// Each test gets a real but hidden window, a software renderer and a settings file in a folder of
// its own. Tests feed events or mouse positions, run frames by hand, then read the result from
// overlay_state(). Changes made in the menu reach the settings, the file and the mixer only when
// the test calls overlay_sync.
class Overlay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    window_ = SDL_CreateWindow("menu", 0, 0, 768, 704, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(renderer_, nullptr);
    // mkdtemp writes the chosen name over the six X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char dir[] = "/tmp/zorvek-overlay-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    ini_ = dir_ + "/zorvek.ini";
    settings_use_path(ini_.c_str());
    // Both settings objects outlive the test, so they are copied before the defaults go in and
    // TearDown puts them back. The defaults must be in place before overlay_init, since the tests
    // expect the menu to start from them.
    saved_current_ = *settings_current();
    saved_file_ = *settings_file();
    settings_defaults(settings_current());
    settings_defaults(settings_file());
    ASSERT_TRUE(overlay_init(window_, renderer_));
    frames(2);
  }

  void TearDown() override {
    // The overlay was started with this window and renderer, so it is shut down while both still
    // exist.
    overlay_shutdown();
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    settings_use_path(nullptr);
    *settings_current() = saved_current_;
    *settings_file() = saved_file_;
    // The Alt+Enter test hands the input a key array that lives in the test body. It is gone by
    // now, so the input must let go of it before another test reads a pad.
    port_input_use_key_state(nullptr, 0);
    port_input_shutdown();
    savestate_reset_for_tests();
    // The gains are global, and the music test leaves one at 0.5.
    mixer_set_volumes(1, 1);
    // rmdir removes only an empty folder, so the settings file has to go first.
    std::remove(ini_.c_str());
    rmdir(dir_.c_str());
  }

  // Events act at once on the menu's state, but drawn text and item positions change only when a
  // frame runs. That is why tests call this between an input and a look at the screen.
  static void frames(int n) {
    for (int i = 0; i < n; i++) {
      overlay_frame();
      overlay_capture_tick(0);
    }
  }
  // Returns whether the overlay took the press, which is what keeps it from the game. The release
  // always follows, so no key stays held from one call to the next; a test that needs a held key
  // must send its own events. Only the scancode is filled in, not the key symbol.
  static bool key(int scancode, int mods = 0, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_Scancode(scancode);
    e.key.keysym.mod = uint16_t(mods);
    e.key.repeat = repeat;
    bool used = overlay_event(&e);
    e.type = SDL_KEYUP;
    overlay_event(&e);
    return used;
  }
  // Looks the label up among the items already drawn and puts the simulated pointer there, so the
  // item must have been on screen in the last frame. The frame afterwards lets the menu notice the
  // hover.
  static void mouse_to(const char* label) {
    OverlayState& s = overlay_state();
    ASSERT_TRUE(overlay_find_item(label, &s.mouse_x, &s.mouse_y)) << label;
    s.mouse_override = true;
    s.mouse_down = false;
    frames(1);
  }
  static void click(const char* label) {
    mouse_to(label);
    // Where it is now: a window that just appeared may have moved into place.
    OverlayState& s = overlay_state();
    ASSERT_TRUE(overlay_find_item(label, &s.mouse_x, &s.mouse_y)) << label;
    // Press and release need separate frames, because Dear ImGui compares the button's state from
    // frame to frame. The frames after the release let whatever the click opened be laid out, so
    // the next click can find its label.
    overlay_state().mouse_down = true;
    frames(1);
    overlay_state().mouse_down = false;
    frames(2);
  }
  // Searches the text of the latest frame, so a label that has since disappeared is no longer
  // found.
  static bool drawn(const char* text) { return overlay_state().drawn.find(text) != std::string::npos; }
  static std::string status() { return overlay_state().bind.status; }

  // The controls dialog listening for the chosen row of the keyboard tab (Up).
  static void listen() {
    click("Controls");
    click("Keyboard and controllers...");
    click("Rebind");
    frames(1);
    ASSERT_EQ(overlay_state().bind.phase, k_bind_listening);
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::string dir_, ini_;
  Settings saved_current_, saved_file_;
};

TEST_F(Overlay, StartsBelowItsBarAndSizesTheWindow) {
  int w, h;
  SDL_GetWindowSize(window_, &w, &h);
  EXPECT_EQ(w, 768);
  EXPECT_EQ(h, 672 + 32);
  SDL_Rect rect;
  ASSERT_TRUE(overlay_game_rect(&rect));
  EXPECT_EQ(rect.y, 32);
  EXPECT_EQ(rect.h, 672);
  EXPECT_TRUE(drawn("F1 settings    F10 hide bar"));
  EXPECT_FALSE(overlay_open());
}

// The software renderer's own path for plain rectangles: the bar and an open menu's
// background in their colours.
TEST_F(Overlay, DrawsItsColoursOnTheSoftwareRenderer) {
  // Reads back one pixel and drops its alpha, so colours compare as 0xRRGGBB. The pitch of 4 bytes
  // is one ARGB8888 pixel.
  auto pixel = [&](int x, int y) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    uint32_t p = 0;
    SDL_Rect at{x, y, 1, 1};
    SDL_RenderReadPixels(renderer_, &at, SDL_PIXELFORMAT_ARGB8888, &p, 4);
    return p & 0xFFFFFF;
  };
  // Clearing to black first makes the check below the bar meaningful: a pixel still 0 there shows
  // that the closed menu paints nothing over the game.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  frames(1);
  EXPECT_EQ(pixel(600, 4), 0x1C1E24u) << "the bar";
  EXPECT_EQ(pixel(600, 100), 0u) << "below the bar";
  key(SDL_SCANCODE_F1);
  frames(2);
  // This points into the overlay's own list of items, so no further frame is run before the pixel
  // is read.
  const OverlayItem* quit = nullptr;
  for (const OverlayItem& item : overlay_state().items)
    if (item.label == "Quit") quit = &item;
  ASSERT_NE(quit, nullptr);
  // Two pixels in from the item's lower right corner lies clear of the label's letters, so only
  // the background colour is read.
  EXPECT_EQ(pixel(int(quit->max.x) - 2, int(quit->max.y) - 2), 0x25282Fu) << "the open menu's background";
}

TEST_F(Overlay, F1AndTheGuideButtonOpenTheMenus) {
  EXPECT_TRUE(key(SDL_SCANCODE_F1));
  EXPECT_TRUE(overlay_open());
  frames(1);
  EXPECT_TRUE(drawn("Pause game"));
  EXPECT_TRUE(key(SDL_SCANCODE_F1, 0, true));   // a repeat changes nothing
  frames(1);
  EXPECT_TRUE(overlay_open());
  EXPECT_TRUE(key(SDL_SCANCODE_F1));
  frames(1);
  EXPECT_FALSE(overlay_open());
  EXPECT_FALSE(drawn("Pause game"));

  SDL_Event guide{};
  guide.type = SDL_CONTROLLERBUTTONDOWN;
  guide.cbutton.button = SDL_CONTROLLER_BUTTON_GUIDE;
  EXPECT_TRUE(overlay_event(&guide));
  frames(1);
  EXPECT_TRUE(overlay_open());
  EXPECT_TRUE(drawn("Pause game"));
}

// The key press by itself changes the menu's copy and leaves a note; overlay_sync then applies it,
// writes the file and resizes the window. The height falls by the 32-pixel bar, from 704 to 672,
// so the game keeps its scale of 3.
TEST_F(Overlay, F10HidesTheBarWritesItAndNotesIt) {
  EXPECT_TRUE(key(SDL_SCANCODE_F10));
  ASSERT_EQ(overlay_state().note_count, 1);
  EXPECT_STREQ(overlay_state().notes[0], "show_menu=false (F10)");
  overlay_sync();
  EXPECT_FALSE(settings_current()->show_menu);
  EXPECT_NE(read_file(ini_).find("show_menu=false"), std::string::npos);
  EXPECT_STREQ(overlay_state().toast, "saved to zorvek.ini");
  int w, h;
  SDL_GetWindowSize(window_, &w, &h);
  EXPECT_EQ(h, 672);
  frames(1);
  EXPECT_FALSE(drawn("F1 settings"));
  SDL_Rect rect;
  ASSERT_TRUE(overlay_game_rect(&rect));
  EXPECT_EQ(rect.y, 0);
}

TEST_F(Overlay, AltEnterTogglesFullScreenAndHidesEnterFromTheGame) {
  // Index 10 of the key bindings is Start, which reads as bit 0x1000 of the pad. The key is set
  // both in the settings in effect and in the menu's copy, so the two agree when overlay_sync
  // runs.
  for (int enter : {int(SDL_SCANCODE_RETURN), int(SDL_SCANCODE_KP_ENTER)}) {
    // Enter is Start: the keypad's Enter is made player 1's Start for its round.
    settings_current()->keys[10] = overlay_state().edit.keys[10] = enter;
    std::vector<uint8_t> keys(SDL_NUM_SCANCODES, 0);
    keys[size_t(enter)] = 1;
    port_input_use_key_state(keys.data(), int(keys.size()));
    ASSERT_EQ(input_pad1() & 0x1000, 0x1000);
    bool before = overlay_state().edit.fullscreen;
    EXPECT_TRUE(key(enter, KMOD_LALT));
    EXPECT_NE(overlay_state().edit.fullscreen, before);
    // The two rounds toggle in opposite directions, so their texts differ. Finding the second one
    // at index 0 again shows that overlay_sync has emptied the notes in between.
    EXPECT_STREQ(overlay_state().notes[0], before ? "fullscreen=false (Alt+Enter)" : "fullscreen=true (Alt+Enter)");
    overlay_sync();
    // The array still says the key is down, so the input must be hiding it on purpose. Otherwise
    // the Enter of Alt+Enter would also press Start.
    EXPECT_EQ(input_pad1() & 0x1000, 0) << "the game saw the Enter that changed the window";
    keys[size_t(enter)] = 0;
    // This read, made with the key up, lets the input see the release and stop hiding the key. Its
    // value does not matter.
    input_pad1();
    keys[size_t(enter)] = 1;
    EXPECT_EQ(input_pad1() & 0x1000, 0x1000) << "a new press of Enter reaches the game again";
  }
  // Enter alone is the game's.
  EXPECT_FALSE(key(SDL_SCANCODE_RETURN));
}

// Each Esc undoes one thing, the topmost first: an open menu, then the pause. When neither is up
// the overlay returns false and leaves the key to the host.
TEST_F(Overlay, EscClosesThenResumesThenQuits) {
  key(SDL_SCANCODE_F1);
  frames(1);
  EXPECT_TRUE(key(SDL_SCANCODE_ESCAPE));
  frames(1);
  EXPECT_FALSE(overlay_open());

  click("Game");
  click("Pause game");
  overlay_sync();
  EXPECT_TRUE(overlay_paused());
  frames(1);
  EXPECT_TRUE(drawn("PAUSED"));
  EXPECT_TRUE(key(SDL_SCANCODE_ESCAPE));
  overlay_sync();
  EXPECT_FALSE(overlay_paused());

  EXPECT_FALSE(key(SDL_SCANCODE_ESCAPE)) << "with nothing up, Esc is the host's (quit)";
}

TEST_F(Overlay, RebindingRefusesReservedKeysModifiersCombinationsAndNamelessKeys) {
  struct Case {
    int scancode, mods;
    const char* text;
  };
  // Scancode 3 stands for no key in SDL, whose named ones begin at 4, so there is no name to write
  // to the file.
  const Case cases[] = {
      {SDL_SCANCODE_F5, 0, "Reserved: saves and loads a state"},
      {SDL_SCANCODE_F12, 0, "Reserved: marks a moment in a debug report"},
      {SDL_SCANCODE_LCTRL, 0, "Modifier keys cannot be bound alone"},
      {SDL_SCANCODE_X, KMOD_LCTRL, "Key combinations cannot be bound. Release the keys and try again."},
      {3, 0, "This key has no name the settings file can keep."},
  };
  listen();
  Settings before = overlay_state().bind.draft;
  for (const Case& c : cases) {
    EXPECT_TRUE(key(c.scancode, c.mods));
    EXPECT_EQ(status(), c.text);
    EXPECT_EQ(overlay_state().bind.phase, k_bind_listening) << "a refused key keeps the listening";
  }
  EXPECT_EQ(std::memcmp(before.keys, overlay_state().bind.draft.keys, sizeof before.keys), 0);
  // A key pressed while a refused one is still held is a combination too.
  SDL_Event down{};
  // No release is sent for the Ctrl key, and the J event carries no modifier bits. The combination
  // can be recognised only if the overlay keeps track of held keys itself.
  down.type = SDL_KEYDOWN;
  down.key.keysym.scancode = SDL_SCANCODE_RCTRL;
  overlay_event(&down);
  down.key.keysym.scancode = SDL_SCANCODE_J;
  overlay_event(&down);
  EXPECT_EQ(status(), "Key combinations cannot be bound. Release the keys and try again.");
}

// A conflict does not change the draft until the player confirms. Moving then fills one slot and
// empties the other with 0, so one key never serves two buttons. Apply hands the draft on, and
// overlay_sync puts it into effect and into the file.
TEST_F(Overlay, AKeyInUseIsMovedWhenThePlayerSaysSo) {
  listen();
  key(SDL_SCANCODE_Z);   // B's key
  frames(1);
  EXPECT_TRUE(drawn("Z is already bound to B. Move it to Up instead?"));
  click("Move binding");
  const Settings& d = overlay_state().bind.draft;
  EXPECT_EQ(d.keys[0], SDL_SCANCODE_Z);
  EXPECT_EQ(d.keys[5], 0);
  EXPECT_EQ(status(), "Z moved from B to Up. Apply to save.");
  click("Apply");
  overlay_sync();
  EXPECT_EQ(settings_current()->keys[0], SDL_SCANCODE_Z);
  EXPECT_NE(read_file(ini_).find("up=Z"), std::string::npos);
}

TEST_F(Overlay, AControllerBindingTakesATriggerPastAThird) {
  click("Controls");
  click("Keyboard and controllers...");
  click("Player 2");
  click("Rebind");
  frames(1);
  SDL_Event axis{};
  axis.type = SDL_CONTROLLERAXISMOTION;
  axis.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERLEFT;
  // The trigger must pass 10923. At 9000 the event is still taken from the game but the listening
  // goes on; at 12000 it is stored as 264 for player 2, whose bindings are pad[1].
  axis.caxis.value = 9000;
  EXPECT_TRUE(overlay_event(&axis));
  EXPECT_EQ(overlay_state().bind.phase, k_bind_listening) << "a trigger short of a third is no input";
  axis.caxis.value = 12000;
  overlay_event(&axis);
  EXPECT_EQ(overlay_state().bind.draft.pad[1][0], 264);
  EXPECT_EQ(status(), "Up: lefttrigger. Apply to save.");
}

TEST_F(Overlay, ListeningEndsByF1ByEscOrAfterTenSeconds) {
  listen();
  EXPECT_TRUE(key(SDL_SCANCODE_F1));
  EXPECT_EQ(status(), "Binding unchanged.");
  EXPECT_EQ(overlay_state().bind.phase, k_bind_idle);
  EXPECT_EQ(overlay_state().dialog, k_dialog_controls) << "F1 only cancels the listening";

  click("Rebind");
  frames(1);
  key(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(status(), "Binding unchanged.");

  click("Rebind");
  frames(1);
  // The offset is added to the overlay's clock, so time passes without waiting. After 9000 ms the
  // listening is still on, and another 1001 ms bring it to 10001, just past the limit of ten
  // seconds.
  overlay_state().clock_offset_ms += 9000;
  frames(1);
  EXPECT_EQ(overlay_state().bind.phase, k_bind_listening);
  overlay_state().clock_offset_ms += 1001;
  frames(1);
  EXPECT_EQ(status(), "Nothing was pressed in time; binding unchanged.");
  EXPECT_EQ(overlay_state().bind.phase, k_bind_idle);
}

TEST_F(Overlay, ClosingTheDialogAsksOnlyWithUnsavedBindings) {
  click("Controls");
  click("Keyboard and controllers...");
  EXPECT_TRUE(key(SDL_SCANCODE_ESCAPE));
  frames(1);
  EXPECT_EQ(overlay_state().dialog, k_dialog_none);

  click("Controls");
  click("Keyboard and controllers...");
  click("Clear");
  EXPECT_EQ(status(), "Binding cleared. Apply to save.");
  click("Clear");
  EXPECT_EQ(status(), "That slot is already empty.");
  key(SDL_SCANCODE_ESCAPE);
  frames(1);
  EXPECT_EQ(overlay_state().dialog, k_dialog_controls);
  EXPECT_TRUE(drawn("Save your new bindings before closing?"));
  click("Discard");
  EXPECT_EQ(overlay_state().dialog, k_dialog_none);
  // Clearing touched only the dialog's draft. Discard drops that, so the menu's copy keeps its Up
  // key and overlay_sync has no change to write.
  EXPECT_EQ(overlay_state().edit.keys[0], SDL_SCANCODE_UP);
  EXPECT_FALSE(overlay_state().settings_changed);
}

// ---- overlay_sync ---------------------------------------------------------------------------

TEST_F(Overlay, EachStateRequestReachesTheSaveStatesOnce) {
  savestate_init(coro_game_stack(), k_game_stack_size, &g_game_ctx, g_ram);
  ASSERT_TRUE(savestate_available());
  struct Case {
    const char* menu;
    const char* item;
    int kind, slot;
  };
  savestate_set_current_slot(3);
  // Kind 1 saves, 2 loads and 3, further down, resets. Slots count from 0 in the code and from 1
  // on screen, so "Slot 7" must arrive as 6, while the items without a number use the current
  // slot, 3.
  const Case cases[] = {{nullptr, "Save state", 1, 3}, {nullptr, "Load state", 2, 3}, {"Save to slot", "Slot 7", 1, 6}};
  for (const Case& c : cases) {
    click("Game");
    // A submenu opens by hovering, so the pointer only rests on it while two frames bring up its
    // items.
    if (c.menu) mouse_to(c.menu), frames(2);
    click(c.item);
    overlay_sync();
    int slot = -1;
    EXPECT_EQ(savestate_take_request(0, &slot), c.kind) << c.item;
    EXPECT_EQ(slot, c.slot) << c.item;
    // A second sync with no new click must not post the request again, or one click would save or
    // load twice.
    overlay_sync();
    EXPECT_FALSE(savestate_pending()) << c.item << " asked twice";
  }
  click("Game");
  click("Reset game");
  click("Yes, start over");
  overlay_sync();
  int slot;
  EXPECT_EQ(savestate_take_request(0, &slot), 3);
  overlay_sync();
  EXPECT_FALSE(savestate_pending());
}

TEST_F(Overlay, AChangeIsWrittenAndReachesTheMixer) {
  click("Sound");
  mouse_to("Music");
  frames(2);
  click("50%");
  EXPECT_EQ(settings_current()->music, 100) << "applied only by overlay_sync";
  overlay_sync();
  EXPECT_EQ(settings_current()->music, 50);
  EXPECT_FLOAT_EQ(g_music_gain, 0.5f);
  EXPECT_FLOAT_EQ(g_effects_gain, 1.0f);
  EXPECT_NE(read_file(ini_).find("music=50"), std::string::npos);
  EXPECT_STREQ(overlay_state().toast, "saved to zorvek.ini");
}

TEST_F(Overlay, AnUnwritableFileIsToldAndTheSettingStaysInEffect) {
  // The parent folder does not exist, so the file cannot be created. Nothing appears in the test's
  // folder either, and TearDown can still remove it.
  settings_use_path((dir_ + "/no-such-folder/zorvek.ini").c_str());
  click("Video");
  mouse_to("Internal resolution");
  frames(2);
  click("4x");
  overlay_sync();
  EXPECT_STREQ(overlay_state().toast, "zorvek.ini could not be written");
  EXPECT_EQ(settings_current()->internal_scale, 4);
}

// Two settings objects are kept apart here: the file's copy takes the new value, 3, while the one
// in effect stays at 2 for the rest of the run.
TEST_F(Overlay, PacingIsWrittenForTheNextStartOnly) {
  click("Race");
  mouse_to("Race pacing");
  frames(2);
  click("3 refreshes a step");
  overlay_sync();
  EXPECT_EQ(settings_file()->race_refreshes, 3);
  EXPECT_EQ(settings_current()->race_refreshes, 2);
  EXPECT_NE(read_file(ini_).find("race_refreshes=3"), std::string::npos);
}

}  // namespace

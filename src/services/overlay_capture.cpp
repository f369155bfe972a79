// --menu-capture: a fixed walk through the menus and dialogs, one picture of the window
// and one trace line for each step, for people to look at and for the tests to check.
// Each step starts from closed menus unless it goes on from the step before, plays a
// short script (the mouse moved onto an item by its label, clicks, keys, controller
// movements, waits) and pictures what the last frame drew.
#include <SDL.h>
#include <imgui.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <direct.h>
#endif

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/shared_ram.h"
#include "services/overlay.h"
#include "services/overlay_internal.h"
#include "services/settings.h"

namespace {

// The end mark must stay 0: slots that a step leaves unfilled in its actions array are zeroed, and
// so read as the end of the script.
enum CaptureOp { k_op_end = 0, k_op_hover, k_op_click, k_op_key, k_op_press, k_op_button, k_op_axis, k_op_wait, k_op_clock };

// One record serves all operations, so a and b change meaning with op: scancode and modifiers for
// a key, axis number and value for a movement, refreshes for a wait, milliseconds for the clock.
// The label is set for hover and click and null for the rest.
struct CaptureAction {
  int op;
  const char* label;
  int a, b;
};
constexpr CaptureAction hover(const char* label) { return {k_op_hover, label, 0, 0}; }
constexpr CaptureAction click(const char* label) { return {k_op_click, label, 0, 0}; }
constexpr CaptureAction key(int scancode, int mods = 0) { return {k_op_key, nullptr, scancode, mods}; }
// Sends the key down and leaves it down, unlike key(), so a modifier can still be held when the
// next action sends its own key, as in the combination step.
constexpr CaptureAction press(int scancode) { return {k_op_press, nullptr, scancode, 0}; }
constexpr CaptureAction button(int b) { return {k_op_button, nullptr, b, 0}; }
constexpr CaptureAction axis(int axis, int value) { return {k_op_axis, nullptr, axis, value}; }
constexpr CaptureAction wait(int ticks) { return {k_op_wait, nullptr, ticks, 0}; }
constexpr CaptureAction clock(int ms) { return {k_op_clock, nullptr, ms, 0}; }

struct CaptureStep {
  const char* name;
  bool keep;      // goes on from the step before instead of closing everything first
  bool pause;     // the game is paused here: its frame counter must stay put
  // The longest scripts here fill six of the seven slots. The size is written again as a bound in
  // overlay_capture_step, and both must change together.
  CaptureAction actions[7];
};

// A macro because it has to expand to two initialisers of the actions array, which a single
// function call cannot do. It therefore uses two of the seven slots.
#define OPEN_CONTROLS click("Controls"), click("Keyboard and controllers...")

// Order matters: a step with keep set acts on whatever the step above it left on the screen, so a
// new step must not be put between such a pair. The names also become part of the picture file
// names and start the trace lines.
const CaptureStep k_capture_steps[] = {
    {"menu_bar", false, false, {wait(30)}},
    {"menu_game", false, false, {click("Game")}},
    {"menu_game_pause_tip", false, false, {click("Game"), hover("Pause game"), wait(2)}},
    {"menu_game_slot", false, false, {click("Game"), hover("Current slot"), wait(4)}},
    {"menu_game_save_to", false, false, {click("Game"), hover("Save to slot"), wait(4)}},
    {"menu_game_load_from", false, false, {click("Game"), hover("Load from slot"), wait(4)}},
    {"menu_game_reset_tip", false, false, {click("Game"), hover("Reset game"), wait(2)}},
    {"menu_game_reset", false, false, {click("Game"), click("Reset game"), wait(2)}},
    {"menu_game_reset_cancel", true, false, {click("Cancel"), wait(2)}},
    {"menu_game_quit_tip", false, false, {click("Game"), hover("Quit"), wait(2)}},
    {"menu_paused", false, true, {click("Game"), click("Pause game"), wait(2), wait(30)}},
    {"menu_paused_video", true, true, {click("Video"), wait(10)}},
    {"menu_paused_resume", true, false, {key(SDL_SCANCODE_ESCAPE), wait(2), click("Resume"), wait(10)}},
    {"menu_video", false, false, {click("Video")}},
    {"menu_video_scale", false, false, {click("Video"), hover("Window scale"), wait(4)}},
    {"menu_video_filter", false, false, {click("Video"), hover("Picture filter"), wait(4)}},
    {"menu_video_filter_tip", false, false, {click("Video"), hover("Picture filter"), wait(4), hover("CRT"), wait(2)}},
    {"menu_video_crt_tip", false, false, {click("Video"), hover("CRT curvature"), wait(2)}},
    {"menu_video_internal", false, false, {click("Video"), hover("Internal resolution"), wait(4)}},
    {"menu_video_renderer", false, false, {click("Video"), hover("Renderer"), wait(4)}},
    {"menu_sound", false, false, {click("Sound")}},
    {"menu_sound_music", false, false, {click("Sound"), hover("Music"), wait(4)}},
    {"menu_sound_effects", false, false, {click("Sound"), hover("Sound effects"), wait(4)}},
    {"menu_sound_mute_tip", false, false, {click("Sound"), hover("Mute in the background"), wait(2)}},
    {"menu_race", false, false, {click("Race")}},
    {"menu_race_units", false, false, {click("Race"), hover("Speed units"), wait(4)}},
    {"menu_race_pacing", false, false, {click("Race"), hover("Race pacing"), wait(4)}},
    {"menu_race_bonus_b_tip", false, false, {click("Race"), hover("Bonus B mod"), wait(2)}},
    {"menu_race_60_tip", false, false, {click("Race"), hover("60 pictures a second"), wait(2)}},
    {"menu_controls", false, false, {click("Controls")}},
    {"menu_help", false, false, {click("Help")}},
    {"menu_help_keys", false, false, {click("Help"), hover("Keys"), wait(4)}},
    {"menu_about", false, false, {click("Help"), click("About Zorvek Recompiled..."), wait(2)}},
    {"menu_controls_keyboard", false, false, {OPEN_CONTROLS, wait(2)}},
    {"menu_controls_player1", false, false, {OPEN_CONTROLS, click("Player 1"), wait(2)}},
    {"menu_controls_player2", false, false, {OPEN_CONTROLS, click("Player 2"), wait(2)}},
    {"menu_controls_player3", false, false, {OPEN_CONTROLS, click("Player 3"), wait(2)}},
    {"menu_controls_player4", false, false, {OPEN_CONTROLS, click("Player 4"), wait(2)}},
    {"menu_controls_controller", false, false, {OPEN_CONTROLS, click("Player 1"), click("Controller list"), wait(2)}},
    {"menu_controls_listening", false, false, {OPEN_CONTROLS, click("Rebind"), wait(3)}},
    {"menu_controls_reserved", false, false, {OPEN_CONTROLS, click("Rebind"), wait(3), key(SDL_SCANCODE_F5)}},
    {"menu_controls_modifier", false, false, {OPEN_CONTROLS, click("Rebind"), wait(3), key(SDL_SCANCODE_LCTRL)}},
    {"menu_controls_combination",
     false,
     false,
     {OPEN_CONTROLS, click("Rebind"), wait(3), press(SDL_SCANCODE_LCTRL), key(SDL_SCANCODE_X, KMOD_LCTRL)}},
    {"menu_controls_nameless", false, false, {OPEN_CONTROLS, click("Rebind"), wait(3), key(3)}},
    {"menu_controls_conflict", false, false, {OPEN_CONTROLS, click("Rebind"), wait(3), key(SDL_SCANCODE_Z), wait(2)}},
    {"menu_controls_moved", true, false, {click("Move binding"), wait(2)}},
    {"menu_controls_unsaved", true, false, {click("Close"), wait(2)}},
    {"menu_controls_discard", true, false, {click("Discard"), wait(2)}},
    {"menu_controls_clear", false, false, {OPEN_CONTROLS, click("Clear"), wait(2)}},
    {"menu_controls_restore", true, false, {click("Restore defaults"), wait(2)}},
    {"menu_controls_restored", true, false, {click("Restore defaults"), wait(2)}},
    {"menu_controls_timeout", false, false, {OPEN_CONTROLS, click("Rebind"), wait(3), clock(10001), wait(2)}},
    {"menu_controls_pad", false, false, {OPEN_CONTROLS, click("Player 2"), click("Rebind"), wait(3), axis(4, 12000)}},
    {"menu_guide", false, false, {button(SDL_CONTROLLER_BUTTON_GUIDE), wait(2)}},
    {"menu_f1", false, false, {key(SDL_SCANCODE_F1), wait(2)}},
    {"menu_f1_down", true, false, {key(SDL_SCANCODE_DOWN), key(SDL_SCANCODE_DOWN), wait(2)}},
};
constexpr int k_capture_count = int(sizeof k_capture_steps / sizeof k_capture_steps[0]);
// Stops the build when a step is added or removed without this number being changed too.
static_assert(k_capture_count == 56, "the capture walks 56 steps");

// How long an item may take to appear before its action is given up.
constexpr int k_find_ticks = 30;

// The walk is spread over many refreshes and returns to the caller after each small move, so all
// its progress lives here. The part is the phase within one action and the ticks count waiting;
// both go back to 0 between actions.
struct Capture {
  bool requested, started, done;
  std::string dir;
  uint32_t from;
  std::string only;
  FILE* trace;
  bool files;            // the folder takes the pictures and the trace
  int step;              // the step running, or k_capture_count when all ran
  int stage;             // 0 closing everything, 1 running actions, 2 settling
  int action, part, ticks;
  uint16_t counter_at_start;
  std::string missing;
};
Capture s_capture;

// Hands the event straight to overlay_event rather than to SDL's queue, so SDL's own record of
// held keys and modifiers does not change. The modifiers of a combination must therefore travel in
// the event itself, through mods.
void send_key(int type, int scancode, int mods) {
  SDL_Event e{};
  e.type = uint32_t(type);
  e.key.type = uint32_t(type);
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = SDL_Scancode(scancode);
  e.key.keysym.sym = SDL_GetKeyFromScancode(SDL_Scancode(scancode));
  e.key.keysym.mod = uint16_t(mods);
  overlay_event(&e);
}

// Brings the menu back to a known state between independent steps. The binding phase, question and
// dialog are reset directly, but the menus and the pause are left as requests, so they end later
// and not within this call. The mouse goes to -1000, -1000, outside the window, so that it hovers
// over nothing.
void close_everything() {
  OverlayState& s = overlay_state();
  s.bind.phase = k_bind_idle;
  s.bind.ask = k_ask_none;
  s.dialog = k_dialog_none;
  s.confirm_reset = false;
  s.close_menus = true;
  s.forced_open = s.open_first = false;
  if (s.paused) s.pause_request = 0;
  s.mouse_override = true;
  s.mouse_x = s.mouse_y = -1000;
  s.mouse_down = false;
}

// Matches by prefix: "menu_paused" selects menu_paused, menu_paused_video and menu_paused_resume.
// An empty filter selects every step.
bool selected(const CaptureStep& step) {
  return s_capture.only.empty() || std::strncmp(step.name, s_capture.only.c_str(), s_capture.only.size()) == 0;
}

// One tick of an action; true when the action is over.
bool run_action(const CaptureAction& a) {
  OverlayState& s = overlay_state();
  Capture& c = s_capture;
  switch (a.op) {
    // A click takes at least three calls: move the mouse onto the item, press, release. The menu
    // thus gets a frame to see each change. A hover ends after the move, and the mouse stays
    // there.
    case k_op_hover:
    case k_op_click: {
      if (c.part == 0) {
        float x, y;
        if (!overlay_find_item(a.label, &x, &y)) {
          // The item may not be drawn yet, for example while a menu is opening. Calls 1 to 29
          // without it ask to be called again; the 30th notes the label as missing and ends the
          // action, so one absent item cannot hold up the whole walk.
          if (++c.ticks < k_find_ticks) return false;
          c.missing += c.missing.empty() ? "" : ", ";
          c.missing += a.label;
          return true;
        }
        s.mouse_x = x;
        s.mouse_y = y;
        s.mouse_down = false;
        c.part = 1;
        return a.op == k_op_hover;
      }
      if (c.part == 1) {
        s.mouse_down = true;
        c.part = 2;
        return false;
      }
      s.mouse_down = false;
      return true;
    }
    // Down and up go out on separate calls, so that a frame is drawn while the key is held.
    case k_op_key:
      if (c.part == 0) {
        send_key(SDL_KEYDOWN, a.a, a.b);
        c.part = 1;
        return false;
      }
      send_key(SDL_KEYUP, a.a, a.b);
      return true;
    case k_op_press:
      send_key(SDL_KEYDOWN, a.a, a.b);
      return true;
    case k_op_button: {
      SDL_Event e{};
      e.type = SDL_CONTROLLERBUTTONDOWN;
      e.cbutton.button = uint8_t(a.a);
      overlay_event(&e);
      return true;
    }
    // No movement back to rest follows, so as far as the menu's events tell, the axis stays where
    // it was put.
    case k_op_axis: {
      SDL_Event e{};
      e.type = SDL_CONTROLLERAXISMOTION;
      e.caxis.axis = uint8_t(a.a);
      e.caxis.value = int16_t(a.b);
      overlay_event(&e);
      return true;
    }
    case k_op_wait:
      // wait(2) returns false on the first call and true on the second. Even wait(0) would use up
      // one call.
      return ++c.ticks >= a.a;
    case k_op_clock:
      // Moves the menu's clock forward instead of waiting: clock(10001) makes just over ten
      // seconds pass in one call. The offset adds up, and close_everything does not take it back.
      s.clock_offset_ms += uint64_t(a.a);
      return true;
    default:
      return true;
  }
}

// Reads back what the renderer has drawn, so it has to run after the menu's frame is drawn and
// before it is presented; after presenting, the contents are no longer defined.
void picture(const CaptureStep& step) {
  OverlayState& s = overlay_state();
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(s.renderer, &w, &h) != 0 || w <= 0 || h <= 0) return;
  // Four bytes a pixel with no padding between rows: a 512 x 448 window needs 917,504 bytes, with
  // a row pitch of 2,048.
  std::string pixels(size_t(w) * size_t(h) * 4, '\0');
  if (SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) != 0) {
    std::printf("menu capture: %s: the window could not be read (%s)\n", step.name, SDL_GetError());
    return;
  }
  // The surface borrows the memory of pixels and does not copy it, so the string must outlive the
  // surface.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return;
  char path[1200];
  // The window size is part of the name, so runs at different sizes can share a folder:
  // menu_512x448_menu_bar.bmp.
  std::snprintf(path, sizeof path, "%s/menu_%dx%d_%s.bmp", s_capture.dir.c_str(), w, h, step.name);
  // The first failed write turns off all later pictures, so the message appears once. The trace
  // has its own check and goes on.
  if (SDL_SaveBMP(surface, path) != 0 && s_capture.files) {
    std::printf("menu capture: cannot write %s; the run goes on without the capture's files\n", path);
    s_capture.files = false;
  }
  SDL_FreeSurface(surface);
}

void finish_step(const CaptureStep& step) {
  OverlayState& s = overlay_state();
  Capture& c = s_capture;
  if (c.files) picture(step);
  if (c.trace) {
    std::fprintf(c.trace, "%s: game frame counter %u -> %u%s%s%s; drew: %s\n", step.name, unsigned(c.counter_at_start),
                 unsigned(shared_ram::frame_counter), s.paused ? " (paused)" : "",
                 c.missing.empty() ? "" : "; missing ", c.missing.c_str(), s.drawn.c_str());
    // Flushed after each step, so the trace holds every finished step even when the run stops
    // halfway.
    std::fflush(c.trace);
  }
}

void start() {
  Capture& c = s_capture;
  c.started = true;
  c.step = 0;
  c.stage = 0;
  if (const char* only = std::getenv("ZORVEK_MENU_CAPTURE_ONLY")) c.only = only;
  // The folder is made when missing; one that cannot be is told once, below.
#ifdef _WIN32
  _mkdir(c.dir.c_str());
#else
  // The result is ignored because an existing folder also counts as a failure here. Opening the
  // trace file below is the real test of whether the folder can be written to.
  mkdir(c.dir.c_str(), 0777);
#endif
  std::string trace = c.dir + "/trace.txt";
  c.trace = std::fopen(trace.c_str(), "w");
  c.files = c.trace != nullptr;
  if (!c.trace) std::printf("menu capture: cannot write %s; the run goes on without the capture's files\n", trace.c_str());
  std::fflush(stdout);
}

// Also reached when the menu is not running, with no trace open. It gives the mouse and the window
// size back to the normal code, then posts a quit event to end the run.
void finish() {
  Capture& c = s_capture;
  c.done = true;
  if (c.trace) std::fclose(c.trace);
  c.trace = nullptr;
  OverlayState& s = overlay_state();
  s.mouse_override = false;
  s.keep_window_size = false;
  std::printf("menu capture: done\n");
  std::fflush(stdout);
  // The capture is the whole of such a run.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

}  // namespace

void overlay_capture_start(const char* dir, uint32_t refresh) {
  // Starting from a fresh record clears the progress of any earlier request. A null dir leaves
  // requested false, and overlay_capture_step then does nothing.
  s_capture = Capture{};
  s_capture.requested = dir != nullptr;
  s_capture.dir = dir ? dir : "";
  s_capture.from = refresh;
  if (!dir) return;
  // Whatever the walk changes goes to the capture's folder, never to the player's file.
  std::string ini = s_capture.dir + "/zorvek.ini";
  settings_use_path(ini.c_str());
  overlay_state().keep_window_size = true;
}

// Still false while a requested capture waits for its first refresh, and false again once finish
// has run.
bool overlay_capture_active() { return s_capture.started && !s_capture.done; }

// Makes at most one small move per call. With "Game" found at once, menu_game takes seven calls:
// close, move, press, release, notice the end of the script, settle, picture.
void overlay_capture_step(uint32_t refresh) {
  Capture& c = s_capture;
  if (!c.requested || c.done) return;
  if (!c.started) {
    if (refresh < c.from) return;
    if (!overlay_state().initialised) {
      std::printf("menu capture: nothing to capture, the menu is not running in this run\n");
      c.started = true;
      finish();
      return;
    }
    start();
  }
  while (c.step < k_capture_count && !selected(k_capture_steps[c.step])) c.step++;
  // Reached after the last step, or on the first call when the filter matches no step at all.
  if (c.step >= k_capture_count) {
    finish();
    return;
  }
  const CaptureStep& step = k_capture_steps[c.step];
  switch (c.stage) {
    case 0:
      if (!step.keep) close_everything();
      c.missing.clear();
      c.stage = 1;
      c.action = c.part = c.ticks = 0;
      // A closed start needs one frame drawn closed before the script begins.
      if (!step.keep) return;
      [[fallthrough]];
    case 1: {
      // The bound is tested first, so a script that fills all seven slots and has no end mark is
      // not read past its end.
      if (c.action < 7 && step.actions[c.action].op != k_op_end) {
        // The counter is followed over the script's last action and the settling.
        if (c.part == 0 && c.ticks == 0) c.counter_at_start = uint16_t(shared_ram::frame_counter);
        if (run_action(step.actions[c.action])) {
          c.action++;
          c.part = c.ticks = 0;
        }
        return;
      }
      c.stage = 2;
      c.ticks = 0;
      return;
    }
    default:
      // One more frame drawn with the script's last move before the picture.
      if (++c.ticks < 2) return;
      finish_step(step);
      c.step++;
      c.stage = 0;
      return;
  }
}

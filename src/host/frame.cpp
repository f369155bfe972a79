// The host's side of every refresh: run preparation, the refresh steps, the pacing,
// and the game's waits that hand control back to the host.
#include "host/frame.h"

#include <SDL.h>
#include <time.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/game_api.h"
#include "game/shared_ram.h"
#include "host/coroutine.h"
#include "host/fatal.h"
#include "host/game_memory.h"
#include "host/interrupts.h"
#include "host/state_section.h"
#include "host/report.h"
#include "host/test_options.h"
#include "input/input.h"
#include "screens/present.h"
#include "screens/screens.h"
#include "services/overlay.h"
#include "services/savestate.h"
#include "services/services_setup.h"
#include "sound/sound_output.h"
#include "video/assets.h"

ZV_SAVED_BSS uint32_t g_frame_count;
ZV_SAVED_BSS int nmi_enabled;
ZV_SAVED_BSS int g_screen_returned;
ZV_SAVED_BSS uint32_t g_split_flags;
uint32_t g_frame_limit;

static SDL_Renderer* g_renderer;
static SDL_Texture* g_texture;
static SDL_Window* s_window;
static uint64_t g_next_frame_ns;
static jmp_buf g_quit_jmp;

static char s_screen_text[256];
static const char* g_screen_names[16];
static int g_screen_count;

static int g_race_refreshes = 2;
static bool g_race_60, g_split_smooth;
// The last message goes with the game: a load or reset brings back its own.
ZV_SAVED_BSS static uint8_t s_last_sound[16];

uint32_t port_frame_number() { return g_frame_count; }
SDL_Window* port_window() { return s_window; }
void port_set_window(SDL_Window* window) { s_window = window; }

void port_set_race_refreshes(int n) {
  if (n == 2 || n == 3) g_race_refreshes = n;
}
void port_set_race_60(bool on) { g_race_60 = on; }
void port_set_split_smooth(bool on) { g_split_smooth = on; }
int port_race_refreshes() { return g_race_refreshes; }
bool port_race_60() { return g_race_60; }
bool port_split_smooth() { return g_split_smooth; }

// ---- the game's side ------------------------------------------------------------

static void wait_one_refresh() {
  if (g_in_task2) coro_switch(&g_task2_ctx, &g_task1_ctx, nullptr, 0);
  else coro_switch(&g_game_ctx, &g_host_ctx, nullptr, 0);
}

static void wait_refreshes(int n, bool race_kind) {
  if (g_in_task2 && race_kind) port_fatal("a refresh asked from the two-task screen's second task");
  for (int i = 0; i < n; i++) wait_one_refresh();
}

// What the game's waits take their lengths from: the pacing settings and the moment.
static GamePacing pacing() {
  GamePacing p{};
  p.race_refreshes = g_race_refreshes;
  p.race_60 = g_race_60;
  p.split_smooth = g_split_smooth;
  p.nmi_enabled = nmi_enabled != 0;
  p.two_task = g_split_active != 0;
  p.in_second_task = g_in_task2 != 0;
  p.split_counter = &g_split_flags;
  p.recorded_step = test_race_refresh_replay_next;
  return p;
}

int port_vblank_wait_length() { return game_vblank_wait_length(pacing()); }

void platform_wait_vblank() { wait_refreshes(port_vblank_wait_length(), false); }

int port_overrun_wait_length() {
  test_race_trace_line();
  return game_overrun_wait_length(pacing());
}

void platform_frame_overrun() { wait_refreshes(port_overrun_wait_length(), true); }

int port_view_wait_length() { return game_view_wait_length(pacing()); }

void platform_view_flagged() { wait_refreshes(port_view_wait_length(), true); }

void sound_send_frame(const uint8_t* message) {
  const uint8_t* sent = test_sound_replay_filter(message);
  if (!sent) return;
  std::memcpy(s_last_sound, sent, sizeof s_last_sound);
  sequencer_message(sent);
}

const uint8_t* port_sound_last_message() { return s_last_sound; }

// ---- the screen list ------------------------------------------------------------

static void split_screen_list(const char* text) {
  std::snprintf(s_screen_text, sizeof s_screen_text, "%s", text);
  g_screen_count = 0;
  char* p = s_screen_text;
  while (g_screen_count < 16) {
    g_screen_names[g_screen_count++] = p;
    char* comma = std::strchr(p, ',');
    if (!comma) break;
    *comma = '\0';
    p = comma + 1;
  }
}

void game_entry() {
  for (int i = 0; i < g_screen_count; i++) {
    const char* name = g_screen_names[i];
    if (!game_run_screen(name)) port_fatalf("unknown screen: %s", name);
    std::printf("screen %s returned at frame %lu (game frame counter %u)\n", name, (unsigned long)g_frame_count,
                unsigned(shared_ram::frame_counter));
    std::fflush(stdout);
  }
  g_screen_returned = 1;
  for (;;) platform_wait_vblank();
}

// ---- the host's side ------------------------------------------------------------

[[noreturn]] static void end_run() {
  coro_split_cleanup();
  std::longjmp(g_quit_jmp, 1);
}

static void step_slot(int by) {
  savestate_set_current_slot(savestate_current_slot() + by);
  char what[64], text[96];
  savestate_describe(savestate_current_slot(), what, sizeof what);
  std::snprintf(text, sizeof text, "Slot %d: %s", savestate_current_slot() + 1, what);
  savestate_notify(s_window, g_frame_count, text);
}

// Returns true when the host itself used the key press.
static bool host_key(const SDL_KeyboardEvent& key) {
  SDL_Keycode k = key.keysym.sym;
  bool repeat = key.repeat != 0;
  if (k == SDLK_v && (key.keysym.mod & KMOD_CTRL)) {
    // Ctrl+V belongs to the password typer, never to the game.
    port_input_hide_key(SDL_SCANCODE_V);
    return true;
  }
  switch (k) {
    case SDLK_ESCAPE:
      if (!repeat) end_run();
      return false;
    case SDLK_F12:
      if (!repeat) port_report_mark(g_frame_count);
      return false;
    case SDLK_F5:
    case SDLK_F9:
      if (!repeat) savestate_request(k == SDLK_F5 ? 1 : 2, -1);
      return true;
    case SDLK_F6:
    case SDLK_F7:
      if (!repeat) step_slot(k == SDLK_F6 ? -1 : 1);
      return true;
    default:
      return false;
  }
}

static void poll_events() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) end_run();
    // The menu sees everything first; what it uses the game never sees.
    if (overlay_event(&e)) continue;
    if (e.type == SDL_KEYDOWN && host_key(e.key)) continue;
    port_input_event(&e);
  }
  overlay_sync();
  bonus_mod_sync(g_frame_count);
  port_input_set_blocked(overlay_open());
}

static uint64_t now_ns() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return uint64_t(t.tv_sec) * 1000000000ull + uint64_t(t.tv_nsec);
}

static void sleep_until_ns(uint64_t when) {
  timespec t;
  t.tv_sec = time_t(when / 1000000000ull);
  t.tv_nsec = long(when % 1000000000ull);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) != 0) {
  }
}

// The absolute schedule keeps rounding from drifting; a host more than three periods
// late starts a new schedule instead of running the game fast to catch up.
PaceStep port_pace_step(uint64_t now, uint64_t next_due) {
  PaceStep step{0, next_due};
  if (step.next_due == 0) step.next_due = now + k_refresh_ns;
  if (now < step.next_due) {
    step.sleep_until = step.next_due;
    step.next_due += k_refresh_ns;
  } else if (now - step.next_due > k_resync_ns) {
    step.next_due = now + k_refresh_ns;
  } else {
    step.next_due += k_refresh_ns;
  }
  return step;
}

static void pace() {
  if (test_fast()) return;
  PaceStep step = port_pace_step(now_ns(), g_next_frame_ns);
  if (step.sleep_until) sleep_until_ns(step.sleep_until);
  g_next_frame_ns = step.next_due;
}

// The menu holds the game: no game task, interrupt work or sound, only the last picture
// and the live menu over it, until the pause ends; then the schedule starts afresh so
// the game does not run fast to catch up.
static void hold_while_paused() {
  if (!overlay_paused()) return;
  while (overlay_paused()) {
    poll_events();
    // A state loaded now brings its own picture, shown while the pause goes on.
    bool state_asked = savestate_pending();
    if (state_asked) state_point();
    present_show_last(state_asked);
    SDL_Delay(16);
  }
  g_next_frame_ns = 0;
}

static void host_refresh() {
  coro_check_game_stack_guard();
  state_point();
  hold_while_paused();
  poll_events();
  test_apply_input(g_frame_count);
  test_apply_sound_effects(g_frame_count);
  port_report_refresh(g_frame_count);
  test_apply_wram_handovers(g_frame_count);
  test_pads_trace(g_frame_count);
  test_write_wram_out(g_frame_count);
  if (g_split_active) {
    // The two halves of a two-task screen, in the console's order: the raster side,
    // the second task, the picture, then the vertical-blank side.
    interrupt_two_task_irq_side();
    if (g_task2_running) coro_run_task2();
    present_frame(0);
    interrupt_two_task_nmi_side();
  } else if (race_start_screen_active()) {
    // The race-start picture is drawn before the interrupt moves its shutter on.
    present_frame(1);
    if (nmi_enabled) interrupt_dispatch();
  } else {
    if (nmi_enabled) interrupt_dispatch();
    present_frame(0);
  }
  mixer_output_frame();
  pace();
  savestate_frame_end(s_window, g_frame_count, g_fb, k_picture_pixels, g_ram, k_ram_size, s_last_sound,
                      mixer_frame_hash());
  g_frame_count++;
  if (g_frame_limit && g_frame_count >= g_frame_limit) end_run();
}

int port_run(SDL_Renderer* renderer, const char* screen_list, uint32_t refresh_limit) {
  g_screen_returned = 0;
  test_reset_playback();
  g_frame_count = 0;
  g_next_frame_ns = 0;
  savestate_init(coro_game_stack(), k_game_stack_size, &g_game_ctx, g_ram);
  g_renderer = renderer;
  g_frame_limit = refresh_limit;
  if (g_renderer && !g_texture) {
    g_texture = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 256, 224);
    if (!g_texture) port_fatal("SDL_CreateTexture failed");
    SDL_SetTextureScaleMode(g_texture, SDL_ScaleModeNearest);
  }
  present_attach(g_renderer, g_texture);
  if (setjmp(g_quit_jmp) == 0) {
    assets_init();
    std::memset(g_ram, 0, sizeof g_ram);
    if (!test_load_start_wram()) interrupt_vectors_init();
    nmi_enabled = 1;
    split_screen_list(screen_list);
    uint8_t* stack = coro_game_stack();
    coro_clear_stack(stack, k_game_stack_size);
    coro_start(&g_host_ctx, stack, k_game_stack_size, game_entry);
    for (;;) {
      host_refresh();
      coro_switch(&g_host_ctx, &g_game_ctx, stack, k_game_stack_size);
    }
  }
  test_end_run();
  present_detach();
  if (g_texture) {
    SDL_DestroyTexture(g_texture);
    g_texture = nullptr;
  }
  if (test_expect_return() && !g_screen_returned) {
    std::printf("FAIL: screen %s did not return within %lu frames\n", screen_list, (unsigned long)g_frame_count);
    std::fflush(stdout);
    return 2;
  }
  return 0;
}

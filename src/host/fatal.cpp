#include "host/fatal.h"

#include <SDL.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

bool g_screen_guard_on = false;
const char* g_guard_screen = "a screen";
jmp_buf g_screen_guard;

static FatalHooks s_hooks;
static const char* s_noted[32];
static int s_noted_count = 0;

void fatal_set_hooks(const FatalHooks& hooks) { s_hooks = hooks; }

bool port_headless() { return std::getenv("ZORVEK_HEADLESS") != nullptr; }

static bool already_noted(const char* screen) {
  for (int i = 0; i < s_noted_count; i++)
    if (std::strcmp(s_noted[i], screen) == 0) return true;
  return false;
}

void port_fatal(const char* message) {
  unsigned long frame = s_hooks.frame_number ? s_hooks.frame_number() : 0;
  if (g_screen_guard_on) {
    // A renderer that depends on a fact measured only on the USA cartridge skips its
    // picture on other releases: the game itself is fine, only the drawing is not.
    g_screen_guard_on = false;
    // Once the noted list is full, a text that is not in it is reported every time.
    if (!already_noted(g_guard_screen)) {
      if (s_noted_count < 32) s_noted[s_noted_count++] = g_guard_screen;
      std::fprintf(stderr, "release %s: %s not drawn (frame %lu, a fact measured on the USA cartridge: %s)\n",
                   s_hooks.release_name ? s_hooks.release_name() : "unknown", g_guard_screen, frame, message);
      std::fflush(stderr);
    }
    longjmp(g_screen_guard, 1);
  }
  std::fprintf(stderr, "FATAL (frame %lu): %s\n", frame, message);
  std::fflush(stderr);
  const char* folder = s_hooks.report_folder ? s_hooks.report_folder() : nullptr;
  bool had_report = folder != nullptr && s_hooks.report_stop != nullptr;
  char folder_copy[1024] = "";
  if (had_report) {
    std::snprintf(folder_copy, sizeof folder_copy, "%s", folder);
    s_hooks.report_stop(frame, message);
  }
  if (!port_headless()) {
    char text[1600];
    if (had_report)
      std::snprintf(text, sizeof text, "%s\n\n(frame %lu) Report saved in:\n%s", message, frame, folder_copy);
    else
      std::snprintf(text, sizeof text, "%s", message);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Zorvek", text, nullptr);
  }
  std::fflush(stdout);
  std::exit(1);
}

void port_fatalf(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  port_fatal(text);
}

void platform_unported(const char* what) {
  char text[160];
  std::snprintf(text, sizeof text, "the game reached %s, which is not converted yet", what);
  port_fatal(text);
}

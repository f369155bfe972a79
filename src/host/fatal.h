// The one way out for errors the running game cannot go on from.
#pragma once
#include <csetjmp>
#include <cstdint>

// port_fatal, port_fatalf and platform_unported are part of the game's platform.
#include "game/platform.h"

// What a fatal error reports besides its message, from the modules above this one:
// the refresh number, the debug report to close and the loaded release's name. Start-up
// registers them; until then (or for a hook left empty) the refresh reads 0, there is
// no report to close and the release is "unknown".
struct FatalHooks {
  uint32_t (*frame_number)();
  const char* (*report_folder)();   // the open report's folder, or nullptr
  void (*report_stop)(unsigned long frame, const char* message);
  const char* (*release_name)();
};
void fatal_set_hooks(const FatalHooks& hooks);

// Screen guard: a renderer drawing under the guard on a non-USA release skips its
// picture with a one-time note instead of ending the run.
extern bool g_screen_guard_on;
extern const char* g_guard_screen;
extern jmp_buf g_screen_guard;

void crash_handler_install();
// True when ZORVEK_HEADLESS is set: no message boxes, no dialogs, no audio device.
bool port_headless();

// The one way out for errors the running game cannot go on from.
#pragma once
#include <csetjmp>

// port_fatal, port_fatalf and platform_unported are part of the game's platform.
#include "game/platform.h"

// Screen guard: a renderer drawing under the guard on a non-USA release skips its
// picture with a one-time note instead of ending the run.
extern bool g_screen_guard_on;
extern const char* g_guard_screen;
extern jmp_buf g_screen_guard;

void crash_handler_install();
// True when ZORVEK_HEADLESS is set: no message boxes, no dialogs, no audio device.
bool port_headless();

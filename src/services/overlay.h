// The in-game menu bar, menus and dialogs.
#pragma once
#include <cstdint>

struct SDL_Window;
struct SDL_Renderer;

bool overlay_init(SDL_Window* window, SDL_Renderer* renderer);
void overlay_shutdown();
// True while the menu is open (the game's input is blocked).
bool overlay_open();
void overlay_capture_start(const char* dir, uint32_t refresh);

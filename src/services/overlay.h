// The in-game menu: the bar above the game picture, its drop-down menus, the dialogs,
// the pause and the toast line, drawn with Dear ImGui over the presented picture. The
// menu never touches game memory: it leaves requests that overlay_sync carries out at a
// fixed point of every refresh.
#pragma once
#include <cstdint>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Rect;
union SDL_Event;

// False (everything released again) when Dear ImGui or one of its back ends does not
// start; the program then runs without the menu.
bool overlay_init(SDL_Window* window, SDL_Renderer* renderer);
void overlay_shutdown();
// Every SDL event goes here first; true when the menu used it and the game must not.
bool overlay_event(const SDL_Event* event);
// Once a refresh, after the events: pause, save-state requests, settings, volumes.
void overlay_sync();
// The bar, the open menus, the dialog and the toast, over the picture, before presenting.
void overlay_frame();
// The listening of a binding and the menu capture, after overlay_frame.
void overlay_capture_tick(uint32_t refresh);
// Menus, a dialog or a binding are up: the game's input is blocked.
bool overlay_open();
// The game is paused: the refresh loop holds it and keeps drawing the menu.
bool overlay_paused();
// Where the game picture goes in the window; false when the menu is not running.
bool overlay_game_rect(SDL_Rect* out);
// A short notice at the bottom of the picture.
void overlay_toast(const char* text);
// --menu-capture: from refresh `refresh` the menus are walked and pictured into `dir`.
void overlay_capture_start(const char* dir, uint32_t refresh);

// The layout, for a window of `width` x `height` pixels.
// The bar's height for a window scale (0 when the bar is hidden).
int overlay_bar_height(int window_scale, bool shown);
// The window scale the bar takes its size from: min(height / 224, width / 256), at least 1.
int overlay_bar_scale(int width, int height);
struct OverlayRect {
  int x, y, w, h;
};
// The game picture: the largest whole multiple k >= 1 of 256 x 224 below the bar, centred.
OverlayRect overlay_layout_game_rect(int width, int height, bool bar_shown);

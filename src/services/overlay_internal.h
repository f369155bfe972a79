// The in-game menu's private record and the pieces its files share (the bar and menus,
// the dialogs, the capture). Only the menu's own files and its tests include this.
#pragma once
#include <SDL.h>
#include <imgui.h>

#include <cstdint>
#include <string>
#include <vector>

#include "services/settings.h"

// The menu's colours, RGBA with alpha 0 to 1.
struct OverlayColour {
  uint8_t r, g, b;
  float a;
};
inline constexpr OverlayColour k_bar{28, 30, 36, 1};
inline constexpr OverlayColour k_bar_edge{10, 11, 14, 1};
inline constexpr OverlayColour k_bar_hover{50, 53, 61, 1};
inline constexpr OverlayColour k_text{240, 241, 245, 1};
inline constexpr OverlayColour k_text_muted{140, 143, 154, 1};
inline constexpr OverlayColour k_heading{150, 178, 240, 1};
inline constexpr OverlayColour k_title{255, 216, 112, 1};
inline constexpr OverlayColour k_yellow{255, 216, 112, 1};
inline constexpr OverlayColour k_green{110, 220, 150, 1};
inline constexpr OverlayColour k_lost{220, 70, 70, 1};
inline constexpr OverlayColour k_accent{59, 130, 246, 1};
inline constexpr OverlayColour k_mark{154, 158, 168, 1};
inline constexpr OverlayColour k_drop{37, 40, 47, 1};
inline constexpr OverlayColour k_drop_edge{64, 68, 78, 1};
inline constexpr OverlayColour k_frame{96, 120, 192, 1};
inline constexpr OverlayColour k_frame_bg{12, 14, 24, 0.93f};
inline constexpr OverlayColour k_row{58, 90, 168, 1};
inline constexpr OverlayColour k_row_hover{34, 38, 58, 1};
inline constexpr OverlayColour k_navy_hover{70, 74, 85, 1};
inline constexpr OverlayColour k_white{255, 255, 255, 1};

inline ImVec4 overlay_vec(OverlayColour c) { return ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a); }
inline ImU32 overlay_u32(OverlayColour c) { return ImGui::ColorConvertFloat4ToU32(overlay_vec(c)); }

inline constexpr int k_overlay_note_lines = 32;
inline constexpr int k_overlay_note_chars = 96;
inline constexpr int k_overlay_toast_chars = 128;
// The bar's sizes: window scales 1 and 2 up to 8 and above give seven.
inline constexpr int k_overlay_scales = 7;
// How long a binding listens, and how long a toast stays.
inline constexpr uint64_t k_listen_ms = 10000;
inline constexpr uint64_t k_toast_ms = 3000;

enum OverlayDialog { k_dialog_none = 0, k_dialog_controls = 1, k_dialog_records = 2, k_dialog_about = 3 };
enum BindPhase { k_bind_idle = 0, k_bind_release, k_bind_listening };
enum BindAsk { k_ask_none = 0, k_ask_conflict, k_ask_restore, k_ask_unsaved };
enum StatusTone { k_tone_plain = 0, k_tone_good, k_tone_refused };

// The "Keyboard and controllers" dialog: its tab and chosen row, a draft of the bindings
// that "Apply" makes the settings, the listening and the question it asks.
struct BindingDialog {
  int tab;        // 0 the keyboard, 1 to 4 the players
  bool force_tab; // the tab bar is to show `tab` (the dialog was opened)
  int button;     // the chosen row, 0 to 11 in the settings' button order
  bool alt;       // the chosen column is the alternate binding
  int phase;      // BindPhase
  uint64_t deadline_ms;
  Settings draft; // its keys, pads, alternates and players
  char status[192];
  int tone;
  int ask;        // BindAsk
  int32_t pending;           // the input a conflict would move
  int pending_other;         // where it is now: row, and whether in the alternates
  bool pending_other_alt;
  bool close_after_ask;      // the unsaved question came from closing the dialog or the menus
  bool close_menus_after;
  uint8_t held[SDL_NUM_SCANCODES];   // keys pressed since the listening began
};

// One thing a frame drew, with where: the capture's scripts and trace, the tests.
struct OverlayItem {
  std::string label;
  ImVec2 min, max;
};

struct OverlayState {
  bool initialised;
  SDL_Window* window;
  SDL_Renderer* renderer;
  bool software;       // SDL's software renderer draws the menu
  bool open;           // menus, a dialog or a binding are up (as of the last sync)
  bool forced_open;    // opened by F1 or a controller: the first menu drops down
  bool open_first;     // ... at the next frame
  bool paused;
  int dialog;          // OverlayDialog
  Settings edit;       // the settings being edited
  bool settings_changed;
  int pause_request;   // -1 none, 0 resume, 1 pause
  int state_request;   // 0 none, 1 save, 2 load, 3 reset
  int state_slot;
  bool track_select, never_fail;
  uint32_t credits_to_add;
  int hide_scancode;   // 0 none
  bool focus_changed, focused;
  int applied_music, applied_effects;   // what the mixer was last given (-1 nothing yet)
  bool applied_mute;
  char toast[k_overlay_toast_chars];
  uint64_t toast_until_ms;
  char notes[k_overlay_note_lines][k_overlay_note_chars];
  int note_count;
  BindingDialog bind;
  bool confirm_reset;  // "Start the game over?" is asked
  bool close_menus;    // the open menus close at the next frame
  bool popup_open;     // a menu or a question was open at the end of the last frame
  bool was_open;
  // Drawing.
  ImFont* fonts[k_overlay_scales];
  int scale_index;     // -1 before the first frame
  ImGuiStyle base_style;
  uint64_t clock_offset_ms;
  // A mouse of the capture's (and the tests'), laid over SDL's.
  bool mouse_override;
  float mouse_x, mouse_y;
  bool mouse_down;
  // Keep the window's size as it is (the capture sizes it).
  bool keep_window_size;
  // What the last frame drew and where.
  std::vector<OverlayItem> items;
  std::string drawn;
};

OverlayState& overlay_state();
uint64_t overlay_now_ms();
// A line for the debug report, at most 32 a refresh.
void overlay_note(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The menus close (a pending question about unsaved bindings may hold them open).
void overlay_close_menus();
// Opens the menus, the first one dropped down.
void overlay_open_menus();
// Anything of the menu is up.
bool overlay_menus_up();
// The edited settings changed: written and applied at the next sync.
void overlay_settings_changed();

// Drawing helpers that also keep what was drawn. Foreign text (controller and key
// names) always goes through these as text, never as a format.
void overlay_record(const char* label);
bool overlay_item(const char* label, const char* shortcut, bool selected, bool enabled, const char* tip);
bool overlay_menu(const char* label, bool enabled, const char* tip);
bool overlay_button(const char* label, const char* tip);
void overlay_text(const char* text, OverlayColour colour);
void overlay_text(const char* text);
void overlay_wrapped(const char* text, OverlayColour colour);
void overlay_tip(const char* tip);
// Where an item with this label was drawn in the last frame (its centre; the last one drawn
// when several share the label).
bool overlay_find_item(const char* label, float* x, float* y);

// The bar and its menus (overlay_menus.cpp).
void overlay_draw_bar();
// The dialogs and the questions (overlay_dialogs.cpp).
void overlay_draw_dialog();
void overlay_draw_questions();
void overlay_open_dialog(int page);
// Closing the dialog: with unsaved bindings it asks first. Returns true when it closed.
bool overlay_close_dialog(bool then_close_menus);
bool overlay_bindings_unsaved();
// The binding's own events while it waits or listens; true when used.
bool overlay_bind_event(const SDL_Event* event);
void overlay_bind_cancel(const char* text);
void overlay_bind_tick();
// The capture (overlay_capture.cpp).
void overlay_capture_step(uint32_t refresh);
bool overlay_capture_active();

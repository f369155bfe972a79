// The bar and its drop-down menus: each item edits the settings being edited or leaves
// a request for overlay_sync; nothing here reaches the game directly.
#include <SDL.h>
#include <imgui.h>

#include <cstdio>
#include <cstring>

#include "host/frame.h"
#include "screens/presenter.h"
#include "services/overlay_internal.h"
#include "services/savestate.h"
#include "services/settings.h"

namespace {

const char* const k_bar_menus[] = {"Game", "Video", "Sound", "Race", "Controls", "Help"};

const char* on_off(bool on) { return on ? "true" : "false"; }

// A switch in a menu: flips the edited setting, notes it and has it written.
void toggle(const char* label, const char* shortcut, bool* setting, const char* key, const char* tip) {
  if (overlay_item(label, shortcut, *setting, true, tip)) {
    *setting = !*setting;
    overlay_note("%s=%s", key, on_off(*setting));
    overlay_settings_changed();
  }
}

// One choice of a list setting.
void choose(const char* label, const char* shortcut, int32_t* setting, int32_t value, const char* key,
            const char* value_name, const char* tip) {
  if (overlay_item(label, shortcut, *setting == value, true, tip) && *setting != value) {
    *setting = value;
    overlay_note("%s=%s", key, value_name);
    overlay_settings_changed();
  }
}

void request_state(int kind, int slot) {
  OverlayState& s = overlay_state();
  s.state_request = kind;
  s.state_slot = slot;
}

void game_menu() {
  OverlayState& s = overlay_state();
  if (!overlay_menu("Game", true, nullptr)) return;
  if (overlay_item("Pause game", "Esc resumes", s.paused, !s.paused,
                   "Holds the game where it is; the menus stay live.")) {
    s.pause_request = 1;
  }
  ImGui::Separator();
  bool have = savestate_available();
  int slot = savestate_current_slot();
  char shortcut[48];
  const char* none = "Save states are not in this build.";
  std::snprintf(shortcut, sizeof shortcut, "slot %d   F5", slot + 1);
  if (overlay_item("Save state", shortcut, false, have, have ? "Saves the game as it is now to the current slot." : none))
    request_state(1, slot);
  std::snprintf(shortcut, sizeof shortcut, "slot %d   F9", slot + 1);
  if (overlay_item("Load state", shortcut, false, have, have ? "Goes back to the state in the current slot." : none))
    request_state(2, slot);
  if (overlay_menu("Current slot", have, have ? "F5 saves to it and F9 loads it; F6 / F7 also change it." : none)) {
    for (int i = 0; i < savestate_slot_count(); i++) {
      char label[48];
      std::snprintf(label, sizeof label, "%d   F6 / F7##slot%d", i + 1, i);
      if (i != slot) std::snprintf(label, sizeof label, "%d##slot%d", i + 1, i);
      if (overlay_item(label, nullptr, i == slot, true, nullptr)) savestate_set_current_slot(i);
    }
    ImGui::EndMenu();
  }
  for (int kind = 1; kind <= 2; kind++) {
    if (!overlay_menu(kind == 1 ? "Save to slot" : "Load from slot", have, have ? nullptr : none)) continue;
    for (int i = 0; i < savestate_slot_count(); i++) {
      char label[32], what[64];
      std::snprintf(label, sizeof label, "Slot %d", i + 1);
      savestate_describe(i, what, sizeof what);
      if (overlay_item(label, what, false, kind == 1 || savestate_have(i), nullptr)) request_state(kind, i);
    }
    ImGui::EndMenu();
  }
  ImGui::Separator();
  if (overlay_item("Reset game", nullptr, false, true,
                   "Start the game over from its first screen, as the console's reset button does. Progress not "
                   "kept in a password is lost; credits added with the cheat go too. Your settings and save state "
                   "slots stay.")) {
    s.confirm_reset = true;
  }
  if (overlay_item("Quit", nullptr, false, true, "Esc quits when no menu is open and the game is not paused.")) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  }
  ImGui::EndMenu();
}

void video_menu() {
  Settings& e = overlay_state().edit;
  if (!overlay_menu("Video", true, nullptr)) return;
  if (overlay_menu("Window scale", true, "The window's size when it is not full screen.")) {
    for (int scale = 1; scale <= 8; scale++) {
      char label[32], value[8];
      std::snprintf(label, sizeof label, "%d x %d", 256 * scale, 224 * scale);
      std::snprintf(value, sizeof value, "%d", scale);
      choose(label, nullptr, &e.window_scale, scale, "window_scale", value, nullptr);
    }
    ImGui::EndMenu();
  }
  toggle("Fullscreen", "Alt+Enter", &e.fullscreen, "fullscreen", nullptr);
  toggle("Menu bar", "F10", &e.show_menu, "show_menu", "F1 opens the menus while the bar is hidden.");
  if (overlay_menu("Picture filter", true, nullptr)) {
    static const char* const labels[4] = {"Sharp", "Smooth", "Scanlines", "CRT"};
    static const char* const tips[4] = {
        "The original: every pixel sharp.", "Soft, like a blurry screen.", "Dark lines between the picture's lines.",
        "Lines, a phosphor mask and a faint glow. Scanlines and CRT look best at 3x or more."};
    for (int i = 0; i < 4; i++) choose(labels[i], nullptr, &e.picture_filter, i, "picture_filter", present_filter_names[i], tips[i]);
    ImGui::EndMenu();
  }
  toggle("CRT curvature", "GPU renderer", &e.crt_curvature, "crt_curvature",
         "The CRT filter's glass bent like a tube (drawn by the GPU renderer only).");
  if (overlay_menu("Internal resolution", true, "The road and the turning screens drawn with more lines, up to what the window shows.")) {
    choose("Original", "224 lines", &e.internal_scale, 1, "internal_scale", "1", nullptr);
    for (int k = 2; k <= 8; k++) {
      char label[8], lines[24], value[8];
      std::snprintf(label, sizeof label, "%dx", k);
      std::snprintf(lines, sizeof lines, "%d lines", 224 * k);
      std::snprintf(value, sizeof value, "%d", k);
      choose(label, lines, &e.internal_scale, k, "internal_scale", value, nullptr);
    }
    ImGui::EndMenu();
  }
  if (overlay_menu("Renderer", true, nullptr)) {
    static const char* const labels[3] = {"Auto", "GPU", "Classic"};
    for (int i = 0; i < 3; i++) {
      if (overlay_item(labels[i], "next start", e.renderer == i, true, nullptr) && e.renderer != i) {
        e.renderer = i;
        overlay_note("renderer=%s (next start)", gpu_present_renderer_names[i]);
        overlay_settings_changed();
      }
    }
    ImGui::Separator();
    overlay_item("Drawing now", gpu_present_in_use(), false, false, nullptr);
    ImGui::EndMenu();
  }
  ImGui::EndMenu();
}

void volume_menu(const char* label, const char* key, int32_t* setting) {
  if (!overlay_menu(label, true, nullptr)) return;
  for (int level = 100; level >= 0; level -= 10) {
    char text[16];
    std::snprintf(text, sizeof text, "%d%%", level);
    const char* shortcut = level == 100 ? "the game's mix" : level == 0 ? "off" : nullptr;
    if (overlay_item(text, shortcut, *setting == level, true, nullptr) && *setting != level) {
      *setting = level;
      overlay_note("%s=%d", key, level);
      overlay_settings_changed();
    }
  }
  ImGui::EndMenu();
}

void sound_menu() {
  Settings& e = overlay_state().edit;
  if (!overlay_menu("Sound", true, nullptr)) return;
  volume_menu("Music", "music", &e.music);
  volume_menu("Sound effects", "effects", &e.effects);
  toggle("Mute in the background", nullptr, &e.mute_unfocused, "mute_unfocused",
         "No sound while the window is not in front.");
  ImGui::EndMenu();
}

void race_menu() {
  Settings& e = overlay_state().edit;
  if (!overlay_menu("Race", true, nullptr)) return;
  toggle("Secret bonuses on the bar", nullptr, &e.bonus_helper, "bonus_helper",
         "In a race, the bar shows the secret bonuses still to win.");
  toggle("Bonus B mod", "jump or warp", &e.bonus_b_mod, "bonus_b_mod",
         "A MOD, not in the original game: the unused bonus B paid when the last lap's line is crossed with a JUMP "
         "or a WARP active (as the nitro's). A replay of a session with it on will not match.");
  if (overlay_menu("Speed units", true, nullptr)) {
    static const char* const labels[3] = {"Game's choice", "KPH both", "MPH both"};
    for (int i = 0; i < 3; i++) choose(labels[i], "next race", &e.speed_units, i, "speed_units", speed_units_names[i], nullptr);
    ImGui::EndMenu();
  }
  ImGui::Separator();
  overlay_text("Pacing (saved now, used from the next start):", k_text_muted);
  if (overlay_menu("Race pacing", true, nullptr)) {
    choose("2 refreshes a step", nullptr, &e.race_refreshes, 2, "race_refreshes", "2", "No console slowdown.");
    choose("3 refreshes a step", nullptr, &e.race_refreshes, 3, "race_refreshes", "3", "The console's heavy scenes.");
    ImGui::EndMenu();
  }
  toggle("Smoother split race", "next start", &e.split_smooth, "split_smooth",
         "The split race's two views drawn more often.");
  toggle("60 pictures a second", "next start", &e.race_60, "race_60",
         "Experimental. One-player races at 60 instead of 30; split races as Smoother. Not exact: by 20 seconds the "
         "car is about 0.6% behind the default pacing (3 refreshes: about 1%).");
  char now[64], step[32];
  if (port_race_60()) std::snprintf(step, sizeof step, "60 pictures a second");
  else std::snprintf(step, sizeof step, "%d refreshes a step", port_race_refreshes());
  std::snprintf(now, sizeof now, "%s split, %s", port_split_smooth() || port_race_60() ? "smoother" : "plain", step);
  overlay_item("In effect now", now, false, false, "The pacing this run started with.");
  ImGui::EndMenu();
}

void controls_menu() {
  OverlayState& s = overlay_state();
  if (!overlay_menu("Controls", true, nullptr)) return;
  if (overlay_item("Keyboard and controllers...", nullptr, false, true,
                   "Rebind the keyboard and each player's controller, and choose the players' controllers."))
    overlay_open_dialog(k_dialog_controls);
  ImGui::Separator();
  if (overlay_item("Keyboard: back to the defaults", nullptr, false, true,
                   "The arrows, X, Z, S, A, Q, W, Enter and Right Shift.")) {
    Settings defaults;
    settings_defaults(&defaults);
    std::memcpy(s.edit.keys, defaults.keys, sizeof s.edit.keys);
    overlay_note("keys=defaults");
    overlay_settings_changed();
  }
  if (overlay_item("Controller: back to the defaults", nullptr, false, true,
                   "Every player's controller buttons and the left stick as the d-pad.")) {
    Settings defaults;
    settings_defaults(&defaults);
    std::memcpy(s.edit.pad, defaults.pad, sizeof s.edit.pad);
    std::memcpy(s.edit.pad_alt, defaults.pad_alt, sizeof s.edit.pad_alt);
    overlay_note("pad=defaults (all players, main and alternate)");
    overlay_settings_changed();
  }
  ImGui::EndMenu();
}

void help_menu() {
  if (!overlay_menu("Help", true, nullptr)) return;
  if (overlay_menu("Keys", true, nullptr)) {
    static const char* const rows[][2] = {
        {"F1, Guide", "Open the menus"},  {"F10", "Show or hide the bar"},  {"Alt+Enter", "Fullscreen"},
        {"F5 / F9", "Save / load a state"}, {"F6 / F7", "The state's slot"}, {"F12", "Mark a moment (report)"},
        {"Esc", "Close, resume, quit"},
    };
    if (ImGui::BeginTable("##keys", 2, ImGuiTableFlags_SizingFixedFit)) {
      for (const auto& row : rows) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        overlay_text(row[0], k_heading);
        ImGui::TableNextColumn();
        overlay_text(row[1]);
      }
      ImGui::EndTable();
    }
    ImGui::EndMenu();
  }
  if (overlay_item("About Zorvek Recompiled...", nullptr, false, true, nullptr)) overlay_open_dialog(k_dialog_about);
  ImGui::EndMenu();
}

// "PAUSED" with "Resume" and the hint, from the right end of the bar.
void right_side() {
  OverlayState& s = overlay_state();
  const ImGuiStyle& st = ImGui::GetStyle();
  const char* hint = "F1 settings    F10 hide bar";
  const char* short_hint = "F1  F10";
  float pause_w = 0;
  if (s.paused)
    pause_w = ImGui::CalcTextSize("PAUSED").x + ImGui::CalcTextSize("Resume").x + st.ItemSpacing.x * 3 + st.FramePadding.x * 2;
  float avail = ImGui::GetContentRegionAvail().x;
  float hint_w = ImGui::CalcTextSize(hint).x + st.ItemSpacing.x;
  if (avail < pause_w + hint_w) {
    hint = short_hint;
    hint_w = ImGui::CalcTextSize(hint).x + st.ItemSpacing.x;
  }
  if (avail < pause_w + hint_w) hint = nullptr, hint_w = 0;
  float right = ImGui::GetWindowContentRegionMax().x;
  float start = right - pause_w - hint_w;
  if (start > ImGui::GetCursorPosX()) ImGui::SetCursorPosX(start);
  if (s.paused) {
    overlay_text("PAUSED", k_yellow);
    if (overlay_item("Resume", nullptr, false, true, "Esc resumes too.")) s.pause_request = 0;
  }
  if (hint) overlay_text(hint, k_text_muted);
}

}  // namespace

void overlay_draw_bar() {
  OverlayState& s = overlay_state();
  if (!ImGui::BeginMainMenuBar()) return;
  ImVec2 pos = ImGui::GetWindowPos();
  ImVec2 size = ImGui::GetWindowSize();
  ImGui::GetWindowDrawList()->AddLine(ImVec2(pos.x, pos.y + size.y - 1), ImVec2(pos.x + size.x, pos.y + size.y - 1),
                                      overlay_u32(k_bar_edge));
  if (s.open_first) {
    ImGui::OpenPopup(k_bar_menus[0]);
    s.open_first = false;
  }
  game_menu();
  video_menu();
  sound_menu();
  race_menu();
  controls_menu();
  help_menu();
  right_side();
  ImGui::EndMainMenuBar();
}

// The menu's dialogs: "Keyboard and controllers" with its rebinding, and "About"; and
// the questions they and the menus ask.
#include <SDL.h>
#include <imgui.h>

#include <cfloat>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "input/input.h"
#include "input/rebind.h"
#include "services/overlay_internal.h"
#include "services/settings.h"

#ifndef ZORVEK_VERSION
#define ZORVEK_VERSION "0.1"
#endif

namespace {

// Indexed by the same button number as the draft's keys, pad and pad_alt arrays, so the order here
// must match theirs.
const char* const k_button_label[k_settings_button_count] = {"Up", "Down", "Left", "Right", "A",     "B",
                                                              "X",  "Y",    "L",    "R",     "Start", "Select"};

// A run of consecutive button numbers shown under one title: first is the starting index, count
// the length.
struct ButtonGroup {
  const char* name;
  int first, count;
};
// The runs join without gap or overlap, 0-3, 4-7, 8-9 and 10-11, so the table gives each of the
// twelve buttons one row.
const ButtonGroup k_groups[] = {{"D-pad", 0, 4}, {"Face buttons", 4, 4}, {"Shoulders", 8, 2}, {"System", 10, 2}};

const char k_auto_text[] = "Automatic - first free controller";
const char k_none_text[] = "None - no controller for this player";

BindingDialog& bind() { return overlay_state().bind; }

// Formats into the dialog's fixed status buffer, where longer text is cut off. The attribute lets
// the compiler check the arguments against the format; text from elsewhere goes in through "%s".
void set_status(int tone, const char* format, ...) __attribute__((format(printf, 2, 3)));
void set_status(int tone, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(bind().status, sizeof bind().status, format, args);
  va_end(args);
  bind().tone = tone;
}

// ---- bindings in the draft ----------------------------------------------------------------

bool keyboard_tab() { return bind().tab == 0; }
// Zero-based index into pad, pad_alt and players. On the keyboard tab it gives -1, so callers
// check keyboard_tab() first.
int player() { return bind().tab - 1; }

// The two kinds of binding mark an empty slot differently: 0 for a key, k_binding_none for a
// controller input.
int32_t none_value() { return keyboard_tab() ? 0 : k_binding_none; }

// Returns a pointer into the draft, so writing through it changes nothing saved until apply_draft
// runs. The keyboard has one binding per button, so alt is ignored there.
int32_t* slot_at(int button, bool alt) {
  Settings& d = bind().draft;
  if (keyboard_tab()) return &d.keys[button];
  return alt ? &d.pad_alt[player()][button] : &d.pad[player()][button];
}

// The same number means a scancode on the keyboard tab and a controller input on the others, so
// the result depends on the tab showing now.
void input_name(int32_t value, char* out, size_t size) {
  if (keyboard_tab()) {
    // The range check comes before the cast to a scancode. Values outside it, and keys SDL has no
    // name for, both end up as "none".
    const char* name = value > 0 && value < SDL_NUM_SCANCODES ? SDL_GetScancodeName(SDL_Scancode(value)) : "";
    std::snprintf(out, size, "%s", name && name[0] ? name : "none");
  } else {
    std::snprintf(out, size, "%s", settings_pad_input_name(value));
  }
}

void slot_name(int button, bool alt, char* out, size_t size) {
  std::snprintf(out, size, "%s%s", k_button_label[button], alt ? " (alternate)" : "");
}

// Where an input already is among this tab's bindings: the row, and whether alternate.
bool find_elsewhere(int32_t value, int* button, bool* alt) {
  // The slot being rebound is left out of the search, so pressing the input it already has is no
  // conflict. The outputs mean something only when this returns true.
  BindingDialog& b = bind();
  if (keyboard_tab()) {
    int at = rebind_find(b.draft.keys, k_settings_button_count, value, b.button, 0);
    *button = at;
    *alt = false;
    return at >= 0;
  }
  // Main and alternate bindings are laid end to end so that one search covers both: 0-11 are the
  // main ones, 12-23 the alternates. A hit at 17 gives button 5 (17 % 12) with alt true.
  int32_t list[2 * k_settings_button_count];
  std::memcpy(list, b.draft.pad[player()], sizeof b.draft.pad[0]);
  std::memcpy(list + k_settings_button_count, b.draft.pad_alt[player()], sizeof b.draft.pad_alt[0]);
  // The chosen slot's place in the joined list, by the same layout: button 3 in the alternate
  // column is 15.
  int except = b.button + (b.alt ? k_settings_button_count : 0);
  int at = rebind_find(list, 2 * k_settings_button_count, value, except, k_binding_none);
  *button = at % k_settings_button_count;
  *alt = at >= k_settings_button_count;
  return at >= 0;
}

// Ends the listening with an accepted input. A free input goes straight into the draft; one
// already in use is parked in the pending fields and left to the conflict question, with the draft
// unchanged.
void take_input(int32_t value) {
  BindingDialog& b = bind();
  // Set before either outcome, so that no later event is taken as a second answer while the
  // question is up.
  b.phase = k_bind_idle;
  int other;
  bool other_alt;
  if (find_elsewhere(value, &other, &other_alt)) {
    b.pending = value;
    b.pending_other = other;
    b.pending_other_alt = other_alt;
    b.ask = k_ask_conflict;
    return;
  }
  *slot_at(b.button, b.alt) = value;
  char name[64], slot[48];
  input_name(value, name, sizeof name);
  slot_name(b.button, b.alt, slot, sizeof slot);
  set_status(k_tone_good, "%s: %s. Apply to save.", slot, name);
}

// Carries out a "yes" to the conflict question: the old slot is emptied and the chosen one filled,
// so the input stays bound once. It relies on the tab and chosen row being the same as when
// take_input stored the conflict.
void move_pending() {
  BindingDialog& b = bind();
  *slot_at(b.pending_other, b.pending_other_alt) = none_value();
  *slot_at(b.button, b.alt) = b.pending;
  char name[64], from[48], to[48];
  input_name(b.pending, name, sizeof name);
  slot_name(b.pending_other, b.pending_other_alt, from, sizeof from);
  slot_name(b.button, b.alt, to, sizeof to);
  set_status(k_tone_good, "%s moved from %s to %s. Apply to save.", name, from, to);
}

void start_rebind() {
  BindingDialog& b = bind();
  // Listening does not begin here. overlay_bind_tick moves on from the release phase once nothing
  // is held.
  b.phase = k_bind_release;
  std::memset(b.held, 0, sizeof b.held);
  set_status(k_tone_plain, "Release everything you are holding, then press the input you want.");
}

void clear_slot() {
  BindingDialog& b = bind();
  int32_t* slot = slot_at(b.button, b.alt);
  // Controller slots are judged by name rather than by one value, so whatever
  // settings_pad_input_name calls "none" counts as empty.
  bool empty = keyboard_tab() ? *slot <= 0 : std::strcmp(settings_pad_input_name(*slot), "none") == 0;
  if (empty) {
    set_status(k_tone_plain, "That slot is already empty.");
    return;
  }
  *slot = none_value();
  set_status(k_tone_good, "Binding cleared. Apply to save.");
}

// Replaces the current tab's bindings in the draft, and nothing else: the other tabs and the
// choice of controller keep their values. It still needs "Apply" to be saved.
void restore_defaults() {
  BindingDialog& b = bind();
  Settings defaults;
  settings_defaults(&defaults);
  if (keyboard_tab()) {
    std::memcpy(b.draft.keys, defaults.keys, sizeof b.draft.keys);
  } else {
    // The sizes are those of one player's row, pad[0], not of the whole array.
    std::memcpy(b.draft.pad[player()], defaults.pad[player()], sizeof b.draft.pad[0]);
    std::memcpy(b.draft.pad_alt[player()], defaults.pad_alt[player()], sizeof b.draft.pad_alt[0]);
  }
  set_status(k_tone_good, "Defaults restored. Apply to save.");
}

// Copies just the four parts this dialog edits, so other settings in s.edit are not overwritten by
// the older values the draft took when the dialog opened. Afterwards draft and settings agree and
// overlay_bindings_unsaved returns false.
void apply_draft() {
  OverlayState& s = overlay_state();
  Settings& d = bind().draft;
  std::memcpy(s.edit.keys, d.keys, sizeof s.edit.keys);
  std::memcpy(s.edit.pad, d.pad, sizeof s.edit.pad);
  std::memcpy(s.edit.pad_alt, d.pad_alt, sizeof s.edit.pad_alt);
  std::memcpy(s.edit.players, d.players, sizeof s.edit.players);
  overlay_settings_changed();
  set_status(k_tone_good, "Controls saved.");
  char players[4][sizeof d.players[0]];
  for (int p = 0; p < 4; p++) std::snprintf(players[p], sizeof players[p], "%s", d.players[p]);
  std::printf("controls: bindings and controllers applied (controller1=%s, controller2=%s, controller3=%s, "
              "controller4=%s)\n",
              players[0], players[1], players[2], players[3]);
  std::fflush(stdout);
}

// ---- controllers ------------------------------------------------------------------------------

bool setting_names_pad(const char* setting, int i) {
  // Room for SDL's 32 hexadecimal digits and the terminator.
  char guid[33];
  port_input_pad_guid(i, guid, sizeof guid);
  size_t n = std::strlen(guid);
  // A setting is a GUID, optionally followed by a space and a name, so the character after the
  // GUID must be one of those two ends. Without n > 0 an empty GUID would match an empty setting.
  return n > 0 && SDL_strncasecmp(setting, guid, n) == 0 && (setting[n] == '\0' || setting[n] == ' ');
}

// Turns a stored choice into the text shown in the closed list. The fixed words are tested first,
// then the connected controllers, and what is left is reported as not connected.
void controller_text(const char* setting, char* out, size_t size) {
  if (SDL_strcasecmp(setting, "none") == 0) {
    std::snprintf(out, size, "%s", k_none_text);
    return;
  }
  // An empty setting reads as automatic, the same as "auto".
  if (!setting[0] || SDL_strcasecmp(setting, "auto") == 0) {
    std::snprintf(out, size, "%s", k_auto_text);
    return;
  }
  for (int i = 0; i < port_input_pad_count(); i++) {
    if (setting_names_pad(setting, i)) {
      std::snprintf(out, size, "%s #%d", port_input_pad_name(i), i + 1);
      return;
    }
  }
  // The name starts after the first space, so "<guid> Some Pad" shows as "Some Pad (not
  // connected)". With no space the whole setting is shown.
  const char* name = std::strchr(setting, ' ');
  std::snprintf(out, size, "%s (not connected)", name ? name + 1 : setting);
}

void choose_controller(int i) {
  Settings& d = bind().draft;
  int p = player();
  // Looks at the draft, not the saved settings, so a controller released on another tab a moment
  // ago can be taken at once. On a refusal the player's own choice stays as it was.
  for (int q = 0; q < 4; q++) {
    if (q != p && setting_names_pad(d.players[q], i)) {
      set_status(k_tone_refused, "That controller belongs to player %d. Release it there first.", q + 1);
      return;
    }
  }
  char guid[33];
  port_input_pad_guid(i, guid, sizeof guid);
  // GUID first, then a space and the name: the form that setting_names_pad and controller_text
  // take apart again.
  std::snprintf(d.players[p], sizeof d.players[p], "%s %s", guid, port_input_pad_name(i));
}

void controller_row() {
  Settings& d = bind().draft;
  int p = player();
  char preview[160];
  // Built before the list is drawn, so a choice made in this frame shows in the closed list from
  // the next one.
  controller_text(d.players[p], preview, sizeof preview);
  overlay_text("Controller", k_heading);
  ImGui::SameLine();
  ImGui::SetNextItemWidth(ImGui::GetFontSize() * 22);
  if (ImGui::BeginCombo("##controller", preview)) {
    if (ImGui::Selectable(k_auto_text, SDL_strcasecmp(d.players[p], "auto") == 0))
      std::snprintf(d.players[p], sizeof d.players[p], "auto");
    overlay_record(k_auto_text);
    if (ImGui::Selectable(k_none_text, SDL_strcasecmp(d.players[p], "none") == 0))
      std::snprintf(d.players[p], sizeof d.players[p], "none");
    overlay_record(k_none_text);
    for (int i = 0; i < port_input_pad_count(); i++) {
      char text[160];
      std::snprintf(text, sizeof text, "%s #%d", port_input_pad_name(i), i + 1);
      // Gives each entry its own ID scope by index, so entries stay distinct whatever the
      // controllers are called.
      ImGui::PushID(i);
      if (ImGui::Selectable(text, setting_names_pad(d.players[p], i))) choose_controller(i);
      ImGui::PopID();
      overlay_record(text);
    }
    ImGui::EndCombo();
  }
  overlay_record("Controller list");
}

// ---- the pad picture ---------------------------------------------------------------------------

// The console's pad, 300 x 120 units, with the chosen row's button lit.
void pad_picture(int chosen) {
  // One unit is one pixel at font size 15 and grows with the font, but shrinks to fit a narrow
  // column: with 240 pixels free, u is 0.8 and the picture 240 x 96.
  float u = ImGui::GetFontSize() / 15.0f;
  float fit = ImGui::GetContentRegionAvail().x / 300.0f;
  if (fit < u) u = fit;
  ImVec2 size(300 * u, 120 * u);
  // The draw list works in screen coordinates, so every point is offset from the cursor's place on
  // the screen.
  ImVec2 o = ImGui::GetCursorScreenPos();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  ImFont* font = ImGui::GetFont();
  float small = 11 * u;
  auto at = [&](float x, float y) { return ImVec2(o.x + x * u, o.y + y * u); };
  auto label = [&](float cx, float cy, ImU32 colour, const char* text) {
    // The text is measured first and shifted by half its size, which centres it on the given
    // point.
    ImVec2 t = font->CalcTextSizeA(small, FLT_MAX, 0, text);
    dl->AddText(font, small, ImVec2(o.x + cx * u - t.x / 2, o.y + cy * u - t.y / 2), colour, text);
  };
  ImU32 body = overlay_u32(k_drop), edge = overlay_u32(k_drop_edge), mark = overlay_u32(k_mark);
  ImU32 lit = overlay_u32(k_accent), white = overlay_u32(k_white), muted = overlay_u32(k_text_muted);
  // Button numbers are those of k_button_label; any part that is not the chosen row keeps the
  // plain colour.
  auto fill = [&](int button) { return button == chosen ? lit : mark; };
  // Round corners only where the style has them (not on the software renderer).
  float round = ImGui::GetStyle().WindowRounding > 0 ? u : 0;
  // Shoulders, then the body over them.
  dl->AddRectFilled(at(28, 2), at(104, 28), fill(8), 10 * round);
  dl->AddRectFilled(at(196, 2), at(272, 28), fill(9), 10 * round);
  label(66, 11, white, "L");
  label(234, 11, white, "R");
  // The body starts at y 20 and the shoulders reach down to 28, so drawing it later hides their
  // lower 8 units. Their letters sit at y 11, the middle of what stays visible.
  dl->AddRectFilled(at(10, 20), at(290, 116), body, 48 * round);
  dl->AddRect(at(10, 20), at(290, 116), edge, 48 * round, 0, 2 * u);
  // The d-pad: up, down, left, right.
  dl->AddRectFilled(at(58, 42), at(74, 58), fill(0));
  dl->AddRectFilled(at(58, 74), at(74, 90), fill(1));
  dl->AddRectFilled(at(42, 58), at(58, 74), fill(2));
  dl->AddRectFilled(at(74, 58), at(90, 74), fill(3));
  // The hub between the four arms belongs to no button, so it is not lit.
  dl->AddRectFilled(at(58, 58), at(74, 74), mark);
  // Select and Start.
  dl->AddRectFilled(at(114, 70), at(138, 78), fill(11), 4 * round);
  dl->AddRectFilled(at(160, 70), at(184, 78), fill(10), 4 * round);
  label(126, 90, muted, "SELECT");
  label(172, 90, muted, "START");
  // The face buttons in their diamond: X top, A right, B bottom, Y left.
  struct Face {
    int button;
    float x, y;
    const char* letter;
  };
  // Each entry is button number, centre and letter, so the numbers follow k_button_label (6 is X,
  // 4 is A) while the order here is free.
  const Face faces[] = {{6, 234, 46, "X"}, {4, 258, 68, "A"}, {5, 234, 90, "B"}, {7, 210, 68, "Y"}};
  for (const Face& f : faces) {
    dl->AddCircleFilled(at(f.x, f.y), 11 * u, fill(f.button));
    label(f.x, f.y, white, f.letter);
  }
  // Drawing through the draw list takes up no layout space. This reserves the picture's area, so
  // that what follows lands below it and overlay_record has an item to refer to.
  ImGui::Dummy(size);
  overlay_record("pad picture");
}

// ---- the "Keyboard and controllers" dialog ------------------------------------------------

void binding_table() {
  BindingDialog& b = bind();
  bool keys = keyboard_tab();
  // The keyboard has no alternate bindings, so its table drops the third column.
  int columns = keys ? 2 : 3;
  ImGuiTableFlags flags = ImGuiTableFlags_BordersInnerH | ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingStretchSame;
  // ImGui wants EndTable only after a BeginTable that returned true, hence the early return.
  if (!ImGui::BeginTable("##bindings", columns, flags)) return;
  ImGui::TableSetupColumn("SNES BUTTON");
  ImGui::TableSetupColumn(keys ? "KEYBOARD KEY" : "BINDING");
  if (!keys) ImGui::TableSetupColumn("ALTERNATE");
  // The header cells are filled by hand rather than by ImGui's own header call, so they get the
  // heading colour and go through overlay_text.
  ImGui::TableNextRow(ImGuiTableRowFlags_Headers);
  for (int c = 0; c < columns; c++) {
    ImGui::TableSetColumnIndex(c);
    overlay_text(ImGui::TableGetColumnName(c), k_heading);
  }
  for (const ButtonGroup& g : k_groups) {
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    overlay_text(g.name, k_title);
    for (int button = g.first; button < g.first + g.count; button++) {
      ImGui::TableNextRow();
      ImGui::TableSetColumnIndex(0);
      overlay_text(k_button_label[button]);
      for (int c = 1; c < columns; c++) {
        // Column 1 is the main binding and column 2 the alternate; on the keyboard tab the loop
        // stops before 2, so this stays false.
        bool alt = c == 2;
        ImGui::TableSetColumnIndex(c);
        char name[64], label[96];
        input_name(*slot_at(button, alt), name, sizeof name);
        // The part after ## is not shown but makes the ID unique. Without it, all the cells
        // reading "none" would share one ID.
        std::snprintf(label, sizeof label, "%s##cell%d_%d", name, button, c);
        bool chosen = b.button == button && b.alt == alt;
        // The cell is drawn in every phase, but a click counts only when idle: the row being
        // rebound must not change before its input arrives.
        if (ImGui::Selectable(label, chosen) && b.phase == k_bind_idle) {
          b.button = button;
          b.alt = alt;
        }
        overlay_record(label);
      }
    }
  }
  ImGui::EndTable();
}

void fixed_keys() {
  overlay_text("FIXED KEYS (not bindable)", k_heading);
  if (!ImGui::BeginTable("##fixed", 2, ImGuiTableFlags_SizingFixedFit)) return;
  for (const RebindReservedKey& k : k_rebind_reserved) {
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    overlay_text(k.keys);
    ImGui::TableNextColumn();
    overlay_text(k.use, k_text_muted);
  }
  ImGui::EndTable();
}

void status_lines() {
  BindingDialog& b = bind();
  if (b.phase == k_bind_listening) {
    char line[192];
    uint64_t now = overlay_now_ms();
    // Rounds up, so the count starts at 10 and shows 1 until the time is out: 9001 ms left gives
    // 10, 9000 gives 9, 1 gives 1. The test against now keeps the unsigned subtraction from
    // wrapping.
    int left = now >= b.deadline_ms ? 0 : int((b.deadline_ms - now + 999) / 1000);
    char where[48];
    if (keyboard_tab()) std::snprintf(where, sizeof where, " on the keyboard");
    else std::snprintf(where, sizeof where, " on player %d's controller", player() + 1);
    std::snprintf(line, sizeof line, "Listening for %s%s%s - %d seconds left. Esc cancels.", k_button_label[b.button],
                  b.alt ? " (alternate)" : "", where, left);
    overlay_wrapped(line, k_yellow);
  }
  // Drawn below the countdown when both exist, so a refused key explains itself while the
  // listening goes on.
  if (b.status[0]) {
    OverlayColour colour = b.tone == k_tone_good ? k_green : b.tone == k_tone_refused ? k_lost : k_text;
    overlay_wrapped(b.status, colour);
  }
}

void tabs() {
  BindingDialog& b = bind();
  if (!ImGui::BeginTabBar("##controls_tabs")) return;
  for (int tab = 0; tab < 5; tab++) {
    char label[16];
    if (tab == 0) std::snprintf(label, sizeof label, "Keyboard");
    else std::snprintf(label, sizeof label, "Player %d", tab);
    // Asks the tab bar to select the dialog's own tab, repeated each frame until force_tab is
    // cleared.
    ImGuiTabItemFlags flags = b.force_tab && tab == b.tab ? ImGuiTabItemFlags_SetSelected : 0;
    bool open = ImGui::BeginTabItem(label, nullptr, flags);
    overlay_record(label);
    if (!open) continue;
    // The tab's contents are drawn later by controls_dialog, so the item is closed at once and
    // serves only to tell which tab is open.
    ImGui::EndTabItem();
    // The tab bar takes a frame to show a tab it was told to.
    if (b.force_tab) {
      // Until the requested tab is reported open, another one may be, and it must not be mistaken
      // for the player's click and written to b.tab.
      if (tab == b.tab) b.force_tab = false;
      continue;
    }
    if (b.tab != tab) {
      // Cancelled before the tab changes, because keyboard_tab() and player() read b.tab and a
      // running rebind would otherwise carry over to another device.
      if (b.phase != k_bind_idle) overlay_bind_cancel("Binding unchanged.");
      b.tab = tab;
      // The keyboard tab has no alternate column to choose. The chosen row is kept across tabs.
      b.alt = false;
    }
  }
  ImGui::EndTabBar();
}

void actions() {
  BindingDialog& b = bind();
  // The whole row of buttons is off while a rebind waits or listens, so the draft cannot be
  // cleared, restored or applied under it.
  ImGui::BeginDisabled(b.phase != k_bind_idle);
  if (overlay_button("Rebind", "Press the input for the chosen row next.")) start_rebind();
  ImGui::SameLine();
  if (overlay_button("Clear", "Unbinds the chosen row.")) clear_slot();
  ImGui::SameLine();
  // Just raises the question; overlay_draw_questions draws it and calls restore_defaults on a yes.
  if (overlay_button("Restore defaults", nullptr)) b.ask = k_ask_restore;
  if (overlay_button("Apply", "Saves the bindings and the controllers.")) apply_draft();
  ImGui::SameLine();
  if (overlay_button("Close", nullptr)) overlay_close_dialog(false);
  ImGui::EndDisabled();
}

void controls_dialog() {
  BindingDialog& b = bind();
  overlay_text("Keyboard and controllers", k_title);
  // Runs first because it may change b.tab, which everything below reads to decide what to show.
  tabs();
  if (keyboard_tab()) {
    overlay_text("Keyboard bindings always play as player 1.", k_text_muted);
  } else {
    controller_row();
    if (player() >= 2) overlay_text("Players 3 and 4 play on controllers only.", k_text_muted);
  }
  if (!ImGui::BeginTable("##layout", 2, ImGuiTableFlags_SizingStretchProp)) return;
  // The weights share the width 1.25 to 1, so the bindings get about 56 percent of it.
  ImGui::TableSetupColumn("##list", ImGuiTableColumnFlags_WidthStretch, 1.25f);
  ImGui::TableSetupColumn("##side", ImGuiTableColumnFlags_WidthStretch, 1.0f);
  ImGui::TableNextRow();
  ImGui::TableSetColumnIndex(0);
  binding_table();
  ImGui::TableSetColumnIndex(1);
  overlay_text("SNES pad", k_heading);
  pad_picture(b.button);
  ImGui::Spacing();
  actions();
  status_lines();
  ImGui::Spacing();
  fixed_keys();
  ImGui::EndTable();
}

void about_dialog() {
  overlay_text("Zorvek Recompiled", k_title);
  char version[96];
  std::snprintf(version, sizeof version, "Version %s", ZORVEK_VERSION);
  overlay_text(version, k_text_muted);
  ImGui::Spacing();
  overlay_wrapped(
      "A native PC port of the SNES game Zorvek, not an emulator: the game's logic is converted into readable "
      "source code, and its picture and sound are drawn and played natively. No console processor, video chip, "
      "sound chip or road coprocessor is modelled.",
      k_text);
  ImGui::Spacing();
  overlay_wrapped("This program contains no game data: it reads your own copy of the cartridge.", k_text);
  ImGui::Spacing();
  overlay_text("Licence", k_heading);
  overlay_wrapped(
      "Made with Dear ImGui (MIT licence), the Roboto font (Apache License 2.0, Google Inc.) and SDL2 (zlib "
      "licence).",
      k_text_muted);
  ImGui::Spacing();
  if (overlay_button("Close", nullptr)) overlay_close_dialog(false);
}

// ---- questions --------------------------------------------------------------------------------------

// A modal question: open while `asked`, closed as soon as it is answered or dropped.
bool begin_question(const char* title, bool asked) {
  // OpenPopup is for the moment of opening, so it is called once and not again while the popup is
  // up.
  if (asked && !ImGui::IsPopupOpen(title)) ImGui::OpenPopup(title);
  if (!ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings))
    return false;
  // ImGui can close a popup only from inside it, so a question answered in one frame is begun once
  // more in the next, closed and ended here. When this function returns true the caller must call
  // end_question.
  if (!asked) {
    ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
    return false;
  }
  overlay_record(title);
  return true;
}

void end_question() { ImGui::EndPopup(); }

void finish_close(bool then_close_menus) {
  OverlayState& s = overlay_state();
  // Cleared before the menus are closed, so that overlay_bindings_unsaved no longer sees an open
  // controls dialog and returns false. The draft is simply left behind; the next opening replaces
  // it.
  s.dialog = k_dialog_none;
  bind().phase = k_bind_idle;
  if (then_close_menus) overlay_close_menus();
}

}  // namespace

void overlay_open_dialog(int page) {
  OverlayState& s = overlay_state();
  s.dialog = page;
  s.close_menus = true;
  s.forced_open = s.open_first = false;
  if (page == k_dialog_controls) {
    BindingDialog& b = bind();
    // Resets everything from the last visit: the keyboard tab, the first row, no status, no
    // question and an idle phase.
    b = BindingDialog{};
    // The tab bar may still remember the tab shown last time, so it has to be told to go back to
    // the keyboard.
    b.force_tab = true;
    // Taken after the reset, which would otherwise wipe it. From here on the dialog edits this
    // copy and not s.edit.
    b.draft = s.edit;
    b.pending = k_binding_none;
  }
}

bool overlay_bindings_unsaved() {
  OverlayState& s = overlay_state();
  // With the dialog closed the draft is a leftover and its differences mean nothing.
  if (s.dialog != k_dialog_controls) return false;
  const Settings& d = bind().draft;
  return std::memcmp(d.keys, s.edit.keys, sizeof d.keys) != 0 || std::memcmp(d.pad, s.edit.pad, sizeof d.pad) != 0 ||
         std::memcmp(d.pad_alt, s.edit.pad_alt, sizeof d.pad_alt) != 0 ||
         std::memcmp(d.players, s.edit.players, sizeof d.players) != 0;
}

// Used by the "Close" button among others. When it returns false the dialog is still up and the
// unsaved question decides: "Apply" and "Discard" finish the closing, "Cancel" drops it.
bool overlay_close_dialog(bool then_close_menus) {
  BindingDialog& b = bind();
  if (b.phase != k_bind_idle) overlay_bind_cancel("Binding unchanged.");
  if (overlay_bindings_unsaved()) {
    b.ask = k_ask_unsaved;
    // Remembered for the answer, which comes in a later frame when this call's argument is gone.
    b.close_menus_after = then_close_menus;
    return false;
  }
  finish_close(false);
  return true;
}

void overlay_bind_cancel(const char* text) {
  BindingDialog& b = bind();
  b.phase = k_bind_idle;
  set_status(k_tone_plain, "%s", text);
}

// Every path returns true, so any event passed in counts as used, including those that are
// ignored.
bool overlay_bind_event(const SDL_Event* e) {
  BindingDialog& b = bind();
  if (e->type == SDL_KEYUP) {
    int sc = e->key.keysym.scancode;
    // Releases are noted in every phase, before the listening test, so held does not keep a key
    // that has gone up.
    if (sc > 0 && sc < SDL_NUM_SCANCODES) b.held[sc] = 0;
    return true;
  }
  // While waiting for release, presses are swallowed and bind nothing.
  if (b.phase != k_bind_listening) return true;
  if (e->type == SDL_KEYDOWN) {
    // Auto-repeat of a key held down is not a new press. On a player's tab keys are not an answer
    // either.
    if (!keyboard_tab() || e->key.repeat) return true;
    int sc = e->key.keysym.scancode;
    if (sc <= 0 || sc >= SDL_NUM_SCANCODES) return true;
    bool other = false;
    // Finds out whether another key is down along with this one, which rebind_key_refusal takes
    // into account. The key itself is skipped.
    for (int i = 1; i < SDL_NUM_SCANCODES && !other; i++) other = i != sc && b.held[i];
    // Noted before the refusal, so a refused key still counts as held when the next one is
    // pressed.
    b.held[sc] = 1;
    if (const char* refusal = rebind_key_refusal(sc, e->key.keysym.mod, other)) {
      // A refusal leaves the phase and the deadline alone, so another key can be tried in the time
      // left.
      set_status(k_tone_refused, "%s", refusal);
      return true;
    }
    take_input(sc);
    return true;
  }
  if (keyboard_tab()) return true;
  int own = port_input_player_pad_index(player());
  // With no controller of the player's own connected, own_id is k_no_pad and the tests below let
  // any controller answer. Otherwise events from other controllers are ignored.
  int32_t own_id = own >= 0 ? port_input_pad_id(own) : k_no_pad;
  if (e->type == SDL_CONTROLLERBUTTONDOWN) {
    if (own_id != k_no_pad && e->cbutton.which != own_id) return true;
    if (e->cbutton.button == SDL_CONTROLLER_BUTTON_GUIDE) {
      set_status(k_tone_refused, "Reserved: opens the menus");
      return true;
    }
    // Buttons numbered beyond the bindable range are dropped and the listening continues.
    if (e->cbutton.button < k_gamepad_button_count) take_input(e->cbutton.button);
    return true;
  }
  if (e->type == SDL_CONTROLLERAXISMOTION) {
    if (own_id != k_no_pad && e->caxis.which != own_id) return true;
    int32_t input = rebind_axis_input(e->caxis.axis, e->caxis.value);
    // Axis movement that does not count as an input comes back as k_binding_none and is ignored.
    if (input != k_binding_none) take_input(input);
  }
  return true;
}

void overlay_bind_tick() {
  BindingDialog& b = bind();
  if (b.phase == k_bind_release) {
    // Listening starts once nothing is held, so a key still down from the click or a
    // stick resting off centre is not taken for the answer.
    int count = 0;
    const uint8_t* keys = SDL_GetKeyboardState(&count);
    bool held = false;
    // Starts at 1 because scancode 0 is SDL's "unknown" and no real key.
    for (int i = 1; i < count && !held; i++) held = keys[i] != 0;
    if (!keyboard_tab()) {
      int own = port_input_player_pad_index(player());
      for (int i = 0; i < port_input_pad_count() && !held; i++) {
        // Waits on the same controllers that overlay_bind_event listens to: the player's own, or
        // all of them when there is none.
        if (own >= 0 && i != own) continue;
        for (int32_t in = 0; in < SDL_CONTROLLER_BUTTON_MAX && !held; in++) held = port_input_pad_input_down(i, in);
        // Stick and trigger directions are numbered on from k_binding_axis_first, so they are
        // polled through the same call as the buttons.
        for (int k = 0; k < k_axis_input_count && !held; k++) held = port_input_pad_input_down(i, k_binding_axis_first + k);
      }
    }
    if (held) return;
    b.phase = k_bind_listening;
    // The ten seconds start here and not at the click on "Rebind", so time spent letting go of
    // keys does not count.
    b.deadline_ms = overlay_now_ms() + k_listen_ms;
    std::memset(b.held, 0, sizeof b.held);
    // Removes the request to release everything, now that it has been met.
    b.status[0] = '\0';
    return;
  }
  if (b.phase == k_bind_listening && overlay_now_ms() >= b.deadline_ms)
    overlay_bind_cancel("Nothing was pressed in time; binding unchanged.");
}

void overlay_draw_dialog() {
  OverlayState& s = overlay_state();
  if (s.dialog != k_dialog_controls && s.dialog != k_dialog_about) return;
  const ImGuiViewport* view = ImGui::GetMainViewport();
  float u = ImGui::GetFontSize() / 15.0f;
  float margin = 12 * u;
  ImVec2 room(view->WorkSize.x - 2 * margin, view->WorkSize.y - 2 * margin);
  ImVec2 size(s.dialog == k_dialog_about ? 460 * u : 720 * u, s.dialog == k_dialog_about ? 300 * u : 540 * u);
  // The wanted size gives way to the window: at font size 15 in a 640 x 480 work area, 720 x 540
  // becomes 616 x 456, leaving the margin of 12 on each side.
  if (size.x > room.x) size.x = room.x;
  if (size.y > room.y) size.y = room.y;
  // The pivot of 0.5, 0.5 puts the dialog's middle on this point, and setting it every frame keeps
  // it centred when the window is resized.
  ImGui::SetNextWindowPos(ImVec2(view->WorkPos.x + view->WorkSize.x / 2, view->WorkPos.y + view->WorkSize.y / 2),
                          ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(size, ImGuiCond_Always);
  ImGui::PushStyleColor(ImGuiCol_Border, overlay_vec(k_frame));
  ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                           ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize;
  if (ImGui::Begin("##zorvek_dialog", nullptr, flags)) {
    if (s.dialog == k_dialog_controls) controls_dialog();
    else about_dialog();
  }
  // ImGui needs End after Begin whatever Begin returned, unlike tables and popups.
  ImGui::End();
  ImGui::PopStyleColor();
}

void overlay_draw_questions() {
  OverlayState& s = overlay_state();
  BindingDialog& b = bind();
  // This question has its own flag, while the other three share b.ask, which holds one value, so
  // at most one of those is asked at a time.
  if (begin_question("Reset game", s.confirm_reset)) {
    overlay_text("Start the game over?");
    if (overlay_button("Yes, start over", nullptr)) {
      // 3 is the reset request; it is recorded here and not carried out by the dialog.
      s.state_request = 3;
      overlay_note("reset");
      s.confirm_reset = false;
    }
    ImGui::SameLine();
    if (overlay_button("Cancel", nullptr)) s.confirm_reset = false;
    end_question();
  }
  if (begin_question("Input already in use", b.ask == k_ask_conflict)) {
    char text[256], name[64], from[48], to[48];
    input_name(b.pending, name, sizeof name);
    slot_name(b.pending_other, b.pending_other_alt, from, sizeof from);
    slot_name(b.button, b.alt, to, sizeof to);
    std::snprintf(text, sizeof text, "%s is already bound to %s. Move it to %s instead?", name, from, to);
    overlay_text(text);
    if (overlay_button("Move binding", nullptr)) {
      // The draft is changed only on this answer. "Cancel" leaves both slots as they were.
      move_pending();
      b.ask = k_ask_none;
    }
    ImGui::SameLine();
    if (overlay_button("Cancel", nullptr)) {
      b.ask = k_ask_none;
      set_status(k_tone_plain, "Binding unchanged.");
    }
    end_question();
  }
  if (begin_question("Restore defaults", b.ask == k_ask_restore)) {
    char text[160];
    if (keyboard_tab())
      std::snprintf(text, sizeof text, "Restore the default keyboard bindings? The controllers are not touched.");
    else
      std::snprintf(text, sizeof text,
                    "Restore player %d's default controller bindings? The other player and the keyboard are not "
                    "touched.",
                    player() + 1);
    overlay_text(text);
    if (overlay_button("Restore defaults", nullptr)) {
      restore_defaults();
      b.ask = k_ask_none;
    }
    ImGui::SameLine();
    if (overlay_button("Cancel", nullptr)) b.ask = k_ask_none;
    end_question();
  }
  if (begin_question("Unsaved changes", b.ask == k_ask_unsaved)) {
    overlay_text("Save your new bindings before closing?");
    // Read before the answer is handled: whether the menus were to close along with the dialog.
    bool then_menus = b.close_menus_after;
    if (overlay_button("Apply", nullptr)) {
      apply_draft();
      b.ask = k_ask_none;
      finish_close(then_menus);
    }
    ImGui::SameLine();
    if (overlay_button("Discard", nullptr)) {
      b.ask = k_ask_none;
      // s.edit has not been touched, so closing without copying the draft is all that discarding
      // takes.
      finish_close(then_menus);
    }
    ImGui::SameLine();
    // Keeps the dialog open with the draft intact.
    if (overlay_button("Cancel", nullptr)) b.ask = k_ask_none;
    end_question();
  }
}

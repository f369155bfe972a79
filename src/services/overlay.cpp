// The in-game menu's life: starting Dear ImGui and its back ends, the events it takes
// before the game, the requests it carries out once a refresh, and each frame's drawing.
#include "services/overlay.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>
#include <imgui_internal.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "host/frame.h"
#include "host/report.h"
#include "input/input.h"
#include "services/overlay_internal.h"
#include "services/savestate.h"
#include "services/services_setup.h"
#include "services/settings.h"
#include "sound/mixer.h"

// The menu's font, built into the program.
extern "C" const unsigned char zorvek_overlay_font[];
// The font loader takes its size as an int, so overlay_init narrows this 64-bit count when it adds
// the font.
extern "C" const uint64_t zorvek_overlay_font_size;

namespace {

// The single state of the menu. The functions below reach it as `s`, and overlay_state() hands the
// same object to the menu's other files. Start-up failure and shutdown assign a fresh OverlayState
// into it, so references to it stay valid.
OverlayState s_state;
OverlayState& s = s_state;

// The font's size at the bar's smallest scale; the bar itself is twice 13 pixels there.
constexpr float k_font_px = 15.0f;

// ---- layout ----------------------------------------------------------------------------

double bar_scale_factor(int window_scale) { return (window_scale - 2) * 0.25 + 1; }

// Index into s.fonts for a window scale: the factor is held between 1 and 2.5 and counted in
// quarters, so the result runs from 0 to 6. Scale 4 gives 1.5 and index 2; scale 1 gives 0.75,
// which is raised to 1 and index 0; scale 8 and above give 6.
int scale_index_for(int window_scale) {
  double f = bar_scale_factor(window_scale);
  if (f < 1) f = 1;
  if (f > 2.5) f = 2.5;
  return int(std::lround((f - 1) / 0.25));
}

// Size of the drawing surface in pixels, or the window's size when the renderer cannot tell or
// reports nothing. With neither, both stay 0, which overlay_game_rect turns into a failure.
void output_size(int* w, int* h) {
  *w = *h = 0;
  if (s.renderer && SDL_GetRendererOutputSize(s.renderer, w, h) == 0 && *w > 0 && *h > 0) return;
  if (s.window) SDL_GetWindowSize(s.window, w, h);
}

// Goes by the edited settings, so a toggled bar shows in the next drawing. Open menus and a pause
// bring the bar up even when it is set to hidden; the picture does not move for that, because its
// place follows the live show_menu.
bool bar_visible() { return s.edit.show_menu || overlay_menus_up() || s.paused; }

// A renderer that cannot be queried counts as a hardware one.
bool software_renderer(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

// ---- style -------------------------------------------------------------------------------

void set_colours(ImGuiStyle& st) {
  ImVec4* c = st.Colors;
  c[ImGuiCol_Text] = overlay_vec(k_text);
  c[ImGuiCol_TextDisabled] = overlay_vec(k_text_muted);
  c[ImGuiCol_WindowBg] = overlay_vec(k_frame_bg);
  // Alpha 0: a child region shows the background of the window it lies in.
  c[ImGuiCol_ChildBg] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_PopupBg] = overlay_vec(k_drop);
  c[ImGuiCol_Border] = overlay_vec(k_drop_edge);
  c[ImGuiCol_BorderShadow] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_FrameBg] = overlay_vec(k_bar);
  c[ImGuiCol_FrameBgHovered] = overlay_vec(k_bar_hover);
  c[ImGuiCol_FrameBgActive] = overlay_vec(k_navy_hover);
  c[ImGuiCol_TitleBg] = overlay_vec(k_frame_bg);
  c[ImGuiCol_TitleBgActive] = overlay_vec(k_frame_bg);
  c[ImGuiCol_TitleBgCollapsed] = overlay_vec(k_frame_bg);
  c[ImGuiCol_MenuBarBg] = overlay_vec(k_bar);
  c[ImGuiCol_ScrollbarBg] = overlay_vec(k_drop);
  c[ImGuiCol_ScrollbarGrab] = overlay_vec(k_navy_hover);
  c[ImGuiCol_ScrollbarGrabHovered] = overlay_vec(k_mark);
  c[ImGuiCol_ScrollbarGrabActive] = overlay_vec(k_accent);
  c[ImGuiCol_CheckMark] = overlay_vec(k_green);
  c[ImGuiCol_SliderGrab] = overlay_vec(k_accent);
  c[ImGuiCol_SliderGrabActive] = overlay_vec(k_accent);
  c[ImGuiCol_Button] = overlay_vec(k_bar_hover);
  c[ImGuiCol_ButtonHovered] = overlay_vec(k_navy_hover);
  c[ImGuiCol_ButtonActive] = overlay_vec(k_accent);
  c[ImGuiCol_Header] = overlay_vec(k_row);
  c[ImGuiCol_HeaderHovered] = overlay_vec(k_accent);
  c[ImGuiCol_HeaderActive] = overlay_vec(k_accent);
  c[ImGuiCol_Separator] = overlay_vec(k_drop_edge);
  c[ImGuiCol_SeparatorHovered] = overlay_vec(k_drop_edge);
  c[ImGuiCol_SeparatorActive] = overlay_vec(k_drop_edge);
  c[ImGuiCol_Tab] = overlay_vec(k_bar);
  c[ImGuiCol_TabHovered] = overlay_vec(k_navy_hover);
  c[ImGuiCol_TabActive] = overlay_vec(k_row);
  c[ImGuiCol_TabUnfocused] = overlay_vec(k_bar);
  c[ImGuiCol_TabUnfocusedActive] = overlay_vec(k_row);
  c[ImGuiCol_TableHeaderBg] = overlay_vec(k_bar);
  c[ImGuiCol_TableBorderStrong] = overlay_vec(k_frame);
  c[ImGuiCol_TableBorderLight] = overlay_vec(k_drop_edge);
  c[ImGuiCol_TableRowBg] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_TableRowBgAlt] = overlay_vec(k_row_hover);
  c[ImGuiCol_NavHighlight] = overlay_vec(k_accent);
  c[ImGuiCol_ModalWindowDimBg] = ImVec4(0, 0, 0, 0.55f);
}

// Builds the unscaled style once. use_scale starts from this copy at each change of scale, because
// scaling an already scaled style would multiply the factors. It reads s.software, which must be
// set before the call.
void make_base_style() {
  ImGuiStyle st;
  // Fills every colour first, so those that set_colours does not name still have a value.
  ImGui::StyleColorsDark(&st);
  set_colours(st);
  st.WindowRounding = 6;
  st.PopupRounding = 4;
  st.FrameRounding = 3;
  st.ChildRounding = 4;
  st.TabRounding = 3;
  st.WindowBorderSize = 1;
  st.PopupBorderSize = 1;
  st.WindowPadding = ImVec2(12, 10);
  st.ItemSpacing = ImVec2(10, 6);
  st.ItemInnerSpacing = ImVec2(6, 4);
  st.FramePadding = ImVec2(8, 5);
  st.DisplaySafeAreaPadding = ImVec2(0, 0);
  // SDL's software renderer fills rectangles quickly but any other shape pixel by pixel,
  // and blends every pixel of a see-through one: there every corner is square, no edge is
  // smoothed, the dialog's background is solid and a question does not dim the window,
  // which keeps an open menu or dialog within its share of a refresh.
  if (s.software) {
    st.WindowRounding = st.PopupRounding = st.FrameRounding = st.ChildRounding = st.TabRounding = 0;
    st.GrabRounding = st.ScrollbarRounding = 0;
    st.AntiAliasedFill = st.AntiAliasedLines = false;
    st.Colors[ImGuiCol_WindowBg].w = 1;
    st.Colors[ImGuiCol_ModalWindowDimBg].w = 0;
  }
  s.base_style = st;
}

// The bar, the menus and the dialogs grow with the window as the bar does.
void use_scale(int index, int bar_height) {
  // overlay_init sets the index to -1, which equals no real index, so the first frame gets past
  // this test.
  if (index == s.scale_index) return;
  s.scale_index = index;
  ImGuiStyle st = s.base_style;
  st.ScaleAllSizes(1.0f + 0.25f * float(index));
  float font = s.fonts[index]->FontSize;
  // A menu bar is as high as its font plus this padding above and below, so the padding is worked
  // back from the wanted height. At index 0 that is (26 - 15) / 2 = 5.5, at index 2 (40 - 23) / 2
  // = 8.5.
  st.FramePadding.y = (float(bar_height) - font) / 2;
  st.DisplaySafeAreaPadding = ImVec2(0, 0);
  ImGui::GetStyle() = st;
  // Dear ImGui picks up the default font in NewFrame, so the scale has to be set before the frame
  // begins.
  ImGui::GetIO().FontDefault = s.fonts[index];
}

// ---- drawing on the software renderer ----------------------------------------------------

// Dear ImGui draws a plain rectangle as two triangles textured with one white pixel of its
// font atlas; SDL's software renderer would stretch that pixel over the whole rectangle,
// which for a dialog's background costs more than the rest of the menu together. Such
// rectangles are filled as rectangles here; everything else goes to SDL as geometry.
bool solid_quad(const ImDrawIdx* i, const ImDrawVert* v, SDL_FRect* rect, SDL_Color* colour) {
  // A rectangle's six indices run 0, 1, 2, 0, 2, 3: the second triangle starts at the first corner
  // and shares the diagonal. Any other pattern stays geometry.
  if (i[3] != i[0] || i[4] != i[2]) return false;
  const ImDrawVert &a = v[i[0]], &b = v[i[1]], &c = v[i[2]], &d = v[i[5]];
  // One colour at all four corners; a gradient cannot be filled as one rectangle.
  if (a.col != b.col || a.col != c.col || a.col != d.col) return false;
  // One texture point at all four corners. A letter spans an area of the atlas, so it fails here
  // and keeps its texture.
  if (a.uv.x != b.uv.x || a.uv.x != c.uv.x || a.uv.x != d.uv.x || a.uv.y != b.uv.y || a.uv.y != c.uv.y ||
      a.uv.y != d.uv.y)
    return false;
  // The corners must go round along level and upright edges: a to b level, b to c upright, c to d
  // level, d to a upright.
  if (a.pos.y != b.pos.y || b.pos.x != c.pos.x || c.pos.y != d.pos.y || d.pos.x != a.pos.x) return false;
  // The corners may run in either direction; sorting them keeps the width and height from going
  // negative.
  float x0 = a.pos.x < c.pos.x ? a.pos.x : c.pos.x, x1 = a.pos.x < c.pos.x ? c.pos.x : a.pos.x;
  float y0 = a.pos.y < c.pos.y ? a.pos.y : c.pos.y, y1 = a.pos.y < c.pos.y ? c.pos.y : a.pos.y;
  *rect = SDL_FRect{x0, y0, x1 - x0, y1 - y0};
  // Dear ImGui's default packing has red in the lowest byte, which on a little-endian machine is
  // the byte order of SDL_Color.
  std::memcpy(colour, &a.col, sizeof *colour);
  return true;
}

// Goes through the draw lists in order, filling plain rectangles directly and sending the
// triangles between them as runs of geometry. The viewport, the clip and the blend mode are put
// back at the end for whoever draws next with this renderer.
void render_software(ImDrawData* draw) {
  SDL_Renderer* r = s.renderer;
  SDL_Rect old_view, old_clip;
  // The clip rectangle alone does not say whether clipping was on, so that is remembered
  // separately.
  bool old_clip_on = SDL_RenderIsClipEnabled(r) == SDL_TRUE;
  SDL_RenderGetViewport(r, &old_view);
  SDL_RenderGetClipRect(r, &old_clip);
  // Menu coordinates are pixels of the whole output, and SDL places clip and drawing relative to
  // the viewport, so the viewport is reset before either is used.
  SDL_RenderSetViewport(r, nullptr);
  SDL_BlendMode old_blend;
  SDL_GetRenderDrawBlendMode(r, &old_blend);
  for (int n = 0; n < draw->CmdListsCount; n++) {
    const ImDrawList* list = draw->CmdLists[n];
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback) continue;
      ImVec2 lo(cmd.ClipRect.x, cmd.ClipRect.y), hi(cmd.ClipRect.z, cmd.ClipRect.w);
      if (lo.x < 0) lo.x = 0;
      if (lo.y < 0) lo.y = 0;
      if (hi.x > draw->DisplaySize.x) hi.x = draw->DisplaySize.x;
      if (hi.y > draw->DisplaySize.y) hi.y = draw->DisplaySize.y;
      // A command clipped away entirely is skipped, so no empty clip rectangle reaches SDL.
      if (hi.x <= lo.x || hi.y <= lo.y) continue;
      SDL_Rect clip{int(lo.x), int(lo.y), int(hi.x - lo.x), int(hi.y - lo.y)};
      SDL_RenderSetClipRect(r, &clip);
      SDL_Texture* texture = static_cast<SDL_Texture*>(cmd.GetTexID());
      const ImDrawIdx* idx = list->IdxBuffer.Data + cmd.IdxOffset;
      const ImDrawVert* vtx = list->VtxBuffer.Data + cmd.VtxOffset;
      // The indices count from the command's own first vertex, so the vertices before it are left
      // out of the total too.
      int vertices = list->VtxBuffer.Size - int(cmd.VtxOffset);
      // Sends the indices from `from` up to, but not including, `to`; an empty run, as between two
      // neighbouring rectangles, sends nothing.
      auto geometry = [&](unsigned from, unsigned to) {
        if (to <= from) return;
        SDL_RenderGeometryRaw(r, texture, &vtx->pos.x, sizeof(ImDrawVert), reinterpret_cast<const SDL_Color*>(&vtx->col),
                              sizeof(ImDrawVert), &vtx->uv.x, sizeof(ImDrawVert), vertices, idx + from, int(to - from),
                              sizeof(ImDrawIdx));
      };
      unsigned start = 0, i = 0;
      // `start` marks the first index not yet drawn and `i` the one being looked at. For a letter,
      // a rectangle and a letter (18 indices), i steps 0, 3, 6; the rectangle at 6 sends 0 to 6
      // and is filled, both move to 12, and the end sends 12 to 18.
      while (i + 6 <= cmd.ElemCount) {
        SDL_FRect rect;
        SDL_Color c;
        if (!solid_quad(idx + i, vtx, &rect, &c)) {
          // One triangle on, not two: a rectangle may follow an odd number of triangles.
          i += 3;
          continue;
        }
        // What came before the rectangle must be drawn first, or it would end up on top of it.
        geometry(start, i);
        // An opaque fill can skip blending, which would read and mix each pixel.
        SDL_SetRenderDrawBlendMode(r, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(r, &rect);
        i += 6;
        start = i;
      }
      // The rest of the command, including a last few indices too short for a rectangle.
      geometry(start, cmd.ElemCount);
    }
  }
  SDL_SetRenderDrawBlendMode(r, old_blend);
  SDL_RenderSetViewport(r, &old_view);
  SDL_RenderSetClipRect(r, old_clip_on ? &old_clip : nullptr);
}

// The rectangle shortcut works in output pixels, so it is taken just when nothing scales or shifts
// the picture. Otherwise the stock back end draws, on the software renderer too.
void render(ImDrawData* draw) {
  float sx = 1, sy = 1;
  SDL_RenderGetScale(s.renderer, &sx, &sy);
  bool plain = draw->FramebufferScale.x == 1 && draw->FramebufferScale.y == 1 && draw->DisplayPos.x == 0 &&
               draw->DisplayPos.y == 0 && sx == 1 && sy == 1;
  if (s.software && plain) render_software(draw);
  else ImGui_ImplSDLRenderer_RenderDrawData(draw);
}

// ---- controllers for the menus' navigation ------------------------------------------------

// Dear ImGui's SDL2 back end would reopen controller 0 every frame; the menu reads every
// controller the input module has open instead.
void feed_gamepads(bool menus_up) {
  ImGuiIO& io = ImGui::GetIO();
  // Cleared each frame, so a released button or stick leaves nothing behind. Several controllers
  // then add up: a button counts if one of them holds it, a stick by its largest push.
  std::memset(io.NavInputs, 0, sizeof io.NavInputs);
  bool any = false;
  for (int i = 0; i < g_pad_count && menus_up; i++) {
    SDL_GameController* pad = g_pads[i].handle;
    if (!pad) continue;
    any = true;
    auto button = [&](int nav, SDL_GameControllerButton b) {
      if (SDL_GameControllerGetButton(pad, b)) io.NavInputs[nav] = 1.0f;
    };
    // Maps the stretch from `from` to `to` onto 0 to 1. For left, -8000 gives 0, -20384 gives 0.5
    // and -32768 gives 1; a push to the right comes out negative and is ignored.
    auto stick = [&](int nav, SDL_GameControllerAxis axis, float from, float to) {
      float v = (float(SDL_GameControllerGetAxis(pad, axis)) - from) / (to - from);
      if (v > 1) v = 1;
      if (v > 0 && io.NavInputs[nav] < v) io.NavInputs[nav] = v;
    };
    button(ImGuiNavInput_Activate, SDL_CONTROLLER_BUTTON_A);
    button(ImGuiNavInput_Cancel, SDL_CONTROLLER_BUTTON_B);
    button(ImGuiNavInput_Input, SDL_CONTROLLER_BUTTON_Y);
    button(ImGuiNavInput_DpadLeft, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    button(ImGuiNavInput_DpadRight, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    button(ImGuiNavInput_DpadUp, SDL_CONTROLLER_BUTTON_DPAD_UP);
    button(ImGuiNavInput_DpadDown, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    button(ImGuiNavInput_FocusPrev, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    button(ImGuiNavInput_FocusNext, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    // Stick readings within 8000 of the centre count as rest, so a stick that does not settle
    // exactly at 0 moves nothing.
    constexpr float dead = 8000;
    stick(ImGuiNavInput_LStickLeft, SDL_CONTROLLER_AXIS_LEFTX, -dead, -32768);
    stick(ImGuiNavInput_LStickRight, SDL_CONTROLLER_AXIS_LEFTX, dead, 32767);
    stick(ImGuiNavInput_LStickUp, SDL_CONTROLLER_AXIS_LEFTY, -dead, -32767);
    stick(ImGuiNavInput_LStickDown, SDL_CONTROLLER_AXIS_LEFTY, dead, 32767);
  }
  if (any) {
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableGamepad;
    io.BackendFlags |= ImGuiBackendFlags_HasGamepad;
  } else {
    io.BackendFlags &= ~ImGuiBackendFlags_HasGamepad;
  }
}

// overlay_sync calls this when the menus go from open to closed, so the next opening starts with
// no key, modifier or mouse button held.
void clear_held_keys() {
  ImGuiIO& io = ImGui::GetIO();
  std::memset(io.KeysDown, 0, sizeof io.KeysDown);
  io.KeyCtrl = io.KeyShift = io.KeyAlt = io.KeySuper = false;
  for (bool& b : io.MouseDown) b = false;
}

// ---- the toast --------------------------------------------------------------------------

void draw_toast(const OverlayRect& game) {
  if (!s.toast[0] || overlay_now_ms() >= s.toast_until_ms) return;
  ImDrawList* list = ImGui::GetForegroundDrawList();
  ImVec2 size = ImGui::CalcTextSize(s.toast);
  ImVec2 pad = ImGui::GetStyle().FramePadding;
  float cx = float(game.x) + float(game.w) / 2;
  float bottom = float(game.y + game.h) - pad.y * 2;
  ImVec2 min(cx - size.x / 2 - pad.x, bottom - size.y - pad.y * 2);
  ImVec2 max(cx + size.x / 2 + pad.x, bottom);
  list->AddRectFilled(min, max, overlay_u32(k_frame_bg), 4);
  list->AddRect(min, max, overlay_u32(k_frame), 4);
  list->AddText(ImVec2(min.x + pad.x, min.y + pad.y), overlay_u32(k_text), s.toast);
  // s.drawn collects, as plain text, what this frame shows; overlay_frame empties it before each
  // frame.
  s.drawn += "toast: ";
  s.drawn += s.toast;
  s.drawn += " | ";
}

// ---- keys -----------------------------------------------------------------------------------

void feed_imgui(const SDL_Event* e) { ImGui_ImplSDL2_ProcessEvent(e); }

void toggle_menus() {
  if (s.bind.phase != k_bind_idle) {
    overlay_bind_cancel("Binding unchanged.");
    return;
  }
  if (overlay_menus_up()) overlay_close_menus();
  else overlay_open_menus();
}

// Takes back one layer per press, innermost first: a binding question, the reset question, an open
// menu, the dialog, then the pause. False means there was nothing to close, and the key goes on to
// the game.
bool escape() {
  if (s.bind.ask != k_ask_none) {
    s.bind.ask = k_ask_none;
    return true;
  }
  if (s.confirm_reset) {
    s.confirm_reset = false;
    return true;
  }
  if (s.popup_open || s.forced_open) {
    // A popup can be closed only inside a Dear ImGui frame, so this is a request that
    // overlay_frame carries out.
    s.close_menus = true;
    s.forced_open = s.open_first = false;
    return true;
  }
  if (s.dialog != k_dialog_none) {
    overlay_close_dialog(false);
    return true;
  }
  if (s.paused) {
    // 0 asks overlay_sync to resume; the pause itself ends there.
    s.pause_request = 0;
    return true;
  }
  return false;
}

// True keeps the key from the game. The order matters: a binding being captured comes before the
// menu's own keys, those before the host's, and what is left goes to the open menus or to the
// game.
bool key_down(const SDL_Event* e) {
  const SDL_KeyboardEvent& k = e->key;
  int sc = k.keysym.scancode;
  // Repeats of the menu's keys are swallowed but not acted on, so holding F1 or F10 switches once.
  bool repeat = k.repeat != 0;
  if (s.bind.phase != k_bind_idle) {
    if (!repeat && (sc == SDL_SCANCODE_ESCAPE || sc == SDL_SCANCODE_F1)) overlay_bind_cancel("Binding unchanged.");
    else overlay_bind_event(e);
    return true;
  }
  if (sc == SDL_SCANCODE_F1) {
    if (!repeat) toggle_menus();
    return true;
  }
  if (sc == SDL_SCANCODE_F10) {
    if (!repeat) {
      // Just the edited copy changes here; overlay_sync applies and saves it.
      s.edit.show_menu = !s.edit.show_menu;
      overlay_note("show_menu=%s (F10)", s.edit.show_menu ? "true" : "false");
      s.hide_scancode = sc;
      overlay_settings_changed();
    }
    return true;
  }
  if ((sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) && (k.keysym.mod & KMOD_ALT)) {
    if (!repeat) {
      s.edit.fullscreen = !s.edit.fullscreen;
      overlay_note("fullscreen=%s (Alt+Enter)", s.edit.fullscreen ? "true" : "false");
      overlay_settings_changed();
    }
    // Enter is Start by default: the game must not see the press that changed the window.
    s.hide_scancode = sc;
    return true;
  }
  if (sc == SDL_SCANCODE_ESCAPE) {
    // While Escape is held, its repeats close nothing more but are kept from the game as long as
    // something is still up.
    bool up = overlay_menus_up() || s.paused;
    if (!repeat) return escape();
    return up;
  }
  // The save-state and report keys stay the host's, menus open or not.
  switch (sc) {
    case SDL_SCANCODE_F5:
    case SDL_SCANCODE_F6:
    case SDL_SCANCODE_F7:
    case SDL_SCANCODE_F9:
    case SDL_SCANCODE_F12:
      return false;
    default:
      break;
  }
  if (overlay_menus_up()) {
    feed_imgui(e);
    return true;
  }
  return false;
}

// The guide button, or Back and Start together, opens the menus. While they are up presses are
// kept from the game but not passed on as events: feed_gamepads reads the buttons' state instead.
bool controller_button(const SDL_Event* e) {
  if (s.bind.phase != k_bind_idle) {
    overlay_bind_event(e);
    return true;
  }
  int b = e->cbutton.button;
  bool menus_up = overlay_menus_up();
  if (b == SDL_CONTROLLER_BUTTON_GUIDE) {
    if (!menus_up) overlay_open_menus();
    return true;
  }
  SDL_GameController* pad = SDL_GameControllerFromInstanceID(e->cbutton.which);
  // The event is for the second button of the pair, so asking whether the other one is down works
  // whichever was pressed first.
  bool other_held = false;
  if (pad && b == SDL_CONTROLLER_BUTTON_BACK) other_held = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_START);
  if (pad && b == SDL_CONTROLLER_BUTTON_START) other_held = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_BACK);
  if (other_held) {
    if (!menus_up) overlay_open_menus();
    return true;
  }
  return menus_up;
}

}  // namespace

// ---- shared with the menu's other files ----------------------------------------------------

OverlayState& overlay_state() { return s; }

// The offset moves this clock as a whole, and a toast's end is measured on it.
uint64_t overlay_now_ms() { return SDL_GetTicks64() + s.clock_offset_ms; }

// Queues a line for the report; overlay_sync sends the queue with the refresh number and empties
// it. With the queue full a new line is dropped, and a long one is cut to fit.
void overlay_note(const char* format, ...) {
  if (s.note_count >= k_overlay_note_lines) return;
  va_list args;
  va_start(args, format);
  std::vsnprintf(s.notes[s.note_count], k_overlay_note_chars, format, args);
  va_end(args);
  s.note_count++;
}

// Decides whether the menus or the game get the input. popup_open is known only after a drawing,
// so forced_open and open_first cover the time between a key press and the next frame. A pause
// alone does not count.
bool overlay_menus_up() {
  return s.popup_open || s.forced_open || s.open_first || s.dialog != k_dialog_none || s.confirm_reset ||
         s.bind.phase != k_bind_idle || s.bind.ask != k_ask_none;
}

void overlay_close_menus() {
  // The dialog may refuse to close; then everything stays as it is.
  if (s.dialog != k_dialog_none && !overlay_close_dialog(true)) return;
  s.confirm_reset = false;
  s.close_menus = true;
  s.forced_open = s.open_first = false;
}

// The menus count as open from here on, before anything is drawn. While open_first is set,
// overlay_frame does not drop forced_open for lack of an open popup.
void overlay_open_menus() {
  s.forced_open = true;
  s.open_first = true;
}

// Several changes within one refresh lead to a single write of the file in overlay_sync.
void overlay_settings_changed() { s.settings_changed = true; }

// Call it right after the widget, since the rectangle is that of Dear ImGui's last item. The part
// of a label from "##" on is an identifier and not shown: "Save##2" is noted as "Save", and "##2"
// keeps its rectangle but adds no text.
void overlay_record(const char* label) {
  const char* end = std::strstr(label, "##");
  std::string visible = end ? std::string(label, size_t(end - label)) : std::string(label);
  s.items.push_back({visible, ImGui::GetItemRectMin(), ImGui::GetItemRectMax()});
  if (!visible.empty()) {
    s.drawn += visible;
    s.drawn += " | ";
  }
}

void overlay_tip(const char* tip) {
  // Disabled items count as hovered too, so a tip can explain why an item is greyed out.
  if (!tip || !ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) return;
  ImGui::BeginTooltip();
  // Wraps at 24 times the font size, 360 pixels for the 15-pixel font, so tips grow with the bar.
  ImGui::PushTextWrapPos(ImGui::GetFontSize() * 24);
  ImGui::TextUnformatted(tip);
  ImGui::PopTextWrapPos();
  ImGui::EndTooltip();
  s.drawn += "tip: ";
  s.drawn += tip;
  s.drawn += " | ";
}

bool overlay_item(const char* label, const char* shortcut, bool selected, bool enabled, const char* tip) {
  bool clicked = ImGui::MenuItem(label, shortcut, selected, enabled);
  overlay_record(label);
  if (shortcut && shortcut[0]) {
    s.drawn += "[";
    s.drawn += shortcut;
    s.drawn += "] ";
  }
  overlay_tip(tip);
  return clicked;
}

// True means the menu is open and the caller must end it with ImGui::EndMenu. The tip is left out
// then, as it would cover the entries.
bool overlay_menu(const char* label, bool enabled, const char* tip) {
  bool open = ImGui::BeginMenu(label, enabled);
  overlay_record(label);
  if (!open) overlay_tip(tip);
  return open;
}

bool overlay_button(const char* label, const char* tip) {
  bool clicked = ImGui::Button(label);
  overlay_record(label);
  overlay_tip(tip);
  return clicked;
}

void overlay_text(const char* text, OverlayColour colour) {
  ImGui::PushStyleColor(ImGuiCol_Text, overlay_vec(colour));
  ImGui::TextUnformatted(text);
  ImGui::PopStyleColor();
  overlay_record(text);
}

void overlay_text(const char* text) { overlay_text(text, k_text); }

void overlay_wrapped(const char* text, OverlayColour colour) {
  ImGui::PushStyleColor(ImGuiCol_Text, overlay_vec(colour));
  // 0 wraps at the right edge of the window's content.
  ImGui::PushTextWrapPos(0.0f);
  ImGui::TextUnformatted(text);
  ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
  overlay_record(text);
}

// Looks through the last frame's items from the end, so of two with the same label the one drawn
// later is found. `label` is the visible text without its "##" part. The result is the item's
// centre; x and y are untouched when nothing matches.
bool overlay_find_item(const char* label, float* x, float* y) {
  for (auto it = s.items.rbegin(); it != s.items.rend(); ++it) {
    if (it->label != label) continue;
    *x = (it->min.x + it->max.x) / 2;
    *y = (it->min.y + it->max.y) / 2;
    return true;
  }
  return false;
}

// ---- layout ------------------------------------------------------------------------------------

int overlay_bar_height(int window_scale, bool shown) {
  if (!shown) return 0;
  double f = bar_scale_factor(window_scale);
  // Scale 1 has a factor of 0.75, but the bar keeps the height it has at scale 2.
  if (f < 1) return 26;
  // Rounded before doubling, so the height is always even: scale 3 gives 2 * 16 = 32, scale 4
  // gives 2 * 20 = 40, and from scale 8 on it stays at 66.
  return 2 * int(std::round((f < 2.5 ? f : 2.5) * 13));
}

// How many whole times the picture fits the window, at least 1. The bar is not subtracted here,
// because its own height is worked out from this number.
int overlay_bar_scale(int width, int height) {
  int by_height = height / 224, by_width = width / 256;
  int scale = by_height < by_width ? by_height : by_width;
  return scale < 1 ? 1 : scale;
}

OverlayRect overlay_layout_game_rect(int width, int height, bool bar_shown) {
  // At 1280x720 with the bar, the scale is 3 and the bar 32 high; 688 lines remain, k is 3, and
  // the 768x672 picture lands at 256, 40.
  int bar = overlay_bar_height(overlay_bar_scale(width, height), bar_shown);
  int by_height = (height - bar) / 224, by_width = width / 256;
  int k = by_height < by_width ? by_height : by_width;
  // In a window too small for the picture it stays at its own size and its corner may go negative:
  // a width of 200 gives x = -28, cutting both sides equally.
  if (k < 1) k = 1;
  OverlayRect r;
  r.w = 256 * k;
  r.h = 224 * k;
  r.x = (width - r.w) / 2;
  r.y = bar + (height - bar - r.h) / 2;
  return r;
}

// ---- the interface ---------------------------------------------------------------------------------

bool overlay_init(SDL_Window* window, SDL_Renderer* renderer) {
  if (s.initialised || !window || !renderer) return false;
  // This file uses fields and internals of Dear ImGui that change between versions, such as
  // NavInputs and OpenPopupStack. The check comes before the context is made, so there is nothing
  // to undo.
  if (std::strcmp(ImGui::GetVersion(), "1.86") != 0) return false;
  if (!IMGUI_CHECKVERSION()) return false;
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  // Without these names Dear ImGui writes no layout or log file of its own.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;

  // The font comes from the program itself; the atlas must not free it.
  ImFontConfig config;
  config.FontDataOwnedByAtlas = false;
  // Glyphs drawn at their own width: SDL's software renderer copies them then instead of
  // scaling each one.
  config.OversampleH = software_renderer(renderer) ? 1 : 2;
  config.OversampleV = 1;
  config.PixelSnapH = true;
  bool fonts = true;
  for (int i = 0; i < k_overlay_scales; i++) {
    // Whole pixel sizes, one font per scale step: 15, 19, 23, 26, 30, 34 and 38 for the indices 0
    // to 6.
    float px = std::round(k_font_px * (1.0f + 0.25f * float(i)));
    s.fonts[i] = io.Fonts->AddFontFromMemoryTTF(const_cast<unsigned char*>(zorvek_overlay_font),
                                                int(zorvek_overlay_font_size), px, &config);
    fonts = fonts && s.fonts[i];
  }
  s.renderer = renderer;
  // Both are needed early: make_base_style chooses the plain look by s.software.
  s.software = software_renderer(renderer);
  make_base_style();
  ImGui::GetStyle() = s.base_style;
  s.scale_index = -1;

  // Each step runs only if the one before it worked, so the three flags tell the clean-up below
  // exactly what to take down.
  bool platform = fonts && ImGui_ImplSDL2_InitForSDLRenderer(window);
  bool drawing = platform && ImGui_ImplSDLRenderer_Init(renderer);
  // Made now rather than at the first frame, so a texture that cannot be created fails the start.
  bool atlas = drawing && ImGui_ImplSDLRenderer_CreateFontsTexture();
  if (!atlas) {
    if (drawing) ImGui_ImplSDLRenderer_Shutdown();
    if (platform) ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    // The font pointers belonged to the destroyed context; a fresh state drops them and allows
    // another try.
    s = OverlayState{};
    return false;
  }

  s.initialised = true;
  s.window = window;
  s.renderer = renderer;
  // Editing starts from the values of the settings file, not from the live ones.
  s.edit = *settings_file();
  // -1 is no request, 0 resume and 1 pause.
  s.pause_request = -1;
  // No volume matches -1, and focus_changed is set below, so the first overlay_sync sends the
  // volumes to the mixer.
  s.applied_music = s.applied_effects = -1;
  s.focused = (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
  s.focus_changed = true;
  // The click that brings the window to the front also arrives as a click, so it can work a menu
  // at once.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // The menu places the picture itself: below the bar, at a whole multiple of its size.
  SDL_RenderSetLogicalSize(renderer, 0, 0);
  const Settings* live = settings_current();
  if (live->show_menu && !live->fullscreen) {
    // The window grows by the bar's height, so the picture keeps its scale. At scale 2, 448 lines
    // would leave 422 under the bar and shrink the picture to scale 1; 474 leave exactly 448.
    int scale = live->window_scale;
    SDL_SetWindowSize(window, 256 * scale, 224 * scale + overlay_bar_height(scale, true));
  }
  return true;
}

void overlay_shutdown() {
  // Makes a second call, or one after a failed start, do nothing.
  if (!s.initialised) return;
  // The back ends keep their data in the context, so they go before it.
  ImGui_ImplSDLRenderer_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  s = OverlayState{};
}

// True means the event was the menu's and the game must not get it.
bool overlay_event(const SDL_Event* e) {
  if (!s.initialised) return false;
  switch (e->type) {
    case SDL_KEYDOWN:
      return key_down(e);
    case SDL_KEYUP:
      if (s.bind.phase != k_bind_idle) overlay_bind_event(e);
      // A release always reaches the menu, so no key stays held there.
      feed_imgui(e);
      // The game gets the release as well, even with the menus open, so a key pressed before they
      // opened does not stay down there.
      return false;
    case SDL_TEXTINPUT:
      if (!overlay_menus_up()) return false;
      feed_imgui(e);
      return true;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
      feed_imgui(e);
      // Dear ImGui works this out in NewFrame, so the answer reflects the last frame drawn.
      return ImGui::GetIO().WantCaptureMouse;
    case SDL_CONTROLLERBUTTONDOWN:
      return controller_button(e);
    case SDL_CONTROLLERBUTTONUP:
      return overlay_menus_up();
    case SDL_CONTROLLERAXISMOTION:
      if (s.bind.phase != k_bind_idle) {
        overlay_bind_event(e);
        return true;
      }
      return overlay_menus_up();
    case SDL_WINDOWEVENT:
      if (e->window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e->window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        s.focused = e->window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        s.focus_changed = true;
      }
      feed_imgui(e);
      return false;
    default:
      return false;
  }
}

namespace {

// Applies the edited settings to the window, the file's copy and the live copy, then saves them.
// The live copy still holds the old values at the start, and the comparisons need them, so it is
// overwritten after the window is dealt with.
void write_settings_now() {
  Settings* live = settings_current();
  Settings* file = settings_file();
  Settings& e = s.edit;
  if (e.fullscreen != live->fullscreen)
    SDL_SetWindowFullscreen(s.window, e.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  bool size_changed = e.window_scale != live->window_scale || e.show_menu != live->show_menu;
  // A fullscreen window has no size of its own to set.
  if (!e.fullscreen && size_changed && !s.keep_window_size) {
    // A maximised window would not take the new size, so it is restored first.
    if (SDL_GetWindowFlags(s.window) & SDL_WINDOW_MAXIMIZED) SDL_RestoreWindow(s.window);
    SDL_SetWindowSize(s.window, 256 * e.window_scale, 224 * e.window_scale + overlay_bar_height(e.window_scale, e.show_menu));
  }
  // The cartridge path is start-up's; the edited copy never changes it.
  std::memcpy(e.rom, file->rom, sizeof e.rom);
  *file = e;
  // Copied field by field: a live value not named here stays as it is, even where the file's copy
  // differs.
  std::memcpy(live->keys, e.keys, sizeof live->keys);
  std::memcpy(live->pad, e.pad, sizeof live->pad);
  std::memcpy(live->pad_alt, e.pad_alt, sizeof live->pad_alt);
  std::memcpy(live->players, e.players, sizeof live->players);
  live->window_scale = e.window_scale;
  live->fullscreen = e.fullscreen;
  live->show_menu = e.show_menu;
  live->bonus_helper = e.bonus_helper;
  // Compared before the live value is replaced, so the call is made just on a change.
  if (live->bonus_b_mod != e.bonus_b_mod) bonus_mod_set(e.bonus_b_mod);
  live->bonus_b_mod = e.bonus_b_mod;
  live->picture_filter = e.picture_filter;
  live->crt_curvature = e.crt_curvature;
  live->internal_scale = e.internal_scale;
  live->speed_units = e.speed_units;
  live->music = e.music;
  live->effects = e.effects;
  live->mute_unfocused = e.mute_unfocused;
  // A hidden bar cannot show "PAUSED": hiding it lets the game go on.
  if (!e.show_menu && s.paused) {
    s.paused = false;
    overlay_note("resumed");
  }
  // A failed write does not take the live changes back. The toast tells of it, and the flag is
  // cleared either way, so the write is not tried again at every refresh.
  bool written = settings_save_file(file);
  overlay_toast(written ? "saved to zorvek.ini" : "zorvek.ini could not be written");
  s.settings_changed = false;
}

}  // namespace

// Carries out what events and menu entries asked for since the last call. They leave requests in
// the state, and these are acted on here, at one point of the refresh, then cleared.
void overlay_sync() {
  if (!s.initialised) return;
  if (s.pause_request >= 0) {
    bool pause = s.pause_request == 1;
    if (pause != s.paused) {
      s.paused = pause;
      overlay_note(pause ? "paused" : "resumed");
    }
    s.pause_request = -1;
  }
  // 1 saves the slot, 2 loads it and 3 resets; 0 is no request.
  switch (s.state_request) {
    case 1:
      savestate_ask_save(s.state_slot);
      break;
    case 2:
      savestate_ask_load(s.state_slot);
      break;
    case 3:
      savestate_ask_reset();
      break;
    default:
      break;
  }
  s.state_request = 0;
  // Handed over at every refresh, unlike the money below, which is added once and then cleared.
  cheats_apply(s.track_select, s.never_fail);
  if (s.credits_to_add) {
    cheats_add_money(s.credits_to_add);
    s.credits_to_add = 0;
  }
  speed_units_apply(settings_current()->speed_units);
  if (s.hide_scancode) {
    port_input_hide_key(s.hide_scancode);
    s.hide_scancode = 0;
  }
  // Comes before the volume check, so a changed volume is heard from this same refresh.
  if (s.settings_changed) write_settings_now();
  const Settings* live = settings_current();
  if (s.focus_changed || live->music != s.applied_music || live->effects != s.applied_effects ||
      live->mute_unfocused != s.applied_mute) {
    // Settings count from 0 to 100 and the mixer takes a fraction: 70 becomes 0.7.
    mixer_set_volumes(float(live->music) / 100.0f, float(live->effects) / 100.0f);
    // Muting for a lost focus uses a gain of its own, so the two volumes need no restoring
    // afterwards.
    mixer_set_device_gain(live->mute_unfocused && !s.focused ? 0.0f : 1.0f);
    s.applied_music = live->music;
    s.applied_effects = live->effects;
    s.applied_mute = live->mute_unfocused;
    s.focus_changed = false;
  }
  s.open = overlay_menus_up();
  if (s.was_open && !s.open) clear_held_keys();
  s.was_open = s.open;
  uint32_t refresh = port_frame_number();
  // Last, so that notes made above, such as "paused", carry this refresh's number.
  for (int i = 0; i < s.note_count; i++) port_report_note(refresh, s.notes[i]);
  s.note_count = 0;
}

// Draws one frame: scale, inputs, bar, dialogs and toast, then the renderer. The size and the
// inputs must be in place before ImGui::NewFrame, which reads them.
void overlay_frame() {
  if (!s.initialised) return;
  int w, h;
  output_size(&w, &h);
  int window_scale = overlay_bar_scale(w, h);
  // Worked out as if the bar were shown, since open menus or a pause can bring up a hidden one.
  int bar_style = overlay_bar_height(window_scale, true);
  use_scale(scale_index_for(window_scale), bar_style);

  ImGuiIO& io = ImGui::GetIO();
  bool menus_up = overlay_menus_up();
  // Off while the SDL2 back end starts its frame, which keeps it from opening controller 0;
  // feed_gamepads turns it on again.
  io.ConfigFlags &= ~ImGuiConfigFlags_NavEnableGamepad;
  ImGui_ImplSDLRenderer_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  // Replaces the size the back end took from the window, so the menus are laid out in output
  // pixels.
  if (w > 0 && h > 0) io.DisplaySize = ImVec2(float(w), float(h));
  feed_gamepads(menus_up);
  // Set after the back end has stored the real mouse, or that would overwrite it.
  if (s.mouse_override) {
    io.MousePos = ImVec2(s.mouse_x, s.mouse_y);
    io.MouseDown[0] = s.mouse_down;
  }
  s.items.clear();
  s.drawn.clear();

  ImGui::NewFrame();
  if (s.close_menus) {
    // There must be a popup to close: level 0 of an empty stack is out of range for this call.
    if (ImGui::GetCurrentContext()->OpenPopupStack.Size > 0) ImGui::ClosePopupToLevel(0, false);
    // Takes the keyboard focus off the menu's windows as well.
    ImGui::FocusWindow(nullptr);
    s.close_menus = false;
  }
  if (bar_visible()) overlay_draw_bar();
  overlay_draw_dialog();
  overlay_draw_questions();
  draw_toast(overlay_layout_game_rect(w, h, settings_current()->show_menu));
  ImGui::Render();
  render(ImGui::GetDrawData());
  // Asks for any popup at any level, so the name does not matter. Events rely on this answer until
  // the next frame.
  s.popup_open = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
  // Menus opened by a key stay "forced" only until they close.
  if (s.forced_open && !s.open_first && !s.popup_open) s.forced_open = false;
}

void overlay_capture_tick(uint32_t refresh) {
  // Bindings need a running menu; the capture step below runs without one too.
  if (s.initialised) overlay_bind_tick();
  overlay_capture_step(refresh);
}

bool overlay_open() { return s.initialised && overlay_menus_up(); }

bool overlay_paused() { return s.initialised && s.paused; }

// False leaves `out` untouched: the menu is not running or the output has no size. The live
// show_menu decides, so the picture moves once overlay_sync has applied a change.
bool overlay_game_rect(SDL_Rect* out) {
  if (!s.initialised) return false;
  int w, h;
  output_size(&w, &h);
  if (w <= 0 || h <= 0) return false;
  OverlayRect r = overlay_layout_game_rect(w, h, settings_current()->show_menu);
  *out = SDL_Rect{r.x, r.y, r.w, r.h};
  return true;
}

void overlay_toast(const char* text) {
  // A new toast replaces the one showing and starts its time anew. Null gives an empty text, which
  // draw_toast does not draw, and a long text is cut to the buffer.
  std::snprintf(s.toast, sizeof s.toast, "%s", text ? text : "");
  s.toast_until_ms = overlay_now_ms() + k_toast_ms;
}

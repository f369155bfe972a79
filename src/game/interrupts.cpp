// The game's side of the interrupt dispatch: the vectors its boot expects, which handler
// the vectors name, the handlers run for one refresh, and how long its waits last.
#include "game/interrupts.h"

#include "cartridge/rom.h"
#include "game/frame.h"
#include "game/hud.h"
#include "game/mode1.h"
#include "game/race_frame.h"
#include "game/vs.h"
#include "game/game_api.h"
#include "game/nmi_ram.h"
#include "game/platform.h"

using namespace nmi_ram;

namespace {

// The general handler's other sub-handlers (offsets in bank $80).
constexpr uint16_t k_sub_two_task = 0xB97B;
constexpr uint16_t k_sub_prerace_closed = 0xD784;
constexpr uint16_t k_sub_prerace_bars = 0xE175;
constexpr uint16_t k_sub_prerace_opening = 0xE28C;
constexpr uint16_t k_sub_title = 0xFBD1;
constexpr uint16_t k_sub_results = 0xFC14;
constexpr uint16_t k_sub_menus = 0xFC5F;
constexpr uint16_t k_sub_ending_a = 0xFCAD;
constexpr uint16_t k_sub_ending_b = 0xFCCB;
constexpr uint16_t k_sub_ending_c = 0xFCE9;

// The race handlers' parts, selected by the word at $0008.
constexpr uint16_t k_race_tail = 0x838A;
constexpr uint16_t k_race_full = 0x83CE;
constexpr uint16_t k_vs_full = 0x9777;
constexpr uint16_t k_split_tail = 0x8B05;
constexpr uint16_t k_split_full = 0x8B49;

// The three offsets are compared with irq_offset in the order band, split, band2, and the handlers
// follow in the order full, band, split, band2. Swapping two entries would run a handler for the
// wrong target.
const RasterChain k_vs_chain = {0x8A26,      0x8A84,       0x8BE3,
                                nmi_vs_full, irq_vs_band,  irq_vs_split,
                                irq_vs_band2, "the VS race's raster IRQs: more than 128 in one frame"};
const RasterChain k_mode1_chain = {0x93A7,          0x9405,         0x956B,
                                   nmi_mode1_full,  irq_mode1_band, irq_mode1_split,
                                   irq_mode1_band2, "mode 1's raster IRQs: more than 128 in one frame"};

// The general handler at $80:8807: the word at $0008 selects the screen's part.
void general_nmi() {
  // The stored offset goes through zorvek_rom_us before it is compared with the k_sub constants.
  // It is the counterpart of the zorvek_rom translation that sub_target in menus.cpp applies when
  // it stores the word.
  uint32_t s = zorvek_rom_us(k_general_bank + nmi_sub_target);
  race_start_screen_note_nmi(s);
  nmi_prologue();
  uint16_t offset = uint16_t(s);
  // The switch below sees just the low 16 bits, so the bank is tested here. Otherwise an address
  // in another bank with a matching offset would be taken for a known part.
  if ((s & 0xFF0000) != k_general_bank) port_fatalf("unknown NMI dispatch target 0x%04X", offset);
  switch (offset) {
    case k_sub_tail: nmi_tail(); return;
    case k_sub_two_task: port_fatal("the two-task screens (championship, shop) are not supported yet");
    case k_sub_prerace_closed: nmi_target_80D784(); return;
    case k_sub_prerace_bars: nmi_target_80E175(); return;
    case k_sub_prerace_opening: nmi_target_80E28C(); return;
    case k_sub_title: nmi_target_80FBD1(); return;
    case k_sub_results: nmi_target_80FC14(); return;
    case k_sub_menus: nmi_target_80FC5F(); return;
    case k_sub_ending_a: assets_ending_note_nmi(); nmi_target_80FCAD(); return;
    case k_sub_ending_b: assets_ending_note_nmi(); nmi_target_80FCCB(); return;
    case k_sub_ending_c: assets_ending_note_nmi(); nmi_target_80FCE9(); return;
    default: port_fatalf("unknown NMI dispatch target 0x%04X", offset);
  }
}

void one_player_race_nmi() {
  // The word is read once, ahead of the prologue, so the note and the choice below work from the
  // same value.
  uint16_t s = nmi_sub_target;
  race_screen_note_nmi(s);
  nmi_race_prologue();
  if (s == k_race_tail) {
    nmi_race_tail();
  } else if (s == k_race_full) {
    // The wait bit is tested as it stood before the full work and the redraw bit as it stands
    // after it, so a redraw asked for during that work is drawn in the same refresh.
    uint16_t before = race_frame_flags;
    nmi_race_full();
    // The race at 60 refreshes a second redraws its HUD here, when asked to.
    if ((before & k_frame_waits) && port_race_60() && (race_frame_flags & k_hud_redraw)) {
      // The request is cleared before drawing, so one request gives one redraw.
      race_frame_flags = uint16_t(race_frame_flags & ~k_hud_redraw);
      race_hud_draw();
    }
  } else {
    port_fatalf("unknown race NMI target 0x%04X", s);
  }
}

void vs_race_nmi() {
  uint16_t s = nmi_sub_target;
  race_screen_note_nmi(s);
  nmi_vs_prologue();
  if (s != k_vs_full) port_fatalf("unknown VS race NMI target 0x%04X", s);
  interrupt_run_raster_chain(k_vs_chain);
}

void split_race_nmi() {
  uint16_t s = nmi_sub_target;
  race_screen_note_nmi(s);
  nmi_mode1_prologue();
  if (s == k_split_tail) {
    nmi_mode1_tail();
  } else if (s == k_split_full) {
    interrupt_run_raster_chain(k_mode1_chain);
  } else {
    port_fatalf("unknown mode 1 NMI target 0x%04X", s);
  }
}

// The race steps the refresh loop paces: the one-player race and the split race while
// their handlers do a frame's full work.
bool one_player_race_frame(const GamePacing& p) {
  // The opcode is tested before the target because the target names a handler only when the vector
  // holds a long jump. The same test makes run_nmi_dispatch stop, but here it just answers false.
  return p.nmi_enabled && nmi_opcode == k_long_jump && game_vblank_handler() == VblankHandler::race &&
         nmi_sub_target == k_race_full;
}
bool split_race_frame(const GamePacing& p) {
  return p.nmi_enabled && nmi_opcode == k_long_jump && game_vblank_handler() == VblankHandler::split_race &&
         nmi_sub_target == k_split_full;
}
bool race_paused() { return (work_flags & k_race_paused) != 0; }

}  // namespace

void interrupt_vectors_init() {
  // Installs the general handler with its plain tail, so a refresh that comes before a screen sets
  // its own part runs the prologue and tail alone. The raster target is stored in two pieces:
  // 0x8089B2 becomes offset 0x89B2 and bank 0x80. Both queue positions start equal, at 0.
  nmi_opcode = k_long_jump;
  nmi_target = k_general_nmi;
  irq_opcode = k_long_jump;
  irq_offset = uint16_t(k_general_irq);
  irq_bank = uint8_t(k_general_irq >> 16);
  nmi_sub_target = k_sub_tail;
  screen_fade.brightness() = 0;
  queue_read = 0;
  work_flags = 0;
  queue_write = 0;
}

// Compares the full 24-bit target. An unrecognised one is returned as unknown rather than stopping
// here, so the pacing tests can ask at no risk of a fatal error, and run_nmi_dispatch does the
// stopping.
VblankHandler game_vblank_handler() {
  switch (uint32_t(nmi_target)) {
    case k_general_nmi: return VblankHandler::general;
    case k_race_nmi: return VblankHandler::race;
    case k_race_wrapper_nmi: return VblankHandler::race_wrapper;
    case k_vs_race_nmi: return VblankHandler::vs_race;
    case k_split_race_nmi: return VblankHandler::split_race;
    default: return VblankHandler::unknown;
  }
}

uint32_t port_nmi_hook() { return zorvek_rom_us(k_general_bank + nmi_sub_target); }

// Follows the handlers through irq_offset, which each one is expected to rewrite. A handler that
// leaves its own target in place is called again until the count passes 128, when call 129 stops
// with the chain's message. The NMI part is not counted.
void interrupt_run_raster_chain(const RasterChain& chain) {
  int calls = 0;
  auto call = [&](void (*handler)()) {
    if (++calls > k_raster_calls_max) port_fatal(chain.overflow);
    handler();
  };
  assets_race_set_view(0);
  chain.full();
  while (irq_offset == chain.band) call(chain.on_band);
  // View 1 is in force from the split onward, and view 0 is put back at the end whether or not the
  // split came. The second band also stops once its line is 0, even if the target still names it.
  if (irq_offset == chain.split) {
    assets_race_set_view(1);
    call(chain.on_split);
    while (irq_offset == chain.band2 && g_irq_v != 0) call(chain.on_band2);
  }
  assets_race_set_view(0);
}

void run_nmi_dispatch() {
  if (nmi_opcode != k_long_jump) port_fatalf("unexpected NMI vector opcode 0x%02X at $0000", unsigned(nmi_opcode));
  switch (game_vblank_handler()) {
    case VblankHandler::general: general_nmi(); return;
    case VblankHandler::race: one_player_race_nmi(); return;
    case VblankHandler::race_wrapper: nmi_race_wrapper(); return;
    case VblankHandler::vs_race: vs_race_nmi(); return;
    case VblankHandler::split_race: split_race_nmi(); return;
    case VblankHandler::unknown: break;
  }
  port_fatalf("unknown NMI vector target 0x%06X", unsigned(nmi_target));
}

void interrupt_two_task_irq_side() {
  irq_menu_frame();
  irq_menu_frame_tail();
}

// Has the prologue and tail that general_nmi gives its plain tail part, with the menu frame's two
// steps between them.
void interrupt_two_task_nmi_side() {
  nmi_prologue();
  nmi_menu_frame();
  nmi_menu_frame_tail();
  nmi_tail();
}

// ---- how long the game's waits last ----------------------------------------------

int game_vblank_wait_length(const GamePacing& p) {
  if (p.two_task) return 1;
  // A race step may last several refreshes only while the race is waiting, unpaused and not fully
  // dark. Bits 8-11 of the brightness or a running fade count as lit: brightness 0x0F00 with step
  // 0 passes, 0x00FF with step 0 does not.
  bool race_step = (one_player_race_frame(p) || split_race_frame(p)) && (race_frame_flags & k_frame_waits) &&
                   !race_paused() && ((race_fade.brightness() & 0x0F00) | race_fade.step()) != 0;
  if (!race_step) return 1;
  if (p.in_second_task) port_fatal("a refresh asked from the two-task screen's second task");
  int n = p.recorded_step ? p.recorded_step(one_player_race_frame(p)) : 0;
  // A recorded length wins when it is non-zero. A missing callback or an answer of 0 falls back to
  // one refresh at race_60, otherwise to race_refreshes.
  return n ? n : p.race_60 ? 1 : p.race_refreshes;
}

int game_overrun_wait_length(const GamePacing& p) {
  // A fade that has reached its target stops here, as the console's did.
  if (race_fade.step() != 0 && race_fade.target() == race_fade.brightness()) race_fade.step() = 0;
  // The fade stop above has already happened by now, so it takes effect even when the answer is 0
  // because another handler is installed.
  if (!one_player_race_frame(p)) return 0;
  if ((race_frame_flags & k_frame_waits) == 0 && race_refresh_counter == 0 && !race_paused() && race_fade.step() == 0)
    return p.race_60 ? 1 : p.race_refreshes;
  return 0;
}

int game_view_wait_length(const GamePacing& p) {
  if (!split_race_frame(p) || race_paused()) return 0;
  if (p.split_smooth || p.race_60) {
    // The counter moves before it is tested, so from 0 successive calls answer 1, 1, 1, 2: five
    // refreshes for four steps. The pointer must be valid whenever split_smooth or race_60 is set.
    // Calls that return above do not advance it.
    ++*p.split_counter;
    return (*p.split_counter & 3) == 0 ? 2 : 1;
  }
  return p.race_refreshes;
}

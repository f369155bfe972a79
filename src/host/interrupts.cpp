#include "host/interrupts.h"

#include "cartridge/rom.h"
#include "game/frame.h"
#include "game/nmi_ram.h"
#include "game/nmi_unported.h"
#include "host/fatal.h"
#include "host/frame.h"
#include "host/game_memory.h"
#include "host/state_section.h"
#include "video/asset_hooks.h"

using namespace nmi_ram;

ZV_SAVED_BSS uint16_t g_irq_v;

static void (*s_dispatch_override)();

// The console's interrupt-enable register: bit 7 turns the vertical-blank NMI on.
void platform_set_interrupts(uint8_t value) { nmi_enabled = (value & 0x80) != 0; }
void platform_set_irq_v(uint16_t line) { g_irq_v = line; }
void platform_set_irq_v_low(uint8_t byte) { g_irq_v = uint16_t((g_irq_v & 0xFF00) | byte); }
void platform_set_irq_v_high(uint8_t byte) { g_irq_v = uint16_t((g_irq_v & 0x00FF) | (byte << 8)); }

uint32_t port_nmi_hook() { return zorvek_rom_us(0x800000u + ram_rd16(0x0008)); }

void interrupt_vectors_init() {
  static const uint8_t k_vectors[8] = {0x5C, 0x07, 0x88, 0x80, 0x5C, 0xB2, 0x89, 0x80};
  for (uint32_t i = 0; i < 8; i++) g_ram[i] = k_vectors[i];
  nmi_sub_target = 0x8934;
  screen_fade.brightness() = 0;
  RamWord{0x002A} = 0;
  ram_wr16(0x0026, 0);
  ram_wr16(0x0028, 0);
}

void interrupt_set_dispatch_override(void (*fn)()) { s_dispatch_override = fn; }

void interrupt_run_raster_chain(const RasterChain& chain) {
  int calls = 0;
  auto call = [&](void (*handler)()) {
    if (++calls > k_raster_calls_max) port_fatal(chain.overflow);
    handler();
  };
  assets_race_set_view(0);
  chain.full();
  while (irq_offset == chain.band) call(chain.on_band);
  if (irq_offset == chain.split) {
    assets_race_set_view(1);
    call(chain.on_split);
    while (irq_offset == chain.band2 && g_irq_v != 0) call(chain.on_band2);
  }
  assets_race_set_view(0);
}

static const RasterChain k_vs_chain = {0x8A26, 0x8A84, 0x8BE3, nmi_vs_full, irq_vs_band, irq_vs_split, irq_vs_band2,
                                       "the VS race's raster IRQs: more than 128 in one frame"};
static const RasterChain k_mode1_chain = {0x93A7,          0x9405,         0x956B,
                                          nmi_mode1_full,  irq_mode1_band, irq_mode1_split,
                                          irq_mode1_band2, "mode 1's raster IRQs: more than 128 in one frame"};

// The general handler at $80:8807: the word at $0008 selects the screen's part.
static void general_nmi() {
  uint32_t s = zorvek_rom_us(0x800000u + nmi_sub_target);
  race_start_screen_note_nmi(s);
  nmi_prologue();
  uint16_t offset = uint16_t(s);
  if ((s >> 16) != 0x80) port_fatalf("unknown NMI dispatch target 0x%04X", offset);
  switch (offset) {
    case 0x8934: nmi_tail(); return;
    case 0xB97B: port_fatal("the two-task screens (championship, shop) are not supported yet");
    case 0xD784: nmi_target_80D784(); return;
    case 0xE175: nmi_target_80E175(); return;
    case 0xE28C: nmi_target_80E28C(); return;
    case 0xFBD1: nmi_target_80FBD1(); return;
    case 0xFC14: nmi_target_80FC14(); return;
    case 0xFC5F: nmi_target_80FC5F(); return;
    case 0xFCAD: assets_ending_note_nmi(); nmi_target_80FCAD(); return;
    case 0xFCCB: assets_ending_note_nmi(); nmi_target_80FCCB(); return;
    case 0xFCE9: assets_ending_note_nmi(); nmi_target_80FCE9(); return;
    default: port_fatalf("unknown NMI dispatch target 0x%04X", offset);
  }
}

static void one_player_race_nmi() {
  uint16_t s = nmi_sub_target;
  race_screen_note_nmi(s);
  nmi_race_prologue();
  if (s == 0x838A) {
    nmi_race_tail();
  } else if (s == 0x83CE) {
    uint16_t before = race_frame_flags;
    nmi_race_full();
    // The race at 60 refreshes a second redraws its HUD here, when asked to.
    if ((before & 1) && port_race_60() && (race_frame_flags & 4)) {
      race_frame_flags = uint16_t(race_frame_flags & ~4);
      race_hud_draw();
    }
  } else {
    port_fatalf("unknown race NMI target 0x%04X", s);
  }
}

static void vs_race_nmi() {
  uint16_t s = nmi_sub_target;
  race_screen_note_nmi(s);
  nmi_vs_prologue();
  if (s != 0x9777) port_fatalf("unknown VS race NMI target 0x%04X", s);
  interrupt_run_raster_chain(k_vs_chain);
}

static void split_race_nmi() {
  uint16_t s = nmi_sub_target;
  race_screen_note_nmi(s);
  nmi_mode1_prologue();
  if (s == 0x8B05) {
    nmi_mode1_tail();
  } else if (s == 0x8B49) {
    interrupt_run_raster_chain(k_mode1_chain);
  } else {
    port_fatalf("unknown mode 1 NMI target 0x%04X", s);
  }
}

void run_nmi_dispatch() {
  if (s_dispatch_override) {
    s_dispatch_override();
    return;
  }
  if (nmi_opcode != 0x5C) port_fatalf("unexpected NMI vector opcode 0x%02X at $0000", unsigned(nmi_opcode));
  uint32_t target = nmi_target;
  switch (target) {
    case 0x808807: general_nmi(); return;
    case 0x858377: one_player_race_nmi(); return;
    case 0x838623: nmi_race_wrapper(); return;
    case 0x839721: vs_race_nmi(); return;
    case 0x858AF2: split_race_nmi(); return;
    default: port_fatalf("unknown NMI vector target 0x%06X", target);
  }
}

void interrupt_two_task_irq_side() {
  irq_menu_frame();
  irq_menu_frame_tail();
}

void interrupt_two_task_nmi_side() {
  nmi_prologue();
  nmi_menu_frame();
  nmi_menu_frame_tail();
  nmi_tail();
}

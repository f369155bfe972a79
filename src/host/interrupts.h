// The console's interrupts as the host plays them: no interrupt ever fires; once a
// refresh the host calls run_nmi_dispatch, which reads the long jumps the game has
// written into game memory, recognises the handler installed, and calls the converted
// handler, followed by the chain of raster handlers the game would have taken in that
// refresh.
#pragma once
#include <cstdint>

extern uint16_t g_irq_v;   // the raster line the game last set; 0: none (saved section)

void platform_set_interrupts(uint8_t value);
void platform_set_irq_v(uint16_t line);
void platform_set_irq_v_low(uint8_t byte);
void platform_set_irq_v_high(uint8_t byte);

// The current vertical-blank sub-handler as a USA cartridge address.
uint32_t port_nmi_hook();

// Run start without a game memory file: the vectors the game's boot expects.
void interrupt_vectors_init();
// One refresh's interrupt work.
void run_nmi_dispatch();

// Two-task screens: the host runs both halves' handlers itself, in this order each
// refresh: the raster side (irq_menu_frame, irq_menu_frame_tail), then the second task,
// the picture, and the refresh side (nmi_prologue, nmi_menu_frame, nmi_menu_frame_tail,
// nmi_tail). The renderers' snapshots go around these calls.
void interrupt_two_task_irq_side();
void interrupt_two_task_nmi_side();

// The raster chain of the VS and split races: the handlers the game chains through the
// IRQ target's offset at $0005 during one refresh. Each handler writes the next target
// (and line) itself, as on the console.
struct RasterChain {
  uint16_t band, split, band2;   // IRQ target offsets
  void (*full)();                // the NMI part
  void (*on_band)();
  void (*on_split)();
  void (*on_band2)();
  const char* overflow;          // the message when a refresh needs more than 128 calls
};
inline constexpr int k_raster_calls_max = 128;
void interrupt_run_raster_chain(const RasterChain& chain);

// For tests of the refresh loop itself: replaces the game's interrupt work with `fn`
// (nullptr restores it).
void interrupt_set_dispatch_override(void (*fn)());

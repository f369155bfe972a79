/*
 * Stores the interrupt settings the game writes and runs a refresh's interrupt work. The refresh
 * loop tests nmi_enabled before it calls the dispatch.
 */
#include "host/interrupts.h"

#include "host/frame.h"
#include "host/state_section.h"

ZV_SAVED_BSS uint16_t g_irq_v;

static void (*s_dispatch_override)();

// The console's interrupt-enable register: bit 7 turns the vertical-blank NMI on.
void platform_set_interrupts(uint8_t value) { nmi_enabled = (value & 0x80) != 0; }
void platform_set_irq_v(uint16_t line) { g_irq_v = line; }
// With $01E0 stored, low byte $10 gives $0110; the high half stays.
void platform_set_irq_v_low(uint8_t byte) { g_irq_v = uint16_t((g_irq_v & 0xFF00) | byte); }
void platform_set_irq_v_high(uint8_t byte) { g_irq_v = uint16_t((g_irq_v & 0x00FF) | (byte << 8)); }

void interrupt_set_dispatch_override(void (*fn)()) { s_dispatch_override = fn; }

void interrupt_dispatch() {
  if (s_dispatch_override) s_dispatch_override();
  else run_nmi_dispatch();
}

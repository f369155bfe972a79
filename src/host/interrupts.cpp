#include "host/interrupts.h"

#include "cartridge/rom.h"
#include "host/frame.h"
#include "host/game_memory.h"
#include "host/state_section.h"

ZV_SAVED_BSS uint16_t g_irq_line;

// The console's interrupt-enable register: bit 7 turns the vertical-blank NMI on.
void platform_set_interrupts(uint8_t value) { nmi_enabled = (value & 0x80) != 0; }
void platform_set_irq_v(uint16_t line) { g_irq_line = line; }
void platform_set_irq_v_low(uint8_t byte) { g_irq_line = uint16_t((g_irq_line & 0xFF00) | byte); }
void platform_set_irq_v_high(uint8_t byte) { g_irq_line = uint16_t((g_irq_line & 0x00FF) | (byte << 8)); }

uint32_t port_nmi_hook() { return zorvek_rom_us(0x800000u + ram_rd16(0x0008)); }

// The handlers themselves are converted with the interrupt dispatch; until then a run
// starts with empty vectors and a refresh does no interrupt work.
void interrupt_vectors_init() {}
void run_nmi_dispatch() {}

// The console's interrupt state as the game sets it: the NMI enable flag, the raster
// interrupt line, and the vectors in game memory.
#pragma once
#include <cstdint>

extern uint16_t g_irq_line;   // saved section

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

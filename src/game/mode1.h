// The split race's refresh work.
#pragma once
#include <cstdint>

// The split race's refresh work and its raster handlers.
void nmi_mode1_full();
void irq_mode1_band();
void irq_mode1_split();
void irq_mode1_band2();

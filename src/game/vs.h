// The VS screen and the VS race's refresh work.
#pragma once
#include <cstdint>

void vs_screen();
// The VS race's refresh work and its raster handlers.
void nmi_vs_full();
void irq_vs_band();
void irq_vs_split();
void irq_vs_band2();

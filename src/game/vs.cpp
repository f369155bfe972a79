#include "game/vs.h"

#include "game/platform.h"

// Not converted yet: reaching one of these ends the run with a message naming it.

void vs_screen() { platform_unported("vs_screen"); }
void nmi_vs_full() { platform_unported("nmi_vs_full"); }
void irq_vs_band() { platform_unported("irq_vs_band"); }
void irq_vs_split() { platform_unported("irq_vs_split"); }
void irq_vs_band2() { platform_unported("irq_vs_band2"); }

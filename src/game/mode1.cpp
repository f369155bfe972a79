#include "game/mode1.h"

#include "game/platform.h"

// Not converted yet: reaching one of these ends the run with a message naming it.

void nmi_mode1_full() { platform_unported("nmi_mode1_full"); }
void irq_mode1_band() { platform_unported("irq_mode1_band"); }
void irq_mode1_split() { platform_unported("irq_mode1_split"); }
void irq_mode1_band2() { platform_unported("irq_mode1_band2"); }

// A converted routine that breaks both conventions the source check looks for: it
// reaches the host around the platform header and reads game memory by number.
#include "game/shared_ram.h"
#include "host/frame.h"

unsigned offence() { return ram_rd16(0x0024) + (nmi_target == 0x858377); }

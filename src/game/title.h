// The title card, the intro and the turning title after each race.
#pragma once
#include <cstdint>

void title_card_show();
void intro_screen();
void title_screen_run(unsigned track);
// The title's own refresh work, run by the handler at $80:FBD1.
void title_nmi_none();
// The intro's zoom line tables, rebuilt after each intro upload step.
void zoom_line_tables_build();

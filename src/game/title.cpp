#include "game/title.h"

#include "game/platform.h"

// Not converted yet: reaching one of these ends the run with a message naming it.

void title_card_show() { platform_unported("title_card_show"); }
void intro_screen() { platform_unported("intro_screen"); }
void title_screen_run(unsigned) { platform_unported("title_screen_run"); }
void title_nmi_none() { platform_unported("title_nmi_none"); }
void zoom_line_tables_build() { platform_unported("zoom_line_tables_build"); }

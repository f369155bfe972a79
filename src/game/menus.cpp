#include "game/menus.h"

#include "game/platform.h"

// Not converted yet: reaching one of these ends the run with a message naming it.

void options_screen() { platform_unported("options_screen"); }
void qualify_failed_screen() { platform_unported("qualify_failed_screen"); }
void menu_vblank() { platform_unported("menu_vblank"); }

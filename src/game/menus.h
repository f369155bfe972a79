// The options screen, its menus and the qualify-failed screen.
#pragma once
#include <cstdint>

void options_screen();
void qualify_failed_screen();
// The menus' own refresh work, run by the handler at $80:FC5F.
void menu_vblank();

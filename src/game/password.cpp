#include "game/password.h"

#include "game/platform.h"

// Not converted yet: reaching one of these ends the run with a message naming it.

void password_show() { platform_unported("password_show"); }
void password_entry() { platform_unported("password_entry"); }

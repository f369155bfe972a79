// Passwords: shown at a system's end and typed back on the entry screen.
#pragma once
#include <cstdint>

void password_show();
// The password entry screen the options' password item opens.
void password_entry();

// The first-start cartridge chooser.
#pragma once
#include <atomic>
#include <string>

extern char g_pick_path[1024];
extern std::atomic<int> g_pick_done;

// Shows the information box, then the desktop's file chooser, and waits for it while
// keeping SDL's events flowing. True with the chosen path; false when the player
// cancelled or no chooser could be shown.
bool file_dialog_pick_cartridge(std::string& chosen);

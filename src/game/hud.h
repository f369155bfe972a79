// The race's HUD.
#pragma once
#include <cstdint>

void race_hud_draw();

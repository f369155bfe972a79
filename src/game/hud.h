// The one-player race's HUD.
#pragma once
#include <cstdint>

// The HUD's set-up at a race's load (decoder cells at direct page `dp`): font, map with
// the race's lap count, markers, a first drawing and the progress strips.
void race_hud_setup(uint16_t dp);
// Game frame: the race state as HUD tile words; sets bit 2 of $00B8 (draw them).
void race_hud_digits();
// One large digit's upper and lower tile words into the game-memory words given.
void hud_digit(uint16_t value, uint16_t tile_a, uint16_t tile_b);
// The four marker cells, a 2 x 2 block from VRAM word `vram`, announced as their run.
void hud_markers_at(uint16_t vram);
// Refresh work: the HUD's runs 1-15 written into VRAM, each announced.
void race_hud_draw();

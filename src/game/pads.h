// The game's pad reading, done once a refresh from the refresh interrupt's tails.
#pragma once

void pads_read();
// The same routine, reached from the game's other banks.
void pads_read_long();
void pads_read_long_2();

// The sound targets' common set-up: a fresh sound set with every sample slot holding a
// short looping sample, and one refresh of mixing.
#pragma once
#include <cstdint>

// Forgets the sequencer's, the sets' and the mixer's state; gives the driver's balance.
void fuzz_sound_reset();
// Sends a short looping sample to every slot (from game memory at $7E:F000, which the
// call overwrites), as a set's sample uploads do.
void fuzz_sound_fill_slots();
// Mixes a piece of output, reading every playing voice's samples.
void fuzz_sound_mix();

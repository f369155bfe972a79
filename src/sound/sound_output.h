// Start-up's and the refresh loop's calls into the sound output: the audio device, the
// WAV file, the sequencer's event log and the game's per-refresh message.
#pragma once
#include <cstdint>

#include "sound/mixer.h"

void sequencer_open_events(const char* path);
// The game's sound message of this refresh, for the sequencer.
void sequencer_message(const uint8_t* message);

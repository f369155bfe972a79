// Start-up's and the refresh loop's calls into the sound output: the audio device, the
// WAV file, the sequencer's event log and the game's per-refresh message.
#pragma once
#include "sound/mixer.h"
#include "sound/sequencer.h"
#include "sound/sound_sets.h"

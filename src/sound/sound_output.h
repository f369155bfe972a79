// Start-up's calls into the sound output: the audio device, the WAV file and the
// sequencer's event log.
#pragma once

void mixer_open_device();
void mixer_open_wav(const char* path);
void sequencer_open_events(const char* path);
void mixer_output_frame();
#include <cstdint>
// The game's sound message of this refresh, for the sequencer.
void sequencer_message(const uint8_t* message);

#include "sound/sound_output.h"

#include <string>

// The mixer and the sequencer come with the sound system; until then the run is
// silent, and the requested files are remembered, not written.
static std::string s_wav_path, s_events_path;

void mixer_open_device() {}
void mixer_open_wav(const char* path) { s_wav_path = path; }
void sequencer_open_events(const char* path) { s_events_path = path; }
void mixer_output_frame() {}

void sequencer_message(const uint8_t*) {}

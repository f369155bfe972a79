#include "sound/sound_output.h"

#include <string>

// The sequencer comes with the sound sets; until then the requested event log is
// remembered, not written.
static std::string s_events_path;

void sequencer_open_events(const char* path) { s_events_path = path; }
void sequencer_message(const uint8_t*) {}

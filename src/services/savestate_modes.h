// The save states' self-tests (--state-test, --reset-test, --state-file-test), as the
// state point and the end of each refresh drive them.
#pragma once
#include <cstddef>
#include <cstdint>

// A test mode's own request for this refresh (0: none).
int savestate_modes_request(uint32_t refresh, int* slot);
// The result of the save the state point just carried out.
void savestate_modes_saved(int result);
// Saves of this run stay in memory (the twin run compares against a first run's file).
bool savestate_modes_memory_only();
// Save states are off: a test mode fails at once.
void savestate_modes_unavailable();
void savestate_modes_frame_end(uint32_t refresh, const uint32_t* picture, size_t pixels, const uint8_t* ram,
                              size_t ram_size, const uint8_t* sound_message, uint64_t mixer_hash);
void savestate_modes_reset();

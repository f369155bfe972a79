// The capture side of the game's sound uploads: the platform calls the converted game
// makes where the console wrote to its sound processor. Of the driver only the balance
// table is kept; of each sound set the songs, the instruments and the samples, converted.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/platform.h"

#include "sound/convert_audio.h"

inline constexpr int k_sound_slots = 32;

struct SoundSlot {
  ConvertedSample pcm;
  uint32_t brr_size;      // bytes of BRR
  uint32_t loop_offset;   // bytes from the sample's start
  uint8_t loaded;
};

extern SoundSlot g_samples[k_sound_slots];
extern uint8_t* g_songs;
extern uint32_t g_songs_size;
extern uint8_t* g_instruments;
extern uint32_t g_instruments_size;
extern uint8_t g_in_upload;

// The loaded sample of a slot, or nullptr for a slot above 31 or not loaded.
const ConvertedSample* sound_set_sample(unsigned slot);
// Forgets the set (tests).
void sound_sets_reset_for_tests();

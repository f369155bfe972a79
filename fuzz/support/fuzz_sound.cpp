#include "support/fuzz_sound.h"

#include <cstring>

#include "game/platform.h"
#include "host/game_memory.h"
#include "sound/mixer.h"
#include "sound/sequencer.h"
#include "sound/sound_heap.h"
#include "sound/sound_sets.h"

namespace {

// Where the slots' sample is laid in game memory before it is sent.
constexpr uint32_t k_sample_index = 0xF000;

// Four BRR blocks of a rough wave, the last one ending and looping back to the second.
const uint8_t k_sample[36] = {
    0xB0, 0x12, 0x34, 0x56, 0x77, 0x65, 0x43, 0x21, 0x0F,
    0xB4, 0xED, 0xCB, 0xA9, 0x88, 0x9A, 0xBC, 0xDE, 0xF1,
    0xB8, 0x13, 0x57, 0x77, 0x53, 0x1F, 0xDB, 0x99, 0xBD,
    0xBB, 0xF1, 0x35, 0x77, 0x53, 0x1F, 0xDB, 0x99, 0xBD,
};

}  // namespace

void fuzz_sound_reset() {
  sequencer_reset_for_tests();
  sound_sets_reset_for_tests();
  mixer_stop_all();
  mixer_reset_for_tests();
  uint8_t balance[16];
  std::memset(balance, 0x80, sizeof balance);
  sequencer_balance_loaded(balance);
}

void fuzz_sound_fill_slots() {
  std::memcpy(g_ram + k_sample_index, k_sample, sizeof k_sample);
  uint32_t source = ram_bus_address(k_sample_index);
  for (unsigned slot = 0; slot < unsigned(k_sound_slots); slot++) {
    uint16_t place = uint16_t(0x3000 + slot * sizeof k_sample);
    sound_upload_begin();
    sound_upload_sample(slot, place, source, sizeof k_sample, uint16_t(place + 9));
    sound_upload_end();
  }
}

void fuzz_sound_mix() {
  // A sixth of a refresh's output: every voice still steps through its sample and its
  // loop, at a fraction of the cost.
  static float out[k_mixer_max_frames * 2];
  mixer_render(out, 128);
}

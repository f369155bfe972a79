// The music and effects player on any songs and instruments blocks, driven by a
// message a refresh for a few seconds of play, with every voice mixed. The input is
//   bytes 0-3      the song asked for, an effect asked for at the tenth refresh, the
//                  voices it may take, and the message's engine flags
//   bytes 4-1065   the instruments block (zeros where the input is shorter)
//   the rest       the songs block
// A block the player refuses (port_fatal) ends the input as a clean reject.
#include <cstring>
#include <vector>

#include "sound/sequencer.h"
#include "support/fuzz_sound.h"
#include "support/fuzz_support.h"

namespace {

constexpr size_t k_instruments_size = 1062;
constexpr int k_refreshes = 150;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  uint8_t song = data[0] & 0x7F, effect = data[1], voices = data[2], flags = data[3] & 0x20;
  data += 4;
  size -= 4;
  std::vector<uint8_t> instruments(k_instruments_size, 0);
  size_t n = size < k_instruments_size ? size : k_instruments_size;
  std::memcpy(instruments.data(), data, n);
  // The songs block lives in its own allocation, so a read past it is seen.
  std::vector<uint8_t> songs(data + n, data + size);

  fuzz_sound_reset();
  fuzz_unless_fatal([&] {
    fuzz_sound_fill_slots();
    sequencer_songs_loaded(songs.empty() ? nullptr : songs.data(), songs.size());
    sequencer_instruments_loaded(instruments.data(), instruments.size());
    for (int refresh = 0; refresh < k_refreshes; refresh++) {
      uint8_t m[16] = {0x7F, 0x7F, 0x80, uint8_t(0x80 | flags), 0x34, 0x7F, 0x03, 0x12,
                       0xFF, 0x00, voices, 0x80, 0, 0, 0, 0};
      if (refresh == 0) m[2] = song;
      if (refresh == 10) m[11] = uint8_t(0x80 | (effect & 0x3F));
      sequencer_message(m);
      fuzz_sound_mix();
    }
  });
  fuzz_sound_reset();
  return 0;
}

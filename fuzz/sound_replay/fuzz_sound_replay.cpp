// Sound replays (--sound-replay): any text as the replay, then its messages handed out
// one a refresh in place of the game's, as a run does.
#include "host/test_options.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzz_path("sound.txt");
  fuzz_write_file(path, data, size);
  test_options_reset();
  bool read = false;
  if (fuzz_unless_fatal([&] { read = port_set_sound_replay(path.c_str()); }) && read) {
    test_reset_playback();
    uint8_t game[16] = {0x7F, 0x7F, 0x00, 0x80};
    for (int refresh = 0; refresh < 400; refresh++) {
      // The game asks for song 1 at the tenth refresh; from then on the replay speaks.
      game[2] = refresh >= 10 ? 1 : 0;
      const uint8_t* sent = test_sound_replay_filter(game);
      if (sent && refresh < 10 && sent != game) fuzz_fail("the replay began before the game asked for song 1");
    }
  }
  test_options_reset();
  return 0;
}

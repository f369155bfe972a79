/*
 * Checks the options that drive the game from files or at fixed refreshes: input movies, the timed
 * press, race refresh and sound replays, and the trace lines. Most tests write a small recording,
 * hand it to a port_set_ function, call test_reset_playback to start from its beginning, then step
 * the player and compare masks, return values or captured output. The options live in globals
 * shared by the whole process, so the fixture resets them around each test.
 */
#include "host/test_options.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/frame.h"
#include "host/game_memory.h"
#include "input/input.h"

namespace {

// Resets on both sides of a test, so it neither inherits options from an earlier one nor leaves
// its own behind. Files made through file() are deleted in TearDown, even when an assertion ends
// the test early.
class Recordings : public ::testing::Test {
 protected:
  std::vector<std::string> files;
  void SetUp() override {
    test_options_reset();
    port_input_shutdown();
  }
  void TearDown() override {
    test_options_reset();
    port_input_shutdown();
    for (const std::string& f : files) std::remove(f.c_str());
  }
  std::string file(const std::string& text) {
    // The process id keeps test processes running side by side apart, and the count of files so
    // far keeps names within one test distinct.
    std::string path = testing::TempDir() + "recording_" + std::to_string(getpid()) + "_" +
                       std::to_string(files.size()) + ".txt";
    // Binary mode writes the text unchanged, so the cases with "\r\n" really test that line
    // ending.
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    files.push_back(path);
    return path;
  }
  // Pad 1's test mask at each refresh from `first` to `last`.
  std::vector<uint16_t> play(uint32_t first, uint32_t last) {
    // Steps through the refreshes in rising order, one call each, as masks carry over from one
    // event to the next.
    std::vector<uint16_t> masks;
    for (uint32_t r = first; r <= last; r++) {
      test_apply_input(r);
      masks.push_back(g_test_mask);
    }
    return masks;
  }
};

TEST_F(Recordings, AnEventHoldsItsButtonsUntilTheNextOne) {
  port_set_movie(file("100 BA\n106 .\n").c_str(), 0);
  test_reset_playback();
  std::vector<uint16_t> masks = play(98, 107);
  // Refreshes 98 to 107: nothing before the event at 100, B and A (0x8000 | 0x0080) for 100 to
  // 105, then the release at 106.
  std::vector<uint16_t> want = {0, 0, 0x8080, 0x8080, 0x8080, 0x8080, 0x8080, 0x8080, 0, 0};
  EXPECT_EQ(masks, want);

  // --press adds B and A for six refreshes on top of the recording.
  port_set_test_options(103, false);
  port_set_movie(file("100 X\n").c_str(), 0);
  test_reset_playback();
  masks = play(100, 109);
  // X alone is 0x0040; the press covers 103 to 108 and is ORed in, giving 0x80C0, and X is still
  // held at 109.
  want = {0x0040, 0x0040, 0x0040, 0x80C0, 0x80C0, 0x80C0, 0x80C0, 0x80C0, 0x80C0, 0x0040};
  EXPECT_EQ(masks, want);
}

TEST_F(Recordings, PadPrefixesAndPresence) {
  struct Case {
    const char* text;
    bool present[3];
  };
  // Without a header line, an event for pad 2 is enough to make it present. A "# pad2: absent"
  // line overrides that, also when it ends in "\r\n". Presence applies as soon as the movie is
  // set, before any playback, and each new movie replaces the previous one's.
  const Case cases[] = {
      {"10 2:U\n", {true, false, false}},
      {"# pad2: absent\r\n# pad3: present\n# pad4: present\n10 2:U\n", {false, true, true}},
      {"# pad2: present\n# pad3: absent\n10 2:U\n", {true, false, false}},
  };
  for (const Case& c : cases) {
    port_set_movie(file(c.text).c_str(), 0);
    for (int p = 0; p < 3; p++) EXPECT_EQ(g_force_present[p], c.present[p]) << c.text << " pad " << p + 2;
  }
  port_set_movie(file("5 B\n10 2:U\n12 4:lr\n14 3:sS\n15 2:.\n").c_str(), 0);
  test_reset_playback();
  // The first call jumps straight to refresh 10 and still takes in the event at 5, so skipped
  // refreshes lose no events. The call for 14 likewise picks up pad 4's event at 12.
  test_apply_input(10);
  EXPECT_EQ(g_test_mask, 0x8000) << "pad 1 is left as it was";
  EXPECT_EQ(g_test_mask_p[0], 0x0800);
  test_apply_input(14);
  // Letter case matters: s is 0x2000 and S is 0x1000, while l and r are 0x0020 and 0x0010.
  EXPECT_EQ(g_test_mask_p[1], 0x3000);
  EXPECT_EQ(g_test_mask_p[2], 0x0030);
  test_apply_input(15);
  // A "." releases only the pad its line names; pad 4 keeps its buttons.
  EXPECT_EQ(g_test_mask_p[0], 0);
  EXPECT_EQ(g_test_mask_p[2], 0x0030);

  // The end of a run lets the recording go and no pad stays forced present.
  port_set_movie(file("# pad3: present\n").c_str(), 0);
  test_end_run();
  for (bool forced : g_force_present) EXPECT_FALSE(forced);
}

TEST_F(Recordings, OffsetsAndOffsetSwitches) {
  // The offset is added to the current refresh to find the place in the recording: 60 - 10 = 50,
  // while 59 still looks at 49.
  port_set_movie(file("50 R\n51 .\n").c_str(), -10);
  test_reset_playback();
  test_apply_input(59);
  EXPECT_EQ(g_test_mask, 0);
  test_apply_input(60);
  EXPECT_EQ(g_test_mask, 0x0100) << "the event of refresh 50 comes at refresh 60";

  port_set_movie(file("").c_str(), 4);
  // Added out of order on purpose: the switch at 10 must still take effect before the one at 20.
  port_set_movie_offset_from(20, -3);
  port_set_movie_offset_from(10, 5);
  port_set_movie_offset_from(10, 7);  // the later of two at the same refresh wins
  struct Case {
    uint32_t refresh;
    long offset;
  };
  // Each pair straddles a boundary: the base offset 4 lasts through refresh 9, 7 covers 10 to 19,
  // and -3 holds from 20 on.
  for (Case c : {Case{0, 4}, Case{9, 4}, Case{10, 7}, Case{19, 7}, Case{20, -3}, Case{5000, -3}})
    EXPECT_EQ(test_movie_offset(c.refresh), c.offset) << c.refresh;
}

TEST_F(Recordings, ButtonLetters) {
  // The letters run from the top bit down, B at 0x8000 to r at 0x0010. The low four bits have no
  // letter.
  EXPECT_EQ(test_pad_word("BYsSUDLRAXlr"), 0xFFF0);
  EXPECT_EQ(test_pad_word("."), 0);
  EXPECT_EQ(test_pad_word(""), 0);
  EXPECT_EQ(test_pad_word("b?A"), 0x0080) << "other characters are ignored";
  // Room for all twelve letters and the terminator.
  char letters[13];
  // Round trip from word to letters and back; 0x2C80, for instance, is s, U, D and A.
  for (uint16_t w : {0x0000, 0x8000, 0x0010, 0xFFF0, 0x2C80}) {
    test_pad_letters(w, letters);
    EXPECT_EQ(test_pad_word(letters), w & 0xFFF0) << letters;
  }
  test_pad_letters(0x9080, letters);
  EXPECT_STREQ(letters, "BSA");
  test_pad_letters(0x000F, letters);
  EXPECT_STREQ(letters, ".");
}

TEST_F(Recordings, PressHoldsBAndAForSixRefreshes) {
  port_set_test_options(30, false);
  EXPECT_EQ(test_press_mask(29), 0);
  EXPECT_EQ(test_press_mask(30), 0x8080);
  EXPECT_EQ(test_press_mask(35), 0x8080);
  EXPECT_EQ(test_press_mask(36), 0);
  // A start refresh of 0 turns the press off, so even refresh 0 stays empty.
  port_set_test_options(0, false);
  EXPECT_EQ(test_press_mask(0), 0);
}

// A bad file ends the program with exit code 1 and a message naming the option. EXPECT_EXIT runs
// each load in a child process, so the test itself carries on to the next case.
TEST_F(Recordings, MalformedFilesAreFatal) {
  struct Case {
    const char* what;
    int kind;  // 0 race refresh replay, 1 sound replay, 2 movie
    std::string text;
    const char* message;
  };
  // A valid message line: the frame, then 16 bytes, with the third byte set to 1 as the request
  // for song 1. Bytes are hexadecimal, which is why "100" below is too large for one.
  const std::string song1 = "0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
  const Case cases[] = {
      {"a single count", 0, "# one step\n2\n", "--race-refresh-replay: fewer than two refresh counts in the file"},
      {"no counts", 0, "", "--race-refresh-replay: fewer than two refresh counts in the file"},
      {"a zero", 0, "2\n0\n", "--race-refresh-replay: a line is not a refresh count \\(1-15\\)"},
      {"sixteen", 0, "2\n16\n", "--race-refresh-replay: a line is not a refresh count \\(1-15\\)"},
      {"a word", 0, "2\nthree\n", "--race-refresh-replay: a line is not a refresh count \\(1-15\\)"},
      {"sixteen numbers", 1, song1 + "1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n",
       "--sound-replay: a line is not a frame and 16 bytes"},
      {"not a byte", 1, song1 + "1 0 100 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n",
       "--sound-replay: a line is not a frame and 16 bytes"},
      {"no song request", 1, "0 0 0 2 0 0 0 0 0 0 0 0 0 0 0 0 0\n" + song1,
       "--sound-replay: the file must start with a request for song 1"},
      {"no messages", 1, "# nothing\n", "--sound-replay: the file must start with a request for song 1"},
  };
  for (const Case& c : cases) {
    std::string path = file(c.text);
    // The message is matched as a regular expression, hence the escaped parentheses and the open
    // frame number.
    EXPECT_EXIT(
        {
          if (c.kind == 0) port_set_race_refresh_replay(path.c_str());
          else port_set_sound_replay(path.c_str());
        },
        testing::ExitedWithCode(1), std::string("FATAL \\(frame [0-9]+\\): ") + c.message)
        << c.what;
  }
  EXPECT_EXIT(port_set_movie("/nonexistent/movie.txt", 0), testing::ExitedWithCode(1),
              "--movie: failed to open movie file");
  // A missing replay file is only reported by returning false, unlike a missing movie, which is
  // fatal.
  EXPECT_FALSE(port_set_sound_replay("/nonexistent/sound.txt"));
  EXPECT_FALSE(port_set_race_refresh_replay("/nonexistent/race.txt"));
}

TEST_F(Recordings, RaceRefreshReplaySkipsTheFirstStep) {
  // Comments, blank lines, a trailing "\r" and words after the count are all skipped, leaving the
  // counts 2, 3 and 1.
  ASSERT_TRUE(port_set_race_refresh_replay(file("# recorded\n2\n\n3\r\n1 extra words\n").c_str()));
  test_reset_playback();
  testing::internal::CaptureStdout();
  std::vector<int> steps;
  for (int i = 0; i < 5; i++) steps.push_back(test_race_refresh_replay_next(i % 2 == 0));
  std::string out = testing::internal::GetCapturedStdout();
  // The first step gets 0 in place of its recorded 2, then 3 and 1 follow. Once the counts run out
  // the result stays 0, and the closing message appears only once.
  EXPECT_EQ(steps, (std::vector<int>{0, 3, 1, 0, 0}));
  EXPECT_EQ(out, "race refresh replay: step 2 at frame " + std::to_string(port_frame_number()) +
                     " (mode 1)\nrace refresh replay: steps 2-3 played\n");
}

TEST_F(Recordings, SoundReplayTakesOverFromTheFirstSongRequest) {
  ASSERT_TRUE(port_set_sound_replay(file("# three messages\n"
                                         "7 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 AA\n"
                                         "8 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 bb\n"
                                         "9 ff 0 0 0 0 0 0 0 0 0 0 0 0 0 0 cc\n")
                                        .c_str()));
  test_reset_playback();
  uint8_t game[16] = {};
  // A marker byte that none of the recorded messages has, so a game message passed through by
  // mistake would show up.
  game[15] = 0x11;
  testing::internal::CaptureStdout();
  EXPECT_EQ(test_sound_replay_filter(game), game) << "the game's own messages pass";
  // This is the game's own request for song 1, and from this call on recorded messages replace the
  // game's. They go out one per call; the frame numbers 7 to 9 in the file are not waited for.
  game[2] = 1;
  std::vector<int> last_bytes;
  for (int i = 0; i < 3; i++) last_bytes.push_back(test_sound_replay_filter(game)[15]);
  EXPECT_EQ(test_sound_replay_filter(game), nullptr) << "used up: nothing is sent";
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "sound replay: 3 messages played\n");
  EXPECT_EQ(last_bytes, (std::vector<int>{0xAA, 0xBB, 0xCC}));
}

TEST_F(Recordings, PadsTraceOnChangesOnly) {
  port_set_pads_trace(true);
  std::memset(g_ram, 0, k_ram_size);
  // These fill the first and second held words and the "vs" word; 0x001C, written later, is the
  // fifth held word.
  ram_wr16(0x000C, 0x8080);
  ram_wr16(0x0010, 1);
  ram_wr16(0x03DC, 0x0004);
  testing::internal::CaptureStdout();
  // The first call prints even though nothing came before it; frames 1 and 3 repeat the words of
  // the call before and print nothing.
  test_pads_trace(0);
  test_pads_trace(1);
  ram_wr16(0x001C, 1);
  test_pads_trace(2);
  test_pads_trace(3);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "pads: frame 0 held 8080 0001 0000 0000 0000 vs 0004\n"
            "pads: frame 2 held 8080 0001 0000 0000 0001 vs 0004\n");
}

TEST_F(Recordings, RaceTraceLine) {
  port_set_race_trace(true);
  std::memset(g_ram, 0, k_ram_size);
  ram_wr24(0x0001, 0x858AF2);
  ram_wr16(0x1E9E, 3);
  // The clock's bytes are printed as hex digits, so 0x01, 0x23 and 0x45 read 01:23.45.
  g_ram[0x005C] = 0x01;
  g_ram[0x005B] = 0x23;
  g_ram[0x005A] = 0x45;
  // Player 1's first value is split into 24 low bits and a separate high byte: 0x12345678 prints
  // as 305419896. The same split with 0xFF and 0xFFFFFE below makes -2, and 0xFFFB prints as -5,
  // so both are signed.
  ram_wr24(0x0200 + 0x12, 0x345678);
  g_ram[0x0200 + 0x15] = 0x12;
  ram_wr16(0x0200 + 0x25, 1000);
  ram_wr24(0x0200 + 0x04, 0xFFFFFE);
  g_ram[0x0200 + 0x07] = 0xFF;
  ram_wr16(0x0200 + 0x21, 0xFFFB);
  // Player 2's block starts 0xB3 bytes after player 1's and uses the same offsets.
  ram_wr16(0x02B3 + 0x25, 7);
  // Car records are 53 bytes apart. The word at offset 30 lies above the low 32 bits, so 2 there
  // and 5 at offset 0 give 2 * 4294967296 + 5 = 8589934597. Record 19 is the last of the twenty.
  ram_wr16(0xFAB5 + 30, 2);
  ram_wr16(0xFAB5, 5);
  ram_wr24(0xFAB5 + 19 * 53, 0xABCDEF);
  std::string frame = std::to_string(port_frame_number());
  std::string cars = " cars 8589934597";
  for (int i = 1; i < 19; i++) cars += " 0";
  cars += " 11259375\n";

  testing::internal::CaptureStdout();
  // A new generation restarts the running numbers. The second line of generation 4 moves on by 3,
  // the count at 0x1E9E, from game 1 and nmis 3 to game 4 and nmis 6; generation 5 begins at 1 and
  // 3 again.
  test_note_race_generation(4);
  test_race_trace_line();
  test_race_trace_line();
  test_note_race_generation(5);
  // Any change of the label must come from this long: 0x858AF2 prints as "mode1", this value as
  // "other".
  ram_wr24(0x0001, 0x123456);
  test_race_trace_line();
  std::string out = testing::internal::GetCapturedStdout();
  std::string players = " p1 305419896 1000 -2 -5 p2 0 7 0 0";
  EXPECT_EQ(out, "race-trace mode1 game 1 nmis 3 frame " + frame + " count 3 clock 01:23.45" + players + cars +
                     "race-trace mode1 game 4 nmis 6 frame " + frame + " count 3 clock 01:23.45" + players + cars +
                     "race-trace other game 1 nmis 3 frame " + frame + " count 3 clock 01:23.45" + players + cars);
}

}  // namespace

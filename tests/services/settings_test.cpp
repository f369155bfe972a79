/*
 * Checks the settings file by writing it, reading it back and comparing whole records and exact
 * messages. Each file test works in a temporary folder that the fixture points the settings at.
 * Loading starts from a default record, so any line that is refused leaves its default visible in
 * the result. The cases cover full round trips, a missing file, a badly edited file, folders that
 * cannot be written, the longest lines and a link under the temporary name. A last test covers
 * controller input names without a file.
 */
#include "services/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

class SettingsFile : public ::testing::Test {
 protected:
  std::string dir, path;
  void SetUp() override {
    char tmpl[] = "/tmp/zorvek-settings-XXXXXX";
    // mkdtemp replaces the X's in place, so `tmpl` must be a writable array and is read only after
    // the call.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    path = dir + "/zorvek.ini";
    settings_use_path(path.c_str());
  }
  void TearDown() override {
    // The settings stop pointing into the folder before it is deleted, so later tests do not
    // inherit a path that is gone.
    settings_use_path(nullptr);
    std::string cmd = "rm -rf '" + dir + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  // Replaces the whole file. The stream closes on return, so the text is on disk before a load
  // follows; binary mode keeps the \r\n ends as given.
  void write(const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
  }
  // A file that cannot be opened reads as an empty string, not as a failure of its own.
  std::string read() {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  // Loads the file into a default record and returns what went to standard error.
  std::string load(Settings* s) {
    // The loader only changes what the file sets, so the defaults must be in place first.
    settings_defaults(s);
    testing::internal::CaptureStderr();
    settings_load_file(s);
    return testing::internal::GetCapturedStderr();
  }
};

// getline drops the line ends, and a final one adds no empty entry, so the result compares
// directly with a list of messages.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream ss(text);
  for (std::string line; std::getline(ss, line);) out.push_back(line);
  return out;
}

TEST_F(SettingsFile, EveryKeyRoundTrips) {
  Settings s;
  settings_defaults(&s);
  s.split_smooth = true;
  s.race_refreshes = 3;
  s.race_60 = true;
  s.window_scale = 7;
  s.fullscreen = true;
  s.show_menu = false;
  s.bonus_helper = false;
  s.bonus_b_mod = true;
  std::snprintf(s.rom, sizeof s.rom, "/games/my carts/Zorvek (USA).sfc");
  s.internal_scale = 4;
  s.picture_filter = 3;
  s.crt_curvature = true;
  s.renderer = 2;
  s.speed_units = 2;
  s.music = 0;
  s.effects = 55;
  s.mute_unfocused = true;
  s.shop_unlock = true;
  for (int b = 0; b < k_settings_button_count; b++) {
    // Button 3 has no key, so the unbound value is written and read back as well.
    s.keys[b] = b == 3 ? 0 : 4 + b;  // A, B, C, none, E, ...
    for (int p = 0; p < 4; p++) {
      // Adding `p` shifts each player's bindings by one, so a pad section written or read for the
      // wrong player shows up. On the first pad the second bindings run through 256 to 265 for
      // buttons 0 to 9, and later buttons have none.
      s.pad[p][b] = (b + p) % 21;                                    // every SDL button name
      s.pad_alt[p][b] = b < 10 ? 256 + (b + p) % 10 : k_binding_none;  // every axis input
    }
  }
  std::snprintf(s.players[0], sizeof s.players[0], "none");
  // Mixed-case digits and a tab in the name: the case must be kept, and the tab must not reach the
  // file.
  std::snprintf(s.players[1], sizeof s.players[1], "0300AbCd5e0400008e02000010010000 Pad\tTwo");
  std::snprintf(s.players[2], sizeof s.players[2], "auto");
  std::snprintf(s.players[3], sizeof s.players[3], "0300abcd5e0400008e02000010010000");

  ASSERT_TRUE(settings_save_file(&s));
  Settings back;
  EXPECT_EQ(load(&back), "");
  // Characters below 32 are written as spaces: a name cannot break the file's lines.
  s.players[1][sizeof "0300AbCd5e0400008e02000010010000 Pad" - 1] = ' ';
  // The tab stood at index 36, after 32 digits and " Pad", and is a space in the copy read back.
  // memcmp also compares padding and the bytes behind each string's end, so both records must
  // agree there too; a new field is covered without a line of its own.
  EXPECT_EQ(std::memcmp(&s, &back, sizeof s), 0);
  EXPECT_STREQ(back.rom, s.rom);
  EXPECT_STREQ(back.players[1], "0300AbCd5e0400008e02000010010000 Pad Two");
  // The module's own copy must match what was just loaded.
  EXPECT_EQ(std::memcmp(settings_file(), &back, sizeof back), 0);
  EXPECT_FALSE(std::ifstream(path + ".new").good()) << "the temporary file is gone";
}

TEST_F(SettingsFile, DefaultsAreWrittenWhenTheFileIsMissing) {
  Settings mine;
  settings_defaults(&mine);
  // A value that is not the default tells two things apart: the record keeps 12, while the file
  // gets music=100.
  mine.music = 12;
  testing::internal::CaptureStderr();
  settings_load_file(&mine);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(mine.music, 12) << "the record is left as it was";
  std::string text = read();
  // rfind with position 0 can only match at the start, so this is a prefix check.
  EXPECT_EQ(text.rfind("; Zorvek port settings. Written with the defaults when missing: delete this\n", 0), 0u);
  // Each text is searched with a line end on both sides, so only a whole line matches. Some keys
  // appear several times because the keyboard, pad and second pad sections share button names: up
  // is Up, dpup and lefty-.
  for (const char* line : {"race_refreshes=2", "window_scale=3", "picture_filter=sharp", "renderer=auto",
                           "speed_units=game", "rom=", "music=100", "; the window is 256x224 times this (1 to 8)",
                           "; the music's and the sound effects' volume, 0 to 100 (%); effects include the engine",
                           "up=Up", "a=X", "b=Z", "select=Right Shift", "start=Return", "b=a", "a=b", "x=y", "y=x",
                           "up=dpup", "select=back", "up=lefty-", "right=leftx+", "l=none", "[pad4_alt]",
                           "controller4=auto"})
    EXPECT_NE(text.find("\n" + std::string(line) + "\n"), std::string::npos) << line;

  Settings back, defaults;
  EXPECT_EQ(load(&back), "");
  settings_defaults(&defaults);
  // The written file must read back as exactly the defaults, so creating it changes nothing at the
  // next start.
  EXPECT_EQ(std::memcmp(&back, &defaults, sizeof back), 0);
}

TEST_F(SettingsFile, HandEditedFileKeepsDefaultsForBadLines) {
  // 600 characters are over the line limit; the loader must drop all of it and still count it as
  // one line, or the numbers in the later messages would shift.
  std::string long_line(600, 'x');
  // The file opens with a byte order mark and uses \r\n, and neither may disturb the parsing.
  // Section names, button names and words such as TRUE or KPH match in any case, but setting names
  // do not, so Fullscreen is unknown. "04" reads as 4 and "0" as false, while "yes" is refused.
  write("\xEF\xBB\xBF; hand edited\r\n"
        "stray=1\r\n"                                      // 2
        "[game]\r\n"
        "\trace_refreshes \t=\t 4  \r\n"                   // 4
        "window_scale\t=\t04\r\n"
        "internal_scale=3x\r\n"                           // 6
        "renderer=GPU\r\n"                                // 7
        "speed_units=KPH\r\n"
        "fullscreen = TRUE\r\n"
        "show_menu=0\r\n"
        "crt_curvature=yes\r\n"                           // 11
        "Fullscreen=true\r\n"                             // 12
        "just words\r\n"                                  // 13
        + long_line + "\r\n"                              // 14
        "music=5\r\n"                                     // 15: in [game], so unknown
        "[sound]\r\n"
        "music=101\r\n"                                   // 17
        "effects=40\r\n"
        "[nowhere]\r\n"                                   // 19
        "music=1\r\n"
        "[keys\r\n"                                       // 21
        "a=Q\r\n"
        "[KEYS]\r\n"
        "A=Left Ctrl\r\n"
        "start=NONE\r\n"
        "jump=Space\r\n"                                  // 26
        "x=NoSuchKey\r\n"                                 // 27
        "[pad]\r\n"
        "B=B\r\n"
        "up=LEFTY-\r\n"
        "y=none\r\n"
        "l=bumper\r\n"                                    // 32
        "[players]\r\n"
        "controller1=AUTO\r\n"
        "controller2=0300abcd5e0400008E02000010010000 My Pad\r\n"
        "controller3=0300abcd5e0400008e0200001001000\r\n"  // 36: 31 digits
        "controller4=0300abcd5e0400008e02000010010000x\r\n"  // 37
        "Controller1=none\r\n"                             // 38
        "[game]\r\n"
        "split_smooth=1");                                // last line without an end
  Settings s;
  std::vector<std::string> got = lines_of(load(&s));
  // The whole list is compared, so an extra message fails as well. An unknown or unclosed section
  // is reported once and the lines below it stay silent: music=1 under [nowhere] and a=Q under
  // [keys have no entry.
  std::vector<std::string> want = {
      "zorvek.ini line 2: \"stray\" is outside a [section], ignored",
      "zorvek.ini line 4: bad value for \"race_refreshes\" = \"4\"; the default is kept",
      "zorvek.ini line 6: bad value for \"internal_scale\" = \"3x\"; the default is kept",
      "zorvek.ini line 7: bad value for \"renderer\" = \"GPU\"; the default is kept",
      "zorvek.ini line 11: bad value for \"crt_curvature\" = \"yes\"; the default is kept",
      "zorvek.ini line 12: unknown setting \"Fullscreen\", ignored",
      "zorvek.ini line 13: not \"key = value\", ignored",
      "zorvek.ini line 14: line too long, ignored",
      "zorvek.ini line 15: unknown setting \"music\", ignored",
      "zorvek.ini line 17: bad value for \"music\" = \"101\"; the default is kept",
      "zorvek.ini line 19: unknown section [nowhere], its lines are ignored",
      "zorvek.ini line 21: no ']' after \"[keys\", the lines below it are ignored",
      "zorvek.ini line 26: unknown button \"jump\", ignored",
      "zorvek.ini line 27: unknown key name for \"x\" = \"NoSuchKey\"; the default is kept",
      "zorvek.ini line 32: unknown controller button for \"l\" = \"bumper\"; the default is kept",
      "zorvek.ini line 36: bad value for \"controller3\" = \"0300abcd5e0400008e0200001001000\"; the default is kept",
      "zorvek.ini line 37: bad value for \"controller4\" = \"0300abcd5e0400008e02000010010000x\"; the default is kept",
      "zorvek.ini line 38: unknown setting \"Controller1\", ignored",
  };
  EXPECT_EQ(got, want);

  Settings expected;
  // Starts from the defaults and changes only what the accepted lines set; any other difference
  // means that a refused line got through.
  settings_defaults(&expected);
  expected.window_scale = 4;
  expected.speed_units = 1;  // kph
  expected.fullscreen = true;
  expected.show_menu = false;
  expected.effects = 40;
  expected.keys[4] = 224;  // Left Ctrl
  // Index 10 is start; NONE unbinds it, which is not the same as keeping its default.
  expected.keys[10] = 0;
  expected.split_smooth = true;
  for (int p = 0; p < 4; p++) {
    // Only [pad] is in the file: the other players take player 1's bindings.
    expected.pad[p][5] = 1;    // b on the right face button
    // y=none is a real choice and is copied to all four players like the other bindings.
    expected.pad[p][7] = -1;
    // 258 is lefty-: inputs on a stick count from 256, two for each axis, minus before plus.
    expected.pad[p][0] = 258;   // up on the stick, as the main binding
  }
  // The digits keep the case they were typed in, here the capital E.
  std::snprintf(expected.players[1], sizeof expected.players[1], "0300abcd5e0400008E02000010010000 My Pad");
  EXPECT_EQ(std::memcmp(&s, &expected, sizeof s), 0);
  // The fields from here on were already covered by memcmp; checked singly, they show which one is
  // wrong when it fails.
  EXPECT_EQ(s.race_refreshes, 2);
  EXPECT_EQ(s.renderer, 0);
  EXPECT_EQ(s.keys[4], 224);
  EXPECT_EQ(s.pad[3][5], 1);
  EXPECT_STREQ(s.players[1], expected.players[1]);
}

TEST_F(SettingsFile, AFolderThatCannotBeWrittenFailsSoftlyAndKeepsTheOldFile) {
  Settings s;
  settings_defaults(&s);
  s.music = 33;
  ASSERT_TRUE(settings_save_file(&s));
  // Kept to prove that a failed save leaves the earlier file byte for byte as it was.
  std::string before = read();
  // The temporary file cannot be made: the old file must survive untouched.
  ASSERT_EQ(mkdir((path + ".new").c_str(), 0700), 0);
  s.music = 66;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(settings_save_file(&s));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "zorvek.ini: cannot write the settings (" + path + ")\n");
  EXPECT_EQ(read(), before);

  // Here even the parent folder is missing, and the message must name the new path.
  std::string gone = dir + "/no/such/folder/zorvek.ini";
  settings_use_path(gone.c_str());
  testing::internal::CaptureStderr();
  EXPECT_FALSE(settings_save_file(&s));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "zorvek.ini: cannot write the settings (" + gone + ")\n");
}

// Whatever cartridge path the writer keeps must come back at the next start: the longest
// ones make the longest line of the file.
TEST_F(SettingsFile, TheLongestCartridgePathsComeBack) {
  // With "rom=" in front, these lengths make lines of 511, 512, 514 and 515 characters, on both
  // sides of 512.
  for (size_t length : {507u, 508u, 510u, 511u}) {
    SCOPED_TRACE(length);
    Settings s;
    settings_defaults(&s);
    // One slash, length - 5 letters and four characters of ending add up to `length`.
    std::string rom = "/" + std::string(length - 5, 'p') + ".sfc";
    std::snprintf(s.rom, sizeof s.rom, "%s", rom.c_str());
    // If the long line were cut in two, its tail would be read as a line of its own; an empty
    // message list and this value show that reading stayed in step.
    s.music = 7;   // the line after it
    ASSERT_TRUE(settings_save_file(&s));
    Settings back;
    EXPECT_EQ(load(&back), "");
    EXPECT_EQ(std::string(back.rom), rom);
    EXPECT_EQ(back.music, 7);
  }
  // One character more than any line the writer writes is too long, and the next line
  // is read as usual.
  write("[game]\nrom=" + std::string(512, 'q') + "\nwindow_scale=5\n");
  Settings s;
  // "rom=" and 512 letters make 516 characters, one more than the longest line above. The line is
  // dropped whole, so rom stays empty, not shortened.
  EXPECT_EQ(load(&s), "zorvek.ini line 2: line too long, ignored\n");
  EXPECT_STREQ(s.rom, "");
  EXPECT_EQ(s.window_scale, 5);
}

// The temporary file is always made anew: a symlink left under its name is removed, and
// the file it points at stays as it was.
TEST_F(SettingsFile, ASymlinkUnderTheTemporaryNameIsNeverFollowed) {
  std::string victim = dir + "/victim";
  {
    // The inner block closes the stream, so the text is on disk before the save runs.
    std::ofstream f(victim, std::ios::binary);
    f << "not the settings\n";
  }
  ASSERT_EQ(symlink(victim.c_str(), (path + ".new").c_str()), 0);
  Settings s;
  settings_defaults(&s);
  s.music = 44;
  ASSERT_TRUE(settings_save_file(&s));
  std::ifstream v(victim, std::ios::binary);
  std::stringstream kept;
  kept << v.rdbuf();
  EXPECT_EQ(kept.str(), "not the settings\n");
  struct stat st;
  // lstat looks at the name itself. If the link had been moved into place, stat would follow it
  // and still report a regular file.
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  // Only the owner may read or write the settings.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_NE(read().find("\nmusic=44\n"), std::string::npos);
  // Failing here means that nothing is left under the temporary name, not even a dangling link.
  EXPECT_NE(lstat((path + ".new").c_str(), &st), 0);
}

TEST(SettingsNames, BindingsByName) {
  struct Case {
    const char* text;
    int32_t binding;
    const char* name;
  };
  // Names are read in any case and given back in lower case. Buttons use their SDL numbers, and
  // axis inputs are 256 + 2 * axis, plus 1 for the plus side: righty is axis 3, so righty+ is 263.
  // The triggers have one direction each and follow as 264 and 265.
  const Case cases[] = {
      {"none", -1, "none"},       {"NONE", -1, "none"},       {"a", 0, "a"},
      {"B", 1, "b"},              {"dpleft", 13, "dpleft"},   {"back", 4, "back"},
      {"leftx-", 256, "leftx-"},  {"RightY+", 263, "righty+"}, {"lefttrigger", 264, "lefttrigger"},
      {"righttrigger", 265, "righttrigger"},
  };
  for (const Case& c : cases) {
    // 1234 is no expected result, so a parse that reports success without storing anything fails
    // the next check.
    int32_t b = 1234;
    EXPECT_TRUE(settings_pad_input_parse(c.text, &b)) << c.text;
    EXPECT_EQ(b, c.binding) << c.text;
    EXPECT_STREQ(settings_pad_input_name(c.binding), c.name) << c.text;
  }
  int32_t b = 77;
  // A stick axis needs its sign. A refused name must leave the caller's value alone, which is how
  // a bad line keeps its default.
  EXPECT_FALSE(settings_pad_input_parse("leftx", &b));
  EXPECT_EQ(b, 77);
  // These lie below, between and above the two ranges; 255 and 266 are the values right beside the
  // axis inputs.
  for (int32_t odd : {-5, 25, 255, 266, 100000}) EXPECT_STREQ(settings_pad_input_name(odd), "none") << odd;
}

}  // namespace

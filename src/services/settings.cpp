/*
 * Reads and writes the port's settings as an ini text and keeps two copies of them in memory.
 * Loading passes each line through read_line, which follows the section headers in a Reader and
 * hands key and value to read_setting; there a value either parses and is stored or leaves the
 * field as it was. Saving prints the same keys into a temporary file beside the real one, flushes
 * it and then swaps it in. The tables of names and ranges tie the two directions together, so a
 * word written by one is understood by the other. Callers fill a Settings with settings_defaults
 * before loading over it, since the loader itself sets no defaults.
 */
#include "services/settings.h"

#include <SDL.h>

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>

#include "services/file_replace.h"
#endif

#include "cartridge/rom.h"

const char* const gpu_present_renderer_names[3] = {"auto", "gpu", "classic"};
const char* const present_filter_names[4] = {"sharp", "smooth", "scanlines", "crt"};
const char* const speed_units_names[3] = {"game", "kph", "mph"};

// The position in this table is the index b used for keys, pad and pad_alt, and the default tables
// below follow the same order. Reordering the rows means reordering those tables as well.
const SettingsButton settings_buttons[k_settings_button_count] = {
    {"up", 0x0800}, {"down", 0x0400}, {"left", 0x0200}, {"right", 0x0100}, {"a", 0x0080},     {"b", 0x8000},
    {"x", 0x0040},  {"y", 0x4000},    {"l", 0x0020},    {"r", 0x0010},     {"start", 0x1000}, {"select", 0x2000},
};

// The sticks press at half their travel, the triggers at a third of theirs.
const AxisInput k_axis_inputs[k_axis_input_count] = {
    {"leftx-", 0, -1, 16384},  {"leftx+", 0, +1, 16384},  {"lefty-", 1, -1, 16384},      {"lefty+", 1, +1, 16384},
    {"rightx-", 2, -1, 16384}, {"rightx+", 2, +1, 16384}, {"righty-", 3, -1, 16384},     {"righty+", 3, +1, 16384},
    {"lefttrigger", 4, +1, 10923}, {"righttrigger", 5, +1, 10923},
};

namespace {

const char k_file_name[] = "zorvek.ini";

// Player 1's keys: the arrows, then X, Z, S, A, Q, W, Return and Right Shift.
const int32_t k_default_keys[k_settings_button_count] = {82, 81, 80, 79, 27, 29, 22, 4, 20, 26, 40, 229};
// The d-pad, the right, bottom, top and left face buttons, the shoulders, Start, Back.
const int32_t k_default_pad[k_settings_button_count] = {11, 12, 13, 14, 1, 0, 3, 2, 9, 10, 6, 4};
// The left stick as a second d-pad.
const int32_t k_default_pad_alt[k_settings_button_count] = {258, 259, 256, 257, -1, -1, -1, -1, -1, -1, -1, -1};

std::string s_path_override;

// SDL hands over the base path as an allocated string that must be freed. When it has none, the
// bare file name is used, which resolves against the working directory. The override is the whole
// path, file name included.
std::string settings_path() {
  if (!s_path_override.empty()) return s_path_override;
  char* base = SDL_GetBasePath();
  std::string path = std::string(base ? base : "") + k_file_name;
  SDL_free(base);
  return path;
}

// An index outside the list is written as the first name, so the file never holds a word the
// reader would refuse: a picture_filter of 7 comes out as "sharp".
const char* word_or_first(const char* const* names, int count, int32_t index) {
  return index >= 0 && index < count ? names[index] : names[0];
}

const char* yes_no(bool b) { return b ? "true" : "false"; }

// Scancode 0 stands for no key. It is written as "none", and read_setting turns "none" back into
// 0. A scancode that SDL has no name for is written the same way, because an empty value could not
// be read back.
const char* key_name(int32_t scancode) {
  if (scancode <= 0 || scancode >= SDL_NUM_SCANCODES) return "none";
  const char* name = SDL_GetScancodeName(SDL_Scancode(scancode));
  return name && name[0] ? name : "none";
}

// A text that must stay on its own line of the file.
std::string one_line(const char* text) {
  // Characters are replaced one for one, so the text keeps its length and the reader's line limit
  // still holds for it.
  std::string s(text);
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return s;
}

const char k_template[] =
    "; Zorvek port settings. Written with the defaults when missing: delete this\n"
    "; file to get them back. Command-line options override it. Runs with --frames or\n"
    "; --movie (tests, replays) do not read it. The in-game menu (F10) rewrites it.\n"
    "\n"
    "[game]\n"
    "; true: the split race's halves are redrawn more often (as --split-smooth)\n"
    "split_smooth=%s\n"
    "; screen refreshes per race step, 2 or 3 (as --race-refreshes)\n"
    "race_refreshes=%d\n"
    "; EXPERIMENTAL: true runs the race one refresh a step, 60 pictures a second (as\n"
    "; --race-60; over race_refreshes; the split race as split_smooth)\n"
    "race_60=%s\n"
    "; the window is 256x224 times this (1 to %d)\n"
    "window_scale=%d\n"
    "fullscreen=%s\n"
    "; true: the menu bar above the picture (F10 hides and shows it)\n"
    "show_menu=%s\n"
    "; true: in a race, the menu bar shows the secret bonuses still to win\n"
    "bonus_helper=%s\n"
    "; true: a MOD (not in the original game): the unused secret bonus B (50000) paid\n"
    "; when the last lap's line is crossed with a JUMP or a WARP active\n"
    "bonus_b_mod=%s\n"
    "; how the picture is shown with the menu running: sharp (the original), smooth,\n"
    "; scanlines or crt\n"
    "picture_filter=%s\n"
    "; true: the crt filter's glass bent like a tube (with the GPU renderer)\n"
    "crt_curvature=%s\n"
    "; what draws the window: auto (SDL's GPU renderer if it starts, else classic),\n"
    "; gpu (the same, asked outright) or classic (SDL's default renderer); as\n"
    "; --renderer, at the next start\n"
    "renderer=%s\n"
    "; 1 (the original) to 8: the race's road and the Mode 7 screens (title,\n"
    "; intro, ticker) drawn at that many times the lines (up to the window's own scale)\n"
    "internal_scale=%d\n"
    "; the speed in a race, both players: game (each player's own SPEED choice, the\n"
    "; original), kph or mph\n"
    "speed_units=%s\n"
    "; the cartridge file chosen at the first start (empty: input/ZORVEK.sfc or ZORVEK.sfc)\n"
    "rom=%s\n"
    "\n"
    "[sound]\n"
    "; the music's and the sound effects' volume, 0 to 100 (%%); effects include the engine\n"
    "music=%d\n"
    "effects=%d\n"
    "; true: no sound while the window is not in front\n"
    "mute_unfocused=%s\n"
    "\n"
    "[cheats]\n"
    "; true: the shop offers from the start every part and upgrade a championship\n"
    "; ever opens, at their prices (as --cheat-shop-unlock); your progress is unchanged\n"
    "shop_unlock=%s\n"
    "\n"
    "[keys]\n"
    "; the keyboard key for each SNES button, by SDL's key name\n";

// A binding without a name comes out as "none", so each button gets a line whatever the array
// holds.
void write_bindings(FILE* f, const int32_t* bindings) {
  for (int b = 0; b < k_settings_button_count; b++)
    std::fprintf(f, "%s=%s\n", settings_buttons[b].name, settings_pad_input_name(bindings[b]));
}

void write_settings(FILE* f, const Settings* s) {
  // The arguments must follow the order of the conversions in k_template exactly. The plain 8
  // fills the "(1 to %d)" in the window_scale remark and matches that key's upper limit in
  // k_int_keys; change both together. Because the template is a format string, a literal percent
  // sign in it is written twice.
  std::fprintf(f, k_template, yes_no(s->split_smooth), int(s->race_refreshes), yes_no(s->race_60), 8,
               int(s->window_scale), yes_no(s->fullscreen), yes_no(s->show_menu), yes_no(s->bonus_helper),
               yes_no(s->bonus_b_mod), word_or_first(present_filter_names, 4, s->picture_filter),
               yes_no(s->crt_curvature), word_or_first(gpu_present_renderer_names, 3, s->renderer),
               int(s->internal_scale), word_or_first(speed_units_names, 3, s->speed_units),
               one_line(s->rom).c_str(), int(s->music), int(s->effects), yes_no(s->mute_unfocused),
               yes_no(s->shop_unlock));
  // The template ends with the [keys] header, so these lines have to come straight after it.
  for (int b = 0; b < k_settings_button_count; b++)
    std::fprintf(f, "%s=%s\n", settings_buttons[b].name, key_name(s->keys[b]));
  std::fputs("\n[pad]\n"
             "; player 1's controller button for each SNES button, by SDL's button name. SDL names\n"
             "; the face buttons by their place on an Xbox controller: a = bottom, b = right,\n"
             "; x = left, y = top. The SNES B is the bottom one, so the default is b=a.\n"
             "; Also: a stick direction (leftx-, leftx+, lefty-, lefty+, rightx-, rightx+, righty-,\n"
             "; righty+; - is left or up), lefttrigger, righttrigger, or none.\n",
             f);
  write_bindings(f, s->pad[0]);
  std::fputs("\n[pad_alt]\n"
             "; player 1's second binding for each SNES button, the same names as [pad]: either\n"
             "; one holds the button. The default has the left stick as the d-pad.\n",
             f);
  write_bindings(f, s->pad_alt[0]);
  // Index p is written as player p + 1: p = 1 gives [pad2] and [pad2_alt], and open_section turns
  // the digit 2 back into index 1. Player 1's sections carry no digit.
  for (int p = 1; p < 4; p++) {
    std::fprintf(f, "\n[pad%d]\n; player %d's controller, as [pad]\n", p + 1, p + 1);
    write_bindings(f, s->pad[p]);
    std::fprintf(f, "\n[pad%d_alt]\n; player %d's second binding, as [pad_alt]\n", p + 1, p + 1);
    write_bindings(f, s->pad_alt[p]);
  }
  std::fputs("\n[players]\n"
             "; the controller each player uses: auto (the first connected one no other player\n"
             "; has; the keyboard is always player 1's, players 3 and 4 play on controllers\n"
             "; only), none, or one the in-game menu chose (its SDL GUID, then its name)\n",
             f);
  for (int p = 0; p < 4; p++) {
    // The name is copied and its last byte forced to zero, so a field filled to the brim without a
    // terminator cannot make one_line run past its end.
    char text[sizeof s->players[p]];
    std::memcpy(text, s->players[p], sizeof text);
    text[sizeof text - 1] = '\0';
    std::fprintf(f, "controller%d=%s\n", p + 1, one_line(text).c_str());
  }
}

// The new file replaces the old one only once it is wholly on disk, so a crash or a
// full disk never leaves a half-written settings file behind.
FILE* open_temp(const std::string& temp) {
#ifdef _WIN32
  return fopen_utf8(temp.c_str(), "w");
#else
  int fd = file_replace_create(temp);
  if (fd < 0) return nullptr;
  FILE* f = fdopen(fd, "w");
  // Once fdopen succeeds the FILE owns the descriptor and fclose closes it. When it fails the
  // descriptor is still ours, and so is the empty file just created, so both are cleaned up here.
  if (!f) {
    close(fd);
    unlink(temp.c_str());
  }
  return f;
#endif
}

void remove_temp(const std::string& temp) {
#ifdef _WIN32
  std::remove(temp.c_str());
#else
  unlink(temp.c_str());   // never rmdir: a folder under the name is not ours
#endif
}

bool replace_file(const std::string& from, const std::string& to) {
#ifdef _WIN32
  wchar_t wfrom[1024], wto[1024];
  // The length of -1 converts the terminator too. A path that is not valid UTF-8, or does not fit
  // in 1024 units with its terminator, makes the conversion return 0; the replacement then fails
  // and the old file stays.
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, from.c_str(), -1, wfrom, 1024) <= 0 ||
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, to.c_str(), -1, wto, 1024) <= 0)
    return false;
  // Without MOVEFILE_REPLACE_EXISTING the move would fail whenever a settings file is already
  // there. The write-through flag makes the call wait until the move has reached the disk.
  return MoveFileExW(wfrom, wto, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
  return file_replace_commit(from, to);
#endif
}

// Both steps are needed, in this order: fflush hands the C library's buffer to the system, and
// only then can the commit or fsync push it to the disk, as it knows nothing of that buffer.
bool flush_to_disk(FILE* f) {
  if (std::fflush(f) != 0) return false;
#ifdef _WIN32
  return _commit(_fileno(f)) == 0;
#else
  return fsync(fileno(f)) == 0;
#endif
}

// ---- reading ------------------------------------------------------------------

enum class Section { none, ignored, game, sound, cheats, keys, pad, players };

// A row ties a section and a key to a field of Settings through a pointer to member. A new switch
// needs a row here and a line in k_template with its argument in write_settings; otherwise it is
// read but not written, or the reverse.
struct BoolKey {
  Section section;
  const char* key;
  bool Settings::*field;
};
const BoolKey k_bool_keys[] = {
    {Section::game, "split_smooth", &Settings::split_smooth},
    {Section::game, "race_60", &Settings::race_60},
    {Section::game, "fullscreen", &Settings::fullscreen},
    {Section::game, "show_menu", &Settings::show_menu},
    {Section::game, "bonus_helper", &Settings::bonus_helper},
    {Section::game, "bonus_b_mod", &Settings::bonus_b_mod},
    {Section::game, "crt_curvature", &Settings::crt_curvature},
    {Section::sound, "mute_unfocused", &Settings::mute_unfocused},
    {Section::cheats, "shop_unlock", &Settings::shop_unlock},
};

// Both limits are inclusive. A number outside them is refused rather than pulled to the nearest
// limit: window_scale=9 is reported and the field keeps its value.
struct IntKey {
  Section section;
  const char* key;
  int32_t Settings::*field;
  int32_t min, max;
};
const IntKey k_int_keys[] = {
    {Section::game, "race_refreshes", &Settings::race_refreshes, 2, 3},
    {Section::game, "window_scale", &Settings::window_scale, 1, 8},
    {Section::game, "internal_scale", &Settings::internal_scale, 1, 8},
    {Section::sound, "music", &Settings::music, 0, 100},
    {Section::sound, "effects", &Settings::effects, 0, 100},
};

// The value stored is the word's position in names, so the order of a name list is part of the
// meaning of the field. With any_case set, "KPH" is taken as well as "kph".
struct WordKey {
  Section section;
  const char* key;
  int32_t Settings::*field;
  const char* const* names;
  int count;
  bool any_case;
};
const WordKey k_word_keys[] = {
    {Section::game, "picture_filter", &Settings::picture_filter, present_filter_names, 4, false},
    {Section::game, "renderer", &Settings::renderer, gpu_present_renderer_names, 3, false},
    {Section::game, "speed_units", &Settings::speed_units, speed_units_names, 3, true},
};

// What must be remembered from one line to the next. The player and alt fields mean something only
// while the section is pad.
struct Reader {
  int line = 0;
  Section section = Section::none;
  int player = 0;      // pad sections: 0 to 3
  bool alt = false;    // pad sections: the alternate bindings
  // Set by a section's header, even when no binding follows it; read_file uses them at the end to
  // see which players have no section of their own.
  bool seen_pad[4] = {}, seen_alt[4] = {};
};

// The attribute lets the compiler check the arguments against the format: the format is parameter
// 2 and its values start at 3.
void report(const Reader& r, const char* format, ...) __attribute__((format(printf, 2, 3)));
void report(const Reader& r, const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::fprintf(stderr, "%s line %d: %s", k_file_name, r.line, text);
}

void report_key(const Reader& r, const char* words, const char* key) {
  report(r, "%s \"%s\", ignored\n", words, key);
}
void report_value(const Reader& r, const char* words, const char* key, const char* value) {
  report(r, "%s \"%s\" = \"%s\"; the default is kept\n", words, key, value);
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Works inside the caller's buffer: the result points into it and the tail is cut off with zeros,
// including the line's '\\n' and a '\\r' before it. The cast matters for UTF-8 text, since isspace
// must not be given a negative char.
char* trim(char* s) {
  while (is_blank(*s)) s++;
  size_t n = std::strlen(s);
  while (n > 0 && std::isspace(static_cast<unsigned char>(s[n - 1]))) s[--n] = '\0';
  return s;
}

// On a value it does not know it leaves *out alone, and the callers rely on that to keep what the
// field already held. parse_int does the same.
bool parse_bool(const char* v, bool* out) {
  if (SDL_strcasecmp(v, "true") == 0 || std::strcmp(v, "1") == 0) {
    *out = true;
    return true;
  }
  if (SDL_strcasecmp(v, "false") == 0 || std::strcmp(v, "0") == 0) {
    *out = false;
    return true;
  }
  return false;
}

// The whole value must be a decimal number: "03" is 3, "3x" and "" are nothing.
bool parse_int(const char* v, int32_t min, int32_t max, int32_t* out) {
  const char* p = v;
  if (*p == '-' || *p == '+') p++;
  // A sign with no digits after it is refused here, as is an empty value.
  if (!*p) return false;
  for (const char* q = p; *q; q++)
    if (!std::isdigit(static_cast<unsigned char>(*q))) return false;
  // strtol reports overflow only through errno and never clears it, so an old error would
  // otherwise spoil a good number. The range is tested on the long, before it is narrowed to 32
  // bits. Base 10 is explicit, so "010" is ten and not an octal eight.
  errno = 0;
  long n = std::strtol(v, nullptr, 10);
  if (errno != 0 || n < min || n > max) return false;
  *out = int32_t(n);
  return true;
}

int button_index(const char* name) {
  for (int b = 0; b < k_settings_button_count; b++)
    if (SDL_strcasecmp(name, settings_buttons[b].name) == 0) return b;
  return -1;
}

// Accepts 32 hex digits followed by the end or by a space and the controller's name. A shorter
// text stops the loop at its terminator, which is no hex digit, so nothing past the end is read.
bool is_guid_setting(const char* v) {
  for (int i = 0; i < 32; i++)
    if (!std::isxdigit(static_cast<unsigned char>(v[i]))) return false;
  return v[32] == '\0' || v[32] == ' ';
}

// Expects line to start at the '[' and cuts it at the first ']'; text after that is dropped.
// Section names match in any case, unlike most setting keys. For "[Pad2_alt]" the rest after "pad"
// is "2_alt": the digit gives player '2' - '1' = 1, and the remaining "_alt" selects the second
// bindings.
void open_section(Reader& r, char* line) {
  char* end = std::strchr(line, ']');
  if (!end) {
    report(r, "no ']' after \"[%s\", the lines below it are ignored\n", line + 1);
    // Staying in the previous section would let the lines under a broken header overwrite that
    // section's settings.
    r.section = Section::ignored;
    return;
  }
  *end = '\0';
  const char* name = trim(line + 1);
  struct Named {
    const char* name;
    Section section;
  };
  static const Named k_plain[] = {{"game", Section::game},
                                  {"sound", Section::sound},
                                  {"cheats", Section::cheats},
                                  {"keys", Section::keys},
                                  {"players", Section::players}};
  for (const Named& n : k_plain) {
    if (SDL_strcasecmp(name, n.name) == 0) {
      r.section = n.section;
      return;
    }
  }
  if (SDL_strncasecmp(name, "pad", 3) == 0) {
    const char* rest = name + 3;
    int player = 0;
    // Only 2 to 4 are taken as digits. "[pad1]" keeps its "1" in rest, which is neither empty nor
    // "_alt", so it ends as an unknown section; player 1's is plain "[pad]".
    if (*rest >= '2' && *rest <= '4') player = *rest++ - '1';
    bool alt = false;
    if (SDL_strcasecmp(rest, "_alt") == 0) alt = true;
    else if (*rest != '\0') player = -1;
    if (player >= 0) {
      r.section = Section::pad;
      r.player = player;
      r.alt = alt;
      (alt ? r.seen_alt : r.seen_pad)[player] = true;
      return;
    }
  }
  report(r, "unknown section [%s], its lines are ignored\n", name);
  r.section = Section::ignored;
}

// The keys, pad and players sections are handled whole in the switch and return from it; the
// others fall through to the tables. When a key appears twice, the last valid value stays.
void read_setting(Reader& r, Settings* s, const char* key, const char* value) {
  switch (r.section) {
    case Section::keys: {
      int b = button_index(key);
      if (b < 0) return report_key(r, "unknown button", key);
      if (SDL_strcasecmp(value, "none") == 0) {
        s->keys[b] = 0;
        return;
      }
      SDL_Scancode sc = SDL_GetScancodeFromName(value);
      if (sc == SDL_SCANCODE_UNKNOWN) return report_value(r, "unknown key name for", key, value);
      s->keys[b] = int32_t(sc);
      return;
    }
    case Section::pad: {
      int b = button_index(key);
      if (b < 0) return report_key(r, "unknown button", key);
      // Parsed into a local first, so a bad name leaves the stored binding as it was.
      int32_t binding;
      if (!settings_pad_input_parse(value, &binding))
        return report_value(r, "unknown controller button for", key, value);
      (r.alt ? s->pad_alt : s->pad)[r.player][b] = binding;
      return;
    }
    case Section::players: {
      int p = -1;
      for (int i = 0; i < 4; i++) {
        char name[16];
        std::snprintf(name, sizeof name, "controller%d", i + 1);
        if (std::strcmp(key, name) == 0) p = i;
      }
      if (p < 0) return report_key(r, "unknown setting", key);
      if (SDL_strcasecmp(value, "auto") == 0 || SDL_strcasecmp(value, "none") == 0) {
        // Any case is accepted, but the lower-case word is what gets stored, so other code can
        // compare it exactly.
        std::snprintf(s->players[p], sizeof s->players[p], "%s", SDL_strcasecmp(value, "auto") == 0 ? "auto" : "none");
      } else if (is_guid_setting(value)) {
        std::snprintf(s->players[p], sizeof s->players[p], "%s", value);
      } else {
        report_value(r, "bad value for", key, value);
      }
      return;
    }
    default:
      break;
  }
  for (const BoolKey& k : k_bool_keys) {
    // Section and key must both match: "music" under [game] finds no row in any table and ends at
    // the report below.
    if (k.section != r.section || std::strcmp(key, k.key) != 0) continue;
    if (!parse_bool(value, &(s->*k.field))) report_value(r, "bad value for", key, value);
    return;
  }
  for (const IntKey& k : k_int_keys) {
    if (k.section != r.section || std::strcmp(key, k.key) != 0) continue;
    if (!parse_int(value, k.min, k.max, &(s->*k.field))) report_value(r, "bad value for", key, value);
    return;
  }
  for (const WordKey& k : k_word_keys) {
    if (k.section != r.section || std::strcmp(key, k.key) != 0) continue;
    for (int i = 0; i < k.count; i++) {
      if (k.any_case ? SDL_strcasecmp(value, k.names[i]) == 0 : std::strcmp(value, k.names[i]) == 0) {
        s->*k.field = i;
        return;
      }
    }
    report_value(r, "bad value for", key, value);
    return;
  }
  // The path is taken as it stands, with only the blanks around it gone. An empty value is valid
  // and clears the field.
  if (r.section == Section::game && std::strcmp(key, "rom") == 0) {
    std::snprintf(s->rom, sizeof s->rom, "%s", value);
    return;
  }
  report_key(r, "unknown setting", key);
}

void read_line(Reader& r, Settings* s, char* raw) {
  // Some editors put a UTF-8 byte order mark at the start of a file. Left in place, it would hide
  // the '[' or ';' of the first line.
  if (r.line == 1 && std::strncmp(raw, "\xEF\xBB\xBF", 3) == 0) raw += 3;
  char* line = trim(raw);
  if (!*line || *line == ';' || *line == '#') return;
  if (*line == '[') return open_section(r, line);
  // Quiet on purpose: the header that led here has already been reported once.
  if (r.section == Section::ignored) return;
  // Only the first '=' splits the line, so a path that contains one comes back whole:
  // "rom=a=b.sfc" gives "a=b.sfc".
  char* eq = std::strchr(line, '=');
  if (!eq) return report(r, "not \"key = value\", ignored\n");
  *eq = '\0';
  const char* key = trim(line);
  const char* value = trim(eq + 1);
  if (r.section == Section::none) return report(r, "\"%s\" is outside a [section], ignored\n", key);
  read_setting(r, s, key, value);
}

// The longest line the writer writes is the cartridge path's: whatever path it keeps
// must come back at the next start. Players' controller lines are far shorter.
constexpr size_t k_line_max = sizeof "rom=" - 1 + sizeof(Settings::rom) - 1;
// Counts characters without the line end or terminator: "controller1=" is 12, and a text field
// gives its size less one. Enlarging the players' fields past the rom field stops the build here
// instead of losing lines at the next start.
static_assert(k_line_max >= sizeof "controller1=" - 1 + sizeof(Settings::players[0]) - 1);

// Lines are read in pieces of k_line_max characters; a longer one is skipped whole.
void read_file(FILE* f, Settings* s) {
  Reader r;
  char piece[k_line_max + 1];
  while (std::fgets(piece, sizeof piece, f)) {
    // Counted once for each line, also for one that is skipped, so the numbers in the reports
    // match an editor's.
    r.line++;
    size_t n = std::strlen(piece);
    if (n > 0 && piece[n - 1] == '\n') {
      read_line(r, s, piece);
      continue;
    }
    // No line end in the piece means one of three things: the file ended, the line fills the piece
    // exactly and its end is still unread, or the line is too long. The next character tells them
    // apart.
    int c = std::fgetc(f);
    // A line of exactly k_line_max characters may be followed by "\\r\\n", so the '\\r' alone does
    // not yet make it too long. If something else follows, that character is put back for the
    // skipping loop to read.
    if (c == '\r') {
      int next = std::fgetc(f);
      if (next == '\n' || next == EOF) c = '\n';
      else std::ungetc(next, f);
    }
    if (c == EOF || c == '\n') {
      // The file's last line, or one of exactly k_line_max characters.
      read_line(r, s, piece);
      continue;
    }
    while (c != '\n' && c != EOF) c = std::fgetc(f);
    report(r, "line too long, ignored\n");
  }
  // Has to wait for the end of the file, as [pad] may come after the other sections. The two sets
  // are filled in separately: with only [pad] and [pad3] present, players 2 and 4 take player 1's
  // first bindings and player 3 keeps its own. Buttons that [pad3] leaves out keep what the
  // Settings held before, not player 1's choice.
  for (int p = 1; p < 4; p++) {
    if (!r.seen_pad[p]) std::memcpy(s->pad[p], s->pad[0], sizeof s->pad[p]);
    if (!r.seen_alt[p]) std::memcpy(s->pad_alt[p], s->pad_alt[0], sizeof s->pad_alt[p]);
  }
}

}  // namespace

void settings_defaults(Settings* s) {
  // Zero is the intended default for whatever is not set below: switches off, an empty rom path,
  // and index 0 of the word lists, which is "sharp", "auto" and "game". A new field whose default
  // is not zero needs its own line here.
  std::memset(s, 0, sizeof *s);
  s->race_refreshes = 2;
  s->window_scale = 3;
  s->show_menu = true;
  s->bonus_helper = true;
  s->internal_scale = 1;
  s->music = 100;
  s->effects = 100;
  std::memcpy(s->keys, k_default_keys, sizeof s->keys);
  for (int p = 0; p < 4; p++) {
    std::memcpy(s->pad[p], k_default_pad, sizeof s->pad[p]);
    std::memcpy(s->pad_alt[p], k_default_pad_alt, sizeof s->pad_alt[p]);
    std::snprintf(s->players[p], sizeof s->players[p], "auto");
  }
}

// Fills the object on the first call only; later calls return it with the changes made since.
static Settings* make_default(Settings* s, bool* made) {
  if (!*made) {
    settings_defaults(s);
    *made = true;
  }
  return s;
}

Settings* settings_current() {
  static Settings s;
  static bool made = false;
  return make_default(&s, &made);
}

// A separate object from settings_current's, so changing one does not touch the other.
// settings_load_file stores its result here.
Settings* settings_file() {
  static Settings s;
  static bool made = false;
  return make_default(&s, &made);
}

// Null or an empty text returns to the file in the base path. Both loading and saving ask for the
// path anew, so this counts from the next such call.
void settings_use_path(const char* path) { s_path_override = path ? path : ""; }

// Stick and trigger directions share one number range with the buttons, starting at
// k_binding_axis_first; the offset from there is the row in k_axis_inputs. Any number outside both
// ranges is "none".
const char* settings_pad_input_name(int32_t binding) {
  if (binding >= k_binding_axis_first && binding < k_binding_axis_first + k_axis_input_count)
    return k_axis_inputs[binding - k_binding_axis_first].name;
  if (binding >= 0 && binding < SDL_CONTROLLER_BUTTON_MAX) {
    const char* name = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(binding));
    if (name && name[0]) return name;
  }
  return "none";
}

// The inverse of settings_pad_input_name, in any case. On an unknown name it returns false and
// leaves *binding unset, so the caller must check the result before using it.
bool settings_pad_input_parse(const char* text, int32_t* binding) {
  if (SDL_strcasecmp(text, "none") == 0) {
    *binding = k_binding_none;
    return true;
  }
  for (int i = 0; i < k_axis_input_count; i++) {
    if (SDL_strcasecmp(text, k_axis_inputs[i].name) == 0) {
      *binding = k_binding_axis_first + i;
      return true;
    }
  }
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; b++) {
    const char* name = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(b));
    if (name && name[0] && SDL_strcasecmp(text, name) == 0) {
      *binding = b;
      return true;
    }
  }
  return false;
}

bool settings_save_file(const Settings* s) {
  std::string path = settings_path();
  // Kept in the same folder as the real file, so the final step is a rename within one file system
  // and not a copy.
  std::string temp = path + ".new";
  FILE* f = open_temp(temp);
  bool ok = f != nullptr;
  if (f) {
    write_settings(f, s);
    // The stream's error flag stays set once a write fails, so one check here covers all the
    // prints before it.
    ok = !std::ferror(f) && flush_to_disk(f);
    // The file is closed before the move because Windows does not normally move a file that is
    // still open. A failing close counts as a failed save.
    if (std::fclose(f) != 0) ok = false;
    ok = ok && replace_file(temp, path);
    // The old settings file has not been touched if any step before the replacement failed; only
    // the temporary one goes.
    if (!ok) remove_temp(temp);
  }
  if (!ok) std::fprintf(stderr, "%s: cannot write the settings (%s)\n", k_file_name, path.c_str());
  return ok;
}

// Values from the file are laid over what s already holds, so s must come in filled. If the file
// cannot be opened s stays unchanged, and it is still copied to settings_file.
void settings_load_file(Settings* s) {
  std::string path = settings_path();
  FILE* f = fopen_utf8(path.c_str(), "r");
  if (f) {
    read_file(f, s);
    std::fclose(f);
  } else if (errno == ENOENT) {
    // Only a missing file is written back: one that exists but cannot be read is the
    // player's and stays as it is.
    Settings defaults;
    // Fresh defaults are written and not s, which may already differ from them. The result is not
    // checked: the run goes on without a file, and settings_save_file has reported the failure.
    settings_defaults(&defaults);
    settings_save_file(&defaults);
  }
  *settings_file() = *s;
}

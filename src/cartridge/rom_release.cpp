/*
 * Turns a release's text map into the range table that zorvek_rom searches. rom_release_apply
 * picks a built-in or registered text, rom_map_parse fills g_pieces from it, and install publishes
 * the pieces once the checksum and the header's region byte agree with the image. The USA release,
 * like a refusal, installs no pieces, so addresses pass through unchanged. The last part keeps
 * notes from repeating and turns loaded addresses back into USA keys.
 */
#include "cartridge/rom_release.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "host/state_section.h"

// An installed map points into this array and rom_release_apply parses the next one over it, so no
// address may be translated during that call.
RomPiece g_pieces[k_rom_map_capacity];
// install sets this together with s_current; this one lies in the saved section.
ZV_SAVED_DATA uint32_t g_release = k_release_usa;

// The release whose map is installed, for messages; host state, set with the map.
static uint32_t s_current = k_release_usa;

// The identity map: every USA byte where it is, and the same.
static const RomPiece k_whole_image[1] = {{0, 0x100000, 0, 1}};

// Only the pointers are kept, so a registered map must stay alive until it is unregistered.
static const RomExtraMap* s_extra_maps[8];
static size_t s_extra_map_count;

// ---------------------------------------------------------------------------------------
// Parsing

static bool is_blank(char c) { return c == ' ' || c == '\t'; }

static int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A field of 1 to 8 hexadecimal digits ending at a blank or the line's end.
static bool read_hex_field(const char*& p, const char* end, uint32_t* value) {
  uint32_t v = 0;
  int digits = 0;
  for (; p < end && !is_blank(*p); p++, digits++) {
    int h = hex_value(*p);
    // A ninth digit is refused before the shift, which would push the first out of the 32 bits.
    if (h < 0 || digits == 8) return false;
    v = v << 4 | uint32_t(h);
  }
  *value = v;
  return digits > 0;
}

static void skip_blanks(const char*& p, const char* end) {
  while (p < end && is_blank(*p)) p++;
}

// One range line; returns the error text, or nullptr.
static const char* parse_range(const char* p, const char* end, RomPiece* piece) {
  static const char* const k_not_range = "a map line is not three hex numbers and a kind";
  uint32_t v[3];
  for (int i = 0; i < 3; i++) {
    skip_blanks(p, end);
    if (!read_hex_field(p, end, &v[i])) return k_not_range;
  }
  skip_blanks(p, end);
  const char* kind = p;
  while (p < end && !is_blank(*p)) p++;
  size_t kind_length = size_t(p - kind);
  if (kind_length == 0) return k_not_range;
  auto kind_is = [&](const char* word) {
    return kind_length == std::strlen(word) && std::memcmp(kind, word, kind_length) == 0;
  };
  // Code and anchor ranges both get same = 0, so zorvek_rom_range_same can say yes only inside a
  // data range.
  bool data = kind_is("data");
  if (!data && !kind_is("code") && !kind_is("anchor")) return "a map line's kind is not code, data or anchor";
  skip_blanks(p, end);
  if (p < end) return "a map line has more than four fields";

  uint32_t start = v[0], stop = v[1], at = v[2];
  // The sum is taken in 64 bits so that it cannot wrap. Two bytes placed at 0xFFFFF reach 0x100001
  // and are refused.
  if (!(start < stop) || stop > 0x100000 || at > 0xFFFFF || uint64_t(at) + (stop - start) > 0x100000)
    return "a map range is empty or outside the 1 MB ROM";
  piece->start = start;
  piece->end = stop;
  // Negative when the range moved down: start 0x8000 found at 0x7F00 gives -0x100.
  piece->delta = int32_t(int64_t(at) - int64_t(start));
  piece->same = data ? 1 : 0;
  return nullptr;
}

// zorvek_rom moves the gap after a range, up to the next range or the end of the range's
// 32 KiB bank, with that range; every offset it reaches that way must still be in the image.
static bool translates_past_image(const RomPiece& piece, uint64_t next_start) {
  // Taking end - 1 keeps a range that ends on a bank's edge in its own bank. An end of 0x12345
  // gives 0x18000, and so does an end of 0x18000.
  uint64_t bank_end = ((uint64_t(piece.end) - 1) | 0x7FFF) + 1;
  uint64_t reach = next_start < bank_end ? next_start : bank_end;
  if (reach < piece.end) reach = piece.end;
  // The range itself may fit while its gap does not: with end 0x12345 and delta 0xE9000 the last
  // byte lands at 0xFB344, but the gap's last offset 0x17FFF lands at 0x100FFF.
  return int64_t(reach - 1) + piece.delta >= int64_t(k_rom_size);
}

// Returns the number of ranges, or -1 with the reason in error. Ranges read before a failure stay
// in pieces, so the caller must go by the result. The text needs no ending zero, as each line is
// bounded by length.
int rom_map_parse(const char* text, size_t length, RomPiece* pieces, int capacity, uint32_t* checksum,
                  int* has_checksum, const char** error) {
  static const char k_checksum_prefix[] = "# fnv1a ";
  static const char k_past_image[] = "a map range translates addresses past the end of the 1 MB ROM";
  const size_t prefix_length = sizeof k_checksum_prefix - 1;
  if (checksum) *checksum = 0;
  if (has_checksum) *has_checksum = 0;
  if (error) *error = nullptr;
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return -1;
  };
  // A null text is read as an empty one and fails below for having no ranges.
  if (!text) length = 0;

  int count = 0;
  const char* p = text;
  const char* text_end = text + length;
  while (p < text_end) {
    const char* line_end = static_cast<const char*>(std::memchr(p, '\n', size_t(text_end - p)));
    const char* next = line_end ? line_end + 1 : text_end;
    if (!line_end) line_end = text_end;
    // Drops the carriage return of a CRLF line, which would otherwise count as part of the kind.
    if (line_end > p && line_end[-1] == '\r') line_end--;
    const char* s = p;
    p = next;
    skip_blanks(s, line_end);
    if (s == line_end) continue;

    if (*s == '#') {
      size_t n = size_t(line_end - s);
      // Other comment lines are skipped. The length is tested first so that memcmp stays inside
      // the line.
      if (n <= prefix_length || std::memcmp(s, k_checksum_prefix, prefix_length) != 0) continue;
      const char* q = s + prefix_length;
      skip_blanks(q, line_end);
      uint32_t value = 0;
      int digits = 0;
      // Stops at the first character that is no hex digit; what follows it on the line is ignored.
      for (; q < line_end && hex_value(*q) >= 0; q++, digits++) value = value << 4 | uint32_t(hex_value(*q));
      // More than eight digits is no 32-bit hash: as unreadable as none.
      if (digits == 0 || digits > 8) return fail("the map's checksum line has no number");
      if (checksum) *checksum = value;
      if (has_checksum) *has_checksum = 1;
      continue;
    }

    RomPiece piece;
    if (const char* why = parse_range(s, line_end, &piece)) return fail(why);
    // A range may start exactly where the last one ended. The binary search in zorvek_rom relies
    // on this rising order.
    if (count > 0 && piece.start < pieces[count - 1].end) return fail("the map's ranges are not in order or overlap");
    // How far a range's gap reaches is known only once the next start is read, so each range is
    // checked one line late.
    if (count > 0 && translates_past_image(pieces[count - 1], piece.start)) return fail(k_past_image);
    if (count >= capacity) return fail("the map has more ranges than the program keeps");
    pieces[count++] = piece;
  }
  if (count == 0) return fail("the map has no ranges");
  // No range follows the last one, so the largest start leaves its bank's end as the limit.
  if (translates_past_image(pieces[count - 1], UINT64_MAX)) return fail(k_past_image);
  return count;
}

// ---------------------------------------------------------------------------------------
// Installing

uint32_t rom_fnv1a(const void* data, size_t length) {
  // The multiplication wraps at 32 bits by design, and zero bytes of input give the starting
  // value.
  const uint8_t* p = static_cast<const uint8_t*>(data);
  uint32_t h = 0x811C9DC5u;
  for (size_t i = 0; i < length; i++) {
    h ^= p[i];
    h *= 16777619u;
  }
  return h;
}

void rom_release_register_map(const RomExtraMap* map) {
  if (!map) return;
  for (size_t i = 0; i < s_extra_map_count; i++)
    if (s_extra_maps[i] == map) return;
  if (s_extra_map_count < sizeof s_extra_maps / sizeof s_extra_maps[0]) s_extra_maps[s_extra_map_count++] = map;
}

void rom_release_unregister_map(const RomExtraMap* map) {
  for (size_t i = 0; i < s_extra_map_count; i++) {
    if (s_extra_maps[i] != map) continue;
    // Closing up in order matters, as rom_release_apply takes the first map that matches.
    for (size_t j = i + 1; j < s_extra_map_count; j++) s_extra_maps[j - 1] = s_extra_maps[j];
    s_extra_map_count--;
    return;
  }
}

// Null pieces make zorvek_rom and zorvek_rom_us return every address as it came.
static void install(uint32_t release, const RomPiece* pieces, int count) {
  s_current = release;
  g_release = release;
  g_rom_pieces = pieces;
  g_rom_piece_count = count;
}

static bool refuse(char* detail, size_t detail_size, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Gives false in each case, so a caller can report, uninstall and return in one statement. A null
// or zero-sized detail only loses the message.
static bool refuse(char* detail, size_t detail_size, const char* format, ...) {
  if (detail && detail_size > 0) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(detail, detail_size, format, args);
    va_end(args);
  }
  // Nothing of a refused map stays installed.
  install(k_release_usa, nullptr, 0);
  return false;
}

bool rom_release_apply(const uint8_t* image, uint32_t release, char* detail, size_t detail_size) {
  if (detail && detail_size > 0) detail[0] = 0;
  // The USA release needs no map, so it is accepted before the image is looked at, even a null
  // one.
  if (release == k_release_usa) {
    install(k_release_usa, nullptr, 0);
    return true;
  }
  if (!image) return refuse(detail, detail_size, "no cartridge image was given for the %s map", rom_release_name(release));

  const char* name;
  const char* text;
  size_t size;
  if (release == k_release_japan) {
    name = "map/jp_map.txt";
    text = zorvek_map_jp;
    size = zorvek_map_jp_size;
  } else if (release == k_release_europe) {
    name = "map/eu_map.txt";
    text = zorvek_map_eu;
    size = zorvek_map_eu_size;
  } else {
    return refuse(detail, detail_size, "the program has no map for a release numbered %u", release);
  }
  // Reads the full 1 MiB, so the image must be that long, with any copier header already removed.
  uint32_t image_hash = rom_fnv1a(image, k_rom_size);
  for (size_t i = 0; i < s_extra_map_count; i++) {
    const RomExtraMap* m = s_extra_maps[i];
    // A registered map replaces the built-in one only for the very image it names; a real
    // cartridge of the same release keeps the built-in text.
    if (m->release == release && m->image_fnv1a == image_hash) {
      name = m->name;
      text = m->text;
      size = m->size;
      break;
    }
  }
  // Tested after the search, since a registered map can stand in for a built-in text that is null.
  if (!text)
    return refuse(detail, detail_size, "the map for the %s release (%s) is not included in this build",
                  rom_release_name(release), name);

  uint32_t checksum = 0;
  int has_checksum = 0;
  const char* error = nullptr;
  int count = rom_map_parse(text, size, g_pieces, k_rom_map_capacity, &checksum, &has_checksum, &error);
  if (count < 0) return refuse(detail, detail_size, "the decomp's %s cannot be read: %s", name, error);
  // A map without a checksum line is refused too, as nothing would tie it to this image.
  if (!has_checksum || checksum != image_hash)
    return refuse(detail, detail_size, "the decomp's %s was not made for this ROM (its FNV-1a %08X, the ROM's %08X)",
                  name, checksum, image_hash);
  // The SNES header's region byte at $00:FFD9, which is file offset 0x7FD9. Only Japan and Europe
  // get this far, so one choice between 0 and 2 covers both.
  uint8_t region = image[0x7FD9];
  uint8_t wanted = release == k_release_japan ? 0 : 2;
  if (region != wanted)
    return refuse(detail, detail_size, "the ROM's header region byte $%02X does not say %s", region,
                  rom_release_name(release));
  install(release, g_pieces, count);
  return true;
}

uint32_t rom_release_current() { return s_current; }

// Makes translation run its full search while each address comes out unchanged. The release
// numbers are left as they were.
uint32_t rom_release_identity_for_tests() {
  g_rom_pieces = k_whole_image;
  g_rom_piece_count = 1;
  return s_current;
}

// ---------------------------------------------------------------------------------------
// Notes

static const char* s_seen[64];
static int s_seen_count;

static void note(const char* text, const char* tail) {
  if (!text) return;
  // Texts are compared by address, not content, so callers should pass lasting strings such as
  // literals. The tail plays no part: a text already noted is not printed again as off.
  for (int i = 0; i < s_seen_count; i++)
    if (s_seen[i] == text) return;
  // Past 64 texts the note is printed every time rather than lost.
  if (s_seen_count < 64) s_seen[s_seen_count++] = text;
  std::fprintf(stderr, "release %s: %s%s\n", rom_release_name(s_current), text, tail);
  std::fflush(stderr);
}

void rom_release_note(const char* text) { note(text, ""); }
void rom_release_note_off(const char* text) { note(text, " is off (its ROM source is not the USA's)"); }

// With no map installed the answer is 1 and nothing is printed; with one, a length of 0 counts as
// different.
int rom_release_same_or_off(uint32_t usa_address, uint32_t length, const char* text) {
  int same = zorvek_rom_range_same(usa_address, length);
  if (!same) rom_release_note_off(text);
  return same;
}

// Finds the USA key whose translation is the given loaded address, so tables keyed by USA
// addresses still work. Zero keys are skipped, the first match wins, and an address without a
// match comes back as it is.
uint32_t rom_release_key(uint32_t address, const uint32_t* usa_keys, size_t count) {
  if (!g_rom_pieces || !usa_keys) return address;
  for (size_t i = 0; i < count; i++)
    if (usa_keys[i] != 0 && zorvek_rom(usa_keys[i]) == address) return usa_keys[i];
  return address;
}

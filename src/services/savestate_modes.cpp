// The self-tests: a save and a later load (or a reset) must give back the first run's
// pictures, game memory and sound; a slot file must carry a state to a second run; a
// changed file must be refused while the game goes on.
#include "services/savestate_modes.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cartridge/sha1.h"
#include "host/fatal.h"
#include "services/savestate.h"
#include "services/savestate_file.h"
#include "services/state_heap.h"

namespace {
// Drives the save-state self-tests from two hooks that pass through one mode and one phase. At a
// refresh's state point savestate_modes_request answers whether to save, load or reset; at its end
// savestate_modes_frame_end hashes picture, game memory and sound, and records or compares them or
// checks the slot's file. One of the savestate_set functions must choose the mode first, and
// savestate_modes_saved must pass on the save's result before that refresh ends. Tests that span
// two runs meet through slot 1's file and, for save and load, a file of hashes.
enum Mode { k_mode_none, k_mode_state, k_mode_reset, k_mode_save, k_mode_load, k_mode_build, k_mode_damage, k_mode_twin };
enum Phase { k_waiting, k_recording, k_replaying, k_done };
}  // namespace

static Mode s_mode;
// The compared range is half open: s_first belongs to it, s_second does not. In the reset test
// s_first is 0.
static uint32_t s_first, s_second;   // save (or first) and load (or end) refreshes
static Phase s_phase;
static int s_save_result;
static std::vector<uint64_t> s_expected;   // three hashes a refresh from s_first on
// The end of the range in the first run's hash file, itself not included. Only the load test uses
// it, to compare no further than was recorded.
static uint32_t s_expected_end;
// Counts refreshes, not single hashes: a refresh whose picture and sound both differ adds one.
static unsigned long s_differ;
static unsigned long s_compared;
static uint32_t s_first_diff;
static const char* s_first_kind;
// The volatile pointer keeps the compiler from dropping an allocation whose contents are never
// used.
static void* volatile s_twin_block;   // kept for the whole run

static constexpr size_t k_twin_block = 3150384;
// In refreshes, counted from the attempted load: with a second frame of 300 the verdict falls at
// 360, which gives the game time to show that it goes on.
static constexpr uint32_t k_refused_after = 60;

// Indexed by Mode, so the order must follow the enum. The search in savestate_set_file_test starts
// at "save"; "state" and "reset" have setters of their own.
static const char* s_mode_names[] = {"", "state", "reset", "save", "load", "build", "damage", "twin"};

static void line(const char* format, ...) __attribute__((format(printf, 1, 2)));
static void line(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  // Puts the line out at once, so a result already reported is not lost in the buffer if the run
  // ends abruptly.
  std::fflush(stdout);
}

bool savestate_test_mode() { return s_mode != k_mode_none; }

// Leaves the twin test's block allocated, since later heap addresses depend on it, and
// s_first_diff alone, which is read only after a difference has set it.
void savestate_modes_reset() {
  s_mode = k_mode_none;
  s_phase = k_waiting;
  s_expected.clear();
  s_expected_end = 0;
  s_differ = s_compared = 0;
  s_first_kind = nullptr;
}

static void start_mode(Mode mode, uint32_t first, uint32_t second) {
  savestate_modes_reset();
  s_mode = mode;
  s_first = first;
  s_second = second;
  // Stands for "no save reported yet". saved_to_disk accepts nothing but 0, so a save that never
  // took place fails the test.
  s_save_result = 99;
  // The reset test records from the run's first refresh on.
  s_phase = mode == k_mode_reset ? k_recording : k_waiting;
}

void savestate_set_test(uint32_t save_refresh, uint32_t load_refresh) {
  // Equal frames are refused too, since the range from save to load would then hold no refresh to
  // compare.
  if (save_refresh >= load_refresh) port_fatal("--state-test: the load frame must come after the save frame");
  start_mode(k_mode_state, save_refresh, load_refresh);
}

void savestate_set_reset_test(uint32_t refresh) {
  if (refresh < 2) port_fatal("--reset-test: the reset frame must come after the first refreshes");
  start_mode(k_mode_reset, 0, refresh);
}

void savestate_set_file_test(const char* mode, uint32_t first, uint32_t second) {
  Mode m = k_mode_none;
  // A null or unknown name leaves the mode at none, which the next line turns into a fatal error.
  for (int i = k_mode_save; i <= k_mode_twin; i++)
    if (mode && std::strcmp(mode, s_mode_names[i]) == 0) m = Mode(i);
  if (m == k_mode_none) port_fatal("--state-file-test: the mode is save, load, build, damage or twin");
  // The twin test does all its work at the first frame, so its second number is not checked.
  if (m != k_mode_twin && first >= second) port_fatal("--state-file-test: the second frame must come after the first");
  start_mode(m, first, second);
  if (m == k_mode_twin && !s_twin_block) {
    // Taken before anything else, so that every later block of the ordinary heap lies
    // elsewhere than in the first run: a state that holds such an address shows up.
    void* block = std::malloc(k_twin_block);
    if (!block) port_fatal("--state-file-test: out of memory");
    std::memset(block, 0xA5, 4096);
    s_twin_block = block;
  }
}

void savestate_modes_unavailable() {
  // Does nothing in a normal run; in a test it ends the program with status 1, because there is
  // nothing sound to compare.
  if (s_mode == k_mode_none) return;
  line("state test: FAIL, the saved sections do not hold the game memory\n");
  std::exit(1);
}

// The twin test compares its state with the file the first run left behind, so its own save must
// not replace that file.
bool savestate_modes_memory_only() { return s_mode == k_mode_twin; }

void savestate_modes_saved(int result) { s_save_result = result; }

static std::string hashes_path() { return g_savestate_dir + "state_file_test.hashes"; }

static bool read_expected_hashes() {
  FILE* f = std::fopen(hashes_path().c_str(), "rb");
  if (!f) return false;
  uint8_t head[16];
  bool ok = std::fread(head, 1, sizeof head, f) == sizeof head;
  uint64_t first = 0, end = 0;
  for (int i = 7; i >= 0; i--) {
    first = (first << 8) | head[i];
    end = (end << 8) | head[8 + i];
  }
  // Guards the sizes computed below: the range must start at this run's frame, must not be empty,
  // and must stay below 2^24 refreshes.
  ok = ok && first == s_first && end > first && end - first < (1u << 24);
  if (ok) {
    // Three hashes of 8 bytes for each refresh: a range from 100 to 300 has 200 refreshes, 600
    // hashes and 4800 bytes after the 16-byte head.
    size_t count = size_t(end - first) * 3;
    std::vector<uint8_t> raw(count * 8);
    ok = std::fread(raw.data(), 1, raw.size(), f) == raw.size();
    // The loop below shifts bytes into these values, so they have to start at zero.
    s_expected.assign(count, 0);
    for (size_t i = 0; ok && i < count; i++)
      for (int b = 7; b >= 0; b--) s_expected[i] = (s_expected[i] << 8) | raw[8 * i + size_t(b)];
    s_expected_end = uint32_t(end);
  }
  std::fclose(f);
  return ok;
}

static bool write_hashes() {
  FILE* f = std::fopen(hashes_path().c_str(), "wb");
  if (!f) return false;
  // The layout read_expected_hashes expects: first frame and end frame as 8 little-endian bytes
  // each, then the hashes in the order record stored them.
  std::vector<uint8_t> raw(16 + s_expected.size() * 8);
  for (int i = 0; i < 8; i++) {
    raw[size_t(i)] = uint8_t(uint64_t(s_first) >> (8 * i));
    raw[size_t(8 + i)] = uint8_t(uint64_t(s_second) >> (8 * i));
  }
  for (size_t k = 0; k < s_expected.size(); k++)
    for (int i = 0; i < 8; i++) raw[16 + 8 * k + size_t(i)] = uint8_t(s_expected[k] >> (8 * i));
  bool ok = std::fwrite(raw.data(), 1, raw.size(), f) == raw.size();
  // fclose is called first, so the file is closed whatever fwrite did, and an error in writing out
  // the buffered rest is noticed.
  return std::fclose(f) == 0 && ok;
}

int savestate_modes_request(uint32_t refresh, int* slot) {
  *slot = 0;
  // Answers 0 for nothing, 1 for a save, 2 for a load and 3 for a reset, always for slot 0. The
  // phase changes together with the answer, so each request is made once.
  switch (s_mode) {
    case k_mode_state:
      // The load takes the refresh number back to s_first, so this frame comes round twice; the
      // waiting phase keeps the second pass from saving again.
      if (s_phase == k_waiting && refresh == s_first) {
        s_phase = k_recording;
        return 1;
      }
      if (s_phase == k_recording && refresh == s_second) {
        s_phase = k_replaying;
        return 2;
      }
      return 0;
    case k_mode_reset:
      // start_mode has already set the recording phase for this test, so there is no save step to
      // wait for.
      if (s_phase == k_recording && refresh == s_second) {
        s_phase = k_replaying;
        return 3;
      }
      return 0;
    case k_mode_save:
    case k_mode_build:
    case k_mode_damage:
    case k_mode_twin:
      if (s_phase == k_waiting && refresh == s_first) {
        s_phase = k_recording;
        return 1;
      }
      // The save and twin tests stop at their save; only the two tests with a changed file go on
      // to ask for a load.
      if ((s_mode == k_mode_build || s_mode == k_mode_damage) && s_phase == k_recording && refresh == s_second) {
        // The copy in memory would be loaded in place of the changed file.
        savestate_drop_memory(0);
        s_phase = k_replaying;
        return 2;
      }
      return 0;
    case k_mode_load:
      if (s_phase == k_waiting && refresh == s_first) {
        // Read before the load is asked for: without the first run's hashes there is nothing to
        // compare with, and the test ends here.
        if (!read_expected_hashes()) {
          line("state file test: FAIL, the first run's hashes (%s) are missing or not of frame %lu\n",
               hashes_path().c_str(), (unsigned long)s_first);
          s_phase = k_done;
          return 0;
        }
        // Leaves the file as the source of the state, which is what this test is about.
        savestate_drop_memory(0);
        s_phase = k_replaying;
        return 2;
      }
      return 0;
    case k_mode_none:
      return 0;
  }
  return 0;
}

// ---- hashes ---------------------------------------------------------------------------

static uint64_t fnv1a(uint64_t h, const void* data, size_t size) {
  auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; i++) {
    // FNV-1a mixes the byte in before it multiplies. The running hash is a parameter, so a caller
    // could carry on from an earlier block.
    h ^= p[i];
    h *= 0x100000001B3ull;
  }
  return h;
}
static constexpr uint64_t k_fnv_basis = 0xCBF29CE484222325ull;

struct RefreshHashes {
  uint64_t picture, ram, sound;
};

static RefreshHashes hash_refresh(const uint32_t* picture, size_t pixels, const uint8_t* ram, size_t ram_size,
                                  const uint8_t* sound_message, uint64_t mixer_hash) {
  RefreshHashes h;
  // A null picture or memory counts as zero bytes and hashes to the bare basis, so both runs must
  // lack it to agree. A pixel has 4 bytes.
  h.picture = fnv1a(k_fnv_basis, picture, picture ? pixels * 4 : 0);
  h.ram = fnv1a(k_fnv_basis, ram, ram ? ram_size : 0);
  // Bytes 0-15 hold the sound message, or zeros when there is none, and bytes 16-23 the mixer's
  // hash, lowest byte first.
  uint8_t sound[24] = {};
  if (sound_message) std::memcpy(sound, sound_message, 16);
  for (int i = 0; i < 8; i++) sound[16 + i] = uint8_t(mixer_hash >> (8 * i));
  h.sound = fnv1a(k_fnv_basis, sound, sizeof sound);
  return h;
}

static void record(uint32_t refresh, const RefreshHashes& h) {
  // With s_first at 100, refresh 105 uses entries 15, 16 and 17. The refresh must not lie before
  // s_first, or the unsigned difference would wrap; the callers test the range first.
  size_t at = size_t(refresh - s_first) * 3;
  if (s_expected.size() < at + 3) s_expected.resize(at + 3);
  s_expected[at] = h.picture;
  s_expected[at + 1] = h.ram;
  s_expected[at + 2] = h.sound;
}

static void compare(uint32_t refresh, const RefreshHashes& h) {
  size_t at = size_t(refresh - s_first) * 3;
  s_compared++;
  const char* kind = nullptr;
  // A refresh with no recorded hashes counts as a difference and is reported as "picture".
  // Otherwise the first kind that differs is named and the later ones are not looked at.
  if (s_expected.size() < at + 3) kind = "picture";
  else if (s_expected[at] != h.picture) kind = "picture";
  else if (s_expected[at + 1] != h.ram) kind = "game memory";
  else if (s_expected[at + 2] != h.sound) kind = "sound";
  if (!kind) return;
  // The old count is tested, so frame and kind are kept from the first difference only, while
  // later ones just add to the count.
  if (s_differ++ == 0) {
    s_first_diff = refresh;
    s_first_kind = kind;
  }
}

static void report_replay(const char* prefix, const char* after, uint32_t last) {
  // `last` is the last refresh compared, itself included; the callers pass s_second - 1.
  if (s_differ == 0)
    line("%s: PASS, frames %lu-%lu after the %s are the first run's (%lu pictures, game memory, sound)\n", prefix,
         (unsigned long)s_first, (unsigned long)last, after, s_compared);
  else
    line("%s: FAIL, %lu of %lu frames differ after the %s (first: frame %lu, %s)\n", prefix, s_differ, s_compared,
         after, (unsigned long)s_first_diff, s_first_kind);
}

// ---- the file modes -----------------------------------------------------------------

static bool read_whole(const std::string& path, std::vector<uint8_t>* bytes) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  bytes->clear();
  uint8_t piece[65536];
  size_t n;
  while ((n = std::fread(piece, 1, sizeof piece, f)) > 0) bytes->insert(bytes->end(), piece, piece + n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

static bool write_whole(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// Changes slot 1's file as another build (its program hash, signed again with the key)
// or a damaged copy (one bit of its data) would have it.
static bool change_file(bool another_build) {
  std::string path = savestate_file_path(0, "zvstate");
  std::vector<uint8_t> bytes;
  // The size test ensures that there is a whole header and a whole HMAC to work on, and keeps the
  // subtraction below from wrapping.
  if (!read_whole(path, &bytes) || bytes.size() < k_state_header_bytes + k_state_hmac_bytes) return false;
  size_t body = bytes.size() - k_state_hmac_bytes;
  if (another_build) {
    // Byte 16 is the first of the program hash in the header. The HMAC is then computed again over
    // everything before it, so it matches and cannot be the cause of the refusal.
    bytes[16] ^= 0xFF;
    uint8_t key[k_state_key_bytes];
    if (!savestate_key_get(false, key)) return false;
    Sha1Context c;
    hmac_sha1_init(&c, key, sizeof key);
    sha1_update(&c, bytes.data(), body);
    hmac_sha1_final(&c, key, sizeof key, bytes.data() + body);
  } else {
    // Flips one bit halfway between header and HMAC: in a file of 1268 bytes, body is 1248 and the
    // byte is 748. Header and size stay right, so the listing still finds the file usable and the
    // HMAC must catch the change.
    bytes[k_state_header_bytes + (body - k_state_header_bytes) / 2] ^= 0x01;
  }
  return write_whole(path, bytes);
}

static void twin_compare(uint32_t refresh) {
  const StateSlot* s = savestate_slot(0);
  std::vector<uint8_t> bytes;
  StateHeader h{};
  bool ok = s && s->has && read_whole(savestate_file_path(0, "zvstate"), &bytes) &&
            bytes.size() >= k_state_header_bytes;
  if (ok) {
    savestate_header_decode(bytes.data(), &h);
    // Both states must have the same section sizes and frame before their bytes can be compared.
    // The size test on the last line keeps the loop below inside the file's bytes.
    ok = h.heap_bytes == s->heap_bytes && h.stack_bytes == s->stack_bytes && h.data_size == s->data_size &&
         h.bss_size == s->bss_size && h.refresh == refresh &&
         bytes.size() >= k_state_header_bytes + h.data_size + h.bss_size + h.heap_bytes + h.stack_bytes;
  }
  if (!ok) {
    line("state file test: FAIL, the first run's file is missing or not of this refresh\n");
    return;
  }
  StateLayout l = savestate_layout();
  // `here` is this run's copy and `live` the address the bytes were saved from, which is what gets
  // printed. The blocks must stay in the file's order, since `there` simply moves on by each size.
  struct Block {
    const char* name;
    const uint8_t* here;
    size_t size;
    uintptr_t live;
  } blocks[] = {
      {"saved data", s->data, s->data_size, l.data},
      {"saved bss", s->bss, s->bss_size, l.bss},
      {"state heap", s->heap, s->heap_bytes, uintptr_t(g_heap)},
      {"game stack", s->stack, s->stack_bytes, s->stack_first},
  };
  const uint8_t* there = bytes.data() + k_state_header_bytes;
  unsigned long differ = 0;
  size_t total = 0;
  for (const Block& b : blocks) {
    for (size_t i = 0; i < b.size; i++) {
      if (b.here[i] == there[i]) continue;
      // Prints the first 12 differences and goes on counting the rest for the summary.
      if (differ++ < 12)
        line("state file test: %s +0x%zx (at %p) differs: %02X here, %02X in the first run\n", b.name, i,
             reinterpret_cast<void*>(b.live + i), b.here[i], there[i]);
    }
    there += b.size;
    total += b.size;
  }
  if (differ)
    line("state file test: FAIL, %lu of %zu bytes differ from the first run's state\n", differ, total);
  else
    line("state file test: PASS, the second run's state at frame %lu is the first run's, byte for byte (%zu bytes)\n",
         (unsigned long)refresh, total);
}

// The save at the first refresh must have reached the disk.
static bool saved_to_disk() {
  if (g_savestate_dir.empty()) {
    line("state file test: FAIL, there is no save-state folder (--state-dir)\n");
    return false;
  }
  // Result 1 has a note that says why the file was not written; the other results share a general
  // text.
  if (s_save_result != 0) {
    line("state file test: FAIL, slot 1 was not written to disk (%s)\n",
         s_save_result == 1 ? savestate_last_note() : "save states are off or out of memory");
    return false;
  }
  return true;
}

void savestate_modes_frame_end(uint32_t refresh, const uint32_t* picture, size_t pixels, const uint8_t* ram,
                              size_t ram_size, const uint8_t* sound_message, uint64_t mixer_hash) {
  if (s_mode == k_mode_none || s_phase == k_done || s_phase == k_waiting) return;
  // Computed on demand, since hashing the picture and memory is wasted on refreshes that are
  // neither recorded nor compared.
  auto hashes = [&] { return hash_refresh(picture, pixels, ram, ram_size, sound_message, mixer_hash); };
  bool in_range = refresh >= s_first && refresh < s_second;

  switch (s_mode) {
    case k_mode_state:
    case k_mode_reset: {
      const char* after = s_mode == k_mode_state ? "load" : "reset";
      if (s_phase == k_recording) {
        if (in_range) record(refresh, hashes());
        return;
      }
      // The load (or reset) happened at this refresh's state point, so the refresh
      // number is back at the first one; if it is not, nothing was loaded.
      if (s_compared == 0 && refresh != s_first) {
        if (s_mode == k_mode_state)
          line("state test: FAIL, slot 1 could not be loaded at frame %lu (%s)\n", (unsigned long)refresh,
               savestate_last_note());
        else
          line("state test: FAIL, the game could not be reset at frame %lu\n", (unsigned long)refresh);
        s_phase = k_done;
        return;
      }
      if (in_range) compare(refresh, hashes());
      // With frames 100 and 300, refreshes 100 to 299 are compared, 200 in all, and the report
      // follows at the end of 299.
      if (refresh + 1 >= s_second) {
        report_replay("state test", after, s_second - 1);
        s_phase = k_done;
      }
      return;
    }
    case k_mode_save:
      // The save was requested earlier in this same refresh, so its result is known by now;
      // recording is pointless if the file did not reach the disk.
      if (refresh == s_first && !saved_to_disk()) {
        s_phase = k_done;
        return;
      }
      if (in_range) record(refresh, hashes());
      if (refresh + 1 >= s_second) {
        if (write_hashes())
          line("state file test: PASS, slot 1 saved to disk at frame %lu, frames %lu-%lu recorded\n",
               (unsigned long)s_first, (unsigned long)s_first, (unsigned long)(s_second - 1));
        else
          line("state file test: FAIL, %s could not be written\n", hashes_path().c_str());
        s_phase = k_done;
      }
      return;
    case k_mode_load:
      // The refresh number alone proves nothing here, since this run was at s_first anyway when it
      // asked for the load; the loaded slot must be 0 as well.
      if (s_compared == 0 && (refresh != s_first || savestate_loaded_slot() != 0)) {
        line("state file test: FAIL, slot 1's file could not be loaded at frame %lu (%s)\n", (unsigned long)refresh,
             savestate_last_note());
        s_phase = k_done;
        return;
      }
      if (refresh >= s_first && refresh < s_expected_end) compare(refresh, hashes());
      if (refresh + 1 >= s_second) {
        report_replay("state file test", "file load", s_second - 1);
        s_phase = k_done;
      }
      return;
    case k_mode_build:
    case k_mode_damage:
      // Runs at the end of the refresh that saved, so the file exists, and well before s_second,
      // where the load is tried.
      if (s_phase == k_recording && refresh == s_first) {
        if (!saved_to_disk()) {
          s_phase = k_done;
          return;
        }
        bool another_build = s_mode == k_mode_build;
        if (!change_file(another_build)) {
          line("state file test: FAIL, slot 1's file could not be changed\n");
          s_phase = k_done;
          return;
        }
        line("state file test: slot 1's file changed (%s)\n", another_build ? "another build" : "one bit");
        // Lists the slot again, because the entry still describes the file as it was before the
        // change.
        savestate_file_list(0);
        return;
      }
      if (s_phase == k_replaying && refresh == s_second + k_refused_after) {
        // -1 means that no slot was loaded. Had the load gone through, the game would still reach
        // this frame later, but with a slot number here.
        if (savestate_loaded_slot() == -1)
          line("state file test: PASS, the changed file was refused and the game went on\n");
        else
          line("state file test: FAIL, the changed file was loaded\n");
        s_phase = k_done;
      }
      return;
    case k_mode_twin:
      // Needs the save made in this refresh, whose copy in memory twin_compare sets against the
      // first run's file.
      if (refresh == s_first) {
        twin_compare(refresh);
        s_phase = k_done;
      }
      return;
    case k_mode_none:
      return;
  }
}

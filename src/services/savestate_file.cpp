// Slot files: the build identity, the machine key, writing, listing and reading.
#include <errno.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cartridge/rom.h"
#include "cartridge/sha1.h"
#include "host/coroutine.h"
#include "host/program_image.h"
#include "services/file_replace.h"
#include "services/savestate_file.h"
#include "services/state_heap.h"

// Keeps save-state slots as files in one folder and gives the reason when a file cannot be used.
// Setting the folder works out the identity of the running program and cartridge, then lists the
// ten slots; listing and reading compare a file's header with that identity, so it must be filled
// in first. A write sends the header and four memory sections through one HMAC into a temporary
// file, then commits it under the slot's name. A read repeats the checks in a fresh slot and hands
// it over only when they pass.
StateIdentity g_savestate_identity;
// Indexed by the zero-based slot number, so entry 0 describes slot1.zvstate. savestate_file_list
// rebuilds an entry from the disk, and savestate_file_write calls it on success and on failure
// alike.
StateFileEntry g_files[10];
std::string g_savestate_dir;

// Remembers a failed hash of the program file, so that setting the folder again does not retry it;
// a successful hash is remembered in program_hashed.
static bool s_program_read_failed;

// ---- opening the folder's files -----------------------------------------------------

enum class Opened { ok, missing, unreadable, not_a_file };

// Opens a file of the slot folder for reading. Players share and copy these folders, so
// a slot's or the key's name may stand for anything: a FIFO would block the open (and
// start-up with it) until some writer came, a device would feed endless bytes. The open
// never waits, and only a regular file is read.
static Opened open_regular(const std::string& path, int* fd) {
  *fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  // Only ENOENT counts as missing. The difference matters for the key: a missing key may be made,
  // while one that exists but cannot be opened must be left alone.
  if (*fd < 0) return errno == ENOENT ? Opened::missing : Opened::unreadable;
  struct stat st;
  // fstat looks at the descriptor already open, not at the path again, so the file whose type is
  // checked is the very one that will be read.
  Opened how = fstat(*fd, &st) != 0 ? Opened::unreadable : !S_ISREG(st.st_mode) ? Opened::not_a_file : Opened::ok;
  if (how != Opened::ok) {
    // The caller owns the descriptor only when the result is ok; in the other cases it is closed
    // here and *fd is -1.
    close(*fd);
    *fd = -1;
  }
  return how;
}

// The same as a stream, for the slot files' block reads.
static FILE* open_regular_stream(const std::string& path, Opened* how) {
  int fd;
  *how = open_regular(path, &fd);
  if (*how != Opened::ok) return nullptr;
  FILE* f = fdopen(fd, "rb");
  if (!f) {
    // A failed fdopen does not take over the descriptor, so it is closed here. After a successful
    // one the stream owns it, and the caller's fclose closes both.
    close(fd);
    *how = Opened::unreadable;
  }
  return f;
}

// ---- the header ---------------------------------------------------------------------

static void put32(uint8_t* p, uint32_t v) {
  // Lowest byte first whatever the host's byte order: 0x12345678 is stored as 78 56 34 12.
  for (int i = 0; i < 4; i++) p[i] = uint8_t(v >> (8 * i));
}
static void put64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; i++) p[i] = uint8_t(v >> (8 * i));
}
static uint32_t get32(const uint8_t* p) {
  uint32_t v = 0;
  // Starts at the highest byte, which is stored last, and shifts the others in below it: 78 56 34
  // 12 gives 0x12345678 again.
  for (int i = 3; i >= 0; i--) v = (v << 8) | p[i];
  return v;
}
static uint64_t get64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; i--) v = (v << 8) | p[i];
  return v;
}

// The 64-bit fields from offset 80 to 200, in file order.
#define STATE_HEADER_WORDS(X)                                                                                 \
  X(80, load) X(88, end) X(96, data_addr) X(104, data_size) X(112, bss_addr) X(120, bss_size)                \
  X(128, heap_addr) X(136, heap_capacity) X(144, heap_bytes) X(152, stack_addr) X(160, stack_size)            \
  X(168, stack_first) X(176, stack_bytes) X(184, rom) X(192, fixed_addr) X(200, fixed_used)

void savestate_header_encode(const StateHeader& h, uint8_t out[k_state_header_bytes]) {
  // The fields leave gaps at bytes 76-79 and 212-215. Clearing the whole buffer first gives them a
  // fixed value, which matters because the HMAC covers all 248 bytes.
  std::memset(out, 0, k_state_header_bytes);
  std::memcpy(out + 0, h.magic, 8);
  put32(out + 8, h.version);
  put32(out + 12, h.header_size);
  std::memcpy(out + 16, h.program_sha1, 20);
  std::memcpy(out + 36, h.cartridge_sha1, 20);
  std::memcpy(out + 56, h.fixed_sha1, 20);
#define PUT_WORD(offset, field) put64(out + offset, h.field);
  // Expands to one put64 for each listed field, so X(80, load) becomes put64(out + 80, h.load).
  // Encoder and decoder use the same list and so cannot disagree about an offset.
  STATE_HEADER_WORDS(PUT_WORD)
#undef PUT_WORD
  put32(out + 208, h.refresh);
  std::memcpy(out + 216, h.label, 32);
  // The last byte of the label, 216 + 31, is always a terminator, even if the 32 bytes copied from
  // the header had none.
  out[247] = 0;
}

void savestate_header_decode(const uint8_t in[k_state_header_bytes], StateHeader* h) {
  std::memcpy(h->magic, in + 0, 8);
  h->version = get32(in + 8);
  h->header_size = get32(in + 12);
  std::memcpy(h->program_sha1, in + 16, 20);
  std::memcpy(h->cartridge_sha1, in + 36, 20);
  std::memcpy(h->fixed_sha1, in + 56, 20);
#define GET_WORD(offset, field) h->field = get64(in + offset);
  STATE_HEADER_WORDS(GET_WORD)
#undef GET_WORD
  h->refresh = get32(in + 208);
  std::memcpy(h->label, in + 216, 32);
  // The bytes come from a file that may hold anything; with this terminator the label can be used
  // as a C string before the HMAC has been checked.
  h->label[31] = 0;
}

// The header this program writes for a slot.
static StateHeader state_header_for(const StateSlot& s) {
  // Addresses come from the running program, while the section sizes come from the slot, since
  // they must match the number of bytes written after the header.
  StateLayout l = savestate_layout();
  StateHeader h{};
  std::memcpy(h.magic, "ZORVEKST", 8);
  h.version = k_state_version;
  h.header_size = k_state_header_bytes;
  std::memcpy(h.program_sha1, g_savestate_identity.program_sha1, 20);
  std::memcpy(h.cartridge_sha1, g_savestate_identity.cartridge_sha1, 20);
  port_fixed_hash(h.fixed_sha1);
  h.load = g_savestate_identity.load;
  h.end = g_savestate_identity.end;
  h.data_addr = l.data;
  h.data_size = s.data_size;
  h.bss_addr = l.bss;
  h.bss_size = s.bss_size;
  h.heap_addr = uintptr_t(g_heap);
  h.heap_capacity = k_state_heap_size;
  h.heap_bytes = s.heap_bytes;
  h.stack_addr = l.stack;
  h.stack_size = l.stack_size;
  h.stack_first = s.stack_first;
  h.stack_bytes = s.stack_bytes;
  h.rom = uintptr_t(g_rom);
  h.fixed_addr = uintptr_t(g_fixed);
  h.fixed_used = g_fixed_used;
  h.refresh = s.refresh;
  std::snprintf(h.label, sizeof h.label, "%s", s.label);
  return h;
}

// These are the ends of sentences about a file. The listing copies them into an entry's reason and
// the reader into its caller's buffer. The last one serves the missing key and the failed HMAC,
// where a changed file and another computer's key look the same.
static const char k_not_a_state[] = "is not a save state file";
static const char k_other_build[] = "was saved by a different build";
static const char k_other_cartridge[] = "was saved with another cartridge";
static const char k_damaged[] = "is damaged";
static const char k_damaged_or_foreign[] = "is damaged (or was made on another computer)";

// nullptr when the header fits this program, else the reason ("is damaged", ...).
// The full check also compares the fixed blocks.
static const char* state_header_check(const StateHeader& h, bool full) {
  const StateIdentity& id = g_savestate_identity;
  StateLayout l = savestate_layout();
  // The order of the tests picks the message: a foreign file is named as such before its version
  // is looked at, and another build is reported before another cartridge.
  if (std::memcmp(h.magic, "ZORVEKST", 8) != 0 || h.header_size != k_state_header_bytes) return k_not_a_state;
  if (h.version != k_state_version) return k_other_build;
  if (std::memcmp(h.program_sha1, id.program_sha1, 20) != 0) return k_other_build;
  if (std::memcmp(h.cartridge_sha1, id.cartridge_sha1, 20) != 0) return k_other_cartridge;
  if (h.rom != uintptr_t(g_rom)) return k_other_cartridge;
  // The sections are kept as raw memory with addresses in them, so each region must lie at the
  // same address and have the same size as when the state was saved.
  if (h.load != id.load || h.end != id.end || h.data_addr != l.data || h.data_size != l.data_size ||
      h.bss_addr != l.bss || h.bss_size != l.bss_size || h.heap_addr != uintptr_t(g_heap) ||
      h.heap_capacity != k_state_heap_size || h.stack_addr != l.stack || h.stack_size != l.stack_size ||
      h.fixed_addr != uintptr_t(g_fixed))
    return k_other_build;
  // A stack part must end at the stack's top and leave the guard words below it alone.
  if (h.heap_bytes > h.heap_capacity || h.stack_bytes == 0 || h.stack_bytes > k_game_stack_size ||
      h.stack_first != h.stack_addr + h.stack_size - h.stack_bytes || h.stack_first <= h.stack_addr + 4096)
    return k_damaged;
  // The listing skips this comparison, so an entry marked usable can still be refused by
  // savestate_file_read, which asks for the full check.
  if (full) {
    uint8_t fixed[20];
    port_fixed_hash(fixed);
    if (h.fixed_used != g_fixed_used || std::memcmp(h.fixed_sha1, fixed, 20) != 0) return k_other_build;
  }
  return nullptr;
}

static uint64_t state_file_size(const StateHeader& h) {
  // Header and HMAC add 268 bytes: sections of 100, 200, 300 and 400 bytes make a file of 1268.
  // Call it after state_header_check has passed; that bounds the four sizes, so the sum cannot
  // wrap around.
  return k_state_header_bytes + h.data_size + h.bss_size + h.heap_bytes + h.stack_bytes + k_state_hmac_bytes;
}

// ---- identity and folder ------------------------------------------------------------

static bool hash_program_file(uint8_t digest[20]) {
  FILE* f = std::fopen("/proc/self/exe", "rb");
  if (!f) return false;
  // Static to keep 64 KiB off the stack, which also means that two calls must not run at the same
  // time.
  static uint8_t piece[64 * 1024];
  Sha1Context c;
  sha1_init(&c);
  size_t n;
  while ((n = std::fread(piece, 1, sizeof piece, f)) > 0) sha1_update(&c, piece, n);
  // fread returns 0 at the end of the file and on an error alike; ferror tells them apart, so that
  // the hash of a partly read program is never handed out.
  bool ok = !std::ferror(f);
  std::fclose(f);
  if (ok) sha1_final(&c, digest);
  return ok;
}

static void make_folder(const std::string& dir) {
  // Makes the folder's parents first. For "a/b/" the calls are mkdir "a", "a/b" and "a/b/";
  // starting at 1 skips the empty part before a leading slash. Results are ignored because a part
  // usually exists already, and a folder that could not be made shows up when a file is written.
  for (size_t i = 1; i <= dir.size(); i++) {
    if (i < dir.size() && dir[i] != '/') continue;
    std::string part = dir.substr(0, i);
    if (!part.empty() && part != "/") mkdir(part.c_str(), 0755);
  }
}

void savestate_files_use_dir(const char* dir) {
  StateIdentity& id = g_savestate_identity;
  // Everything from an earlier folder is cleared before the first return, so a null or empty name
  // leaves no folder, no note and an empty listing.
  g_savestate_dir.clear();
  id.note[0] = 0;
  std::memset(g_files, 0, sizeof g_files);
  if (!dir || !*dir) return;
  g_savestate_dir = dir;
  char last = g_savestate_dir.back();
  if (last != '/' && last != '\\') g_savestate_dir += '/';

  if (!id.program_hashed && !s_program_read_failed) {
    if (hash_program_file(id.program_sha1)) id.program_hashed = true;
    else s_program_read_failed = true;
  }
  ProgramLoad load{};
  bool loaded = program_image_load(&load);
  id.load = load.load;
  id.end = load.end;
  // The first reason that applies is the one reported. The load address matters because the header
  // check demands the same addresses in the run that reads a file as in the run that wrote it.
  const char* note = nullptr;
  if (!id.program_hashed || !loaded) note = "the program file could not be read";
  else if (load.relocatable) note = "this build lets Windows move the program";
  else if (load.load != load.linked_load) note = "Windows moved the program from its usual address this run";
  else if (!g_rom) note = "no cartridge";
  if (note) {
    std::snprintf(id.note, sizeof id.note, "%s", note);
    std::printf("save states: the slots are not kept on disk (%s)\n", note);
    std::fflush(stdout);
    return;
  }
  // Has to come after the test for a null g_rom above, and before the listing, which compares this
  // hash with the one in each file.
  sha1(g_rom, k_rom_size, id.cartridge_sha1);
  make_folder(g_savestate_dir);
  for (int slot = 0; slot < 10; slot++) savestate_file_list(slot);
}

std::string savestate_file_path(int slot, const char* extension) {
  char name[64];
  // File names count from one: slot 0 with "zvstate" gives slot1.zvstate, and with "tmp" the
  // temporary file slot1.tmp.
  std::snprintf(name, sizeof name, "slot%d.%s", slot + 1, extension);
  return g_savestate_dir + name;
}

void savestate_file_list(int slot) {
  StateFileEntry& e = g_files[slot];
  e = StateFileEntry{};
  std::string path = savestate_file_path(slot, "zvstate");
  Opened how;
  FILE* f = open_regular_stream(path, &how);
  if (!f) {
    // A missing file leaves the entry empty. Anything else under the name is listed as existing
    // but not usable, with a reason to show.
    if (how != Opened::missing) {
      e.exists = true;
      std::snprintf(e.reason, sizeof e.reason, "%s", how == Opened::not_a_file ? k_damaged : "cannot be read");
    }
    return;
  }
  e.exists = true;
  uint8_t raw[k_state_header_bytes];
  size_t got = std::fread(raw, 1, sizeof raw, f);
  struct stat st;
  bool sized = fstat(fileno(f), &st) == 0;
  std::fclose(f);
  const char* reason = nullptr;
  StateHeader h;
  if (got != sizeof raw) {
    reason = k_damaged;
  } else {
    savestate_header_decode(raw, &h);
    // This reads 248 bytes and checks no HMAC, so changed bytes inside a section go unnoticed here
    // and are found when the slot is read.
    reason = state_header_check(h, false);
    // A file cut short or grown is damaged whatever its header says; the listing can
    // tell without reading it all.
    if (!reason && (!sized || uint64_t(st.st_size) != state_file_size(h))) reason = k_damaged;
  }
  if (reason) {
    std::snprintf(e.reason, sizeof e.reason, "%s", reason);
    return;
  }
  e.usable = true;
  std::snprintf(e.label, sizeof e.label, "%s", h.label);
  e.refresh = h.refresh;
}

// ---- the machine key ----------------------------------------------------------------

enum class KeyRead { ok, missing, unreadable, damaged };

// Anything but a regular file under the key's name is a key that cannot be read.
static KeyRead read_key(const std::string& path, uint8_t key[k_state_key_bytes]) {
  int fd;
  switch (open_regular(path, &fd)) {
    case Opened::ok: break;
    case Opened::missing: return KeyRead::missing;
    default: return KeyRead::unreadable;
  }
  // One byte larger than a key, so that a file that is too long can be told from a right one: 33
  // bytes fill the buffer and count as damaged, while 32 are followed by a read that returns 0.
  uint8_t buf[k_state_key_bytes + 1];
  size_t have = 0;
  bool failed = false;
  for (;;) {
    ssize_t n = read(fd, buf + have, sizeof buf - have);
    if (n < 0 && errno == EINTR) continue;
    failed = n < 0;
    if (n <= 0) break;
    have += size_t(n);
    if (have == sizeof buf) break;
  }
  close(fd);
  if (failed) return KeyRead::unreadable;
  // The caller's key is written only after the length has proved right; on the other results it
  // keeps its old contents.
  if (have != k_state_key_bytes) return KeyRead::damaged;
  std::memcpy(key, buf, k_state_key_bytes);
  return KeyRead::ok;
}

static bool make_key(const std::string& path, uint8_t key[k_state_key_bytes]) {
  uint32_t words[k_state_key_bytes / 4];
  size_t have = 0;
  auto* bytes = reinterpret_cast<uint8_t*>(words);
  while (have < sizeof words) {
    // getrandom may deliver fewer bytes than asked for or be interrupted by a signal, so the loop
    // goes on until the buffer is full.
    ssize_t n = getrandom(bytes + have, sizeof words - have, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    have += size_t(n);
  }
  for (size_t i = 0; i < k_state_key_bytes / 4; i++) put32(key + 4 * i, words[i]);
  // Only the owner may read it: whoever holds the key can sign slot files this
  // program trusts.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  // O_EXCL makes the open fail when the file already exists, so a key made by another run in the
  // meantime is never overwritten; savestate_key_get then reads that one.
  if (fd < 0) return false;
  size_t done = 0;
  while (done < k_state_key_bytes) {
    ssize_t n = write(fd, key + done, k_state_key_bytes - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
  bool ok = done == k_state_key_bytes && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  // A partly written key must not stay behind: its wrong length would count as damaged, and a
  // damaged key is never replaced.
  if (!ok) unlink(path.c_str());
  return ok;
}

static const char k_folder_unwritable[] = "its folder cannot be written";
static const char k_key_damaged[] = "the key file in its folder is damaged";

bool savestate_key_get(bool make, uint8_t key[k_state_key_bytes], const char** note) {
  // With no folder set this value stays, and the call fails with the note about the folder.
  KeyRead got = KeyRead::unreadable;
  if (!g_savestate_dir.empty()) {
    std::string path = g_savestate_dir + "key";
    got = read_key(path, key);
    // Only a missing key is made. A key of the wrong length may be what is left of the
    // one that signed this computer's slot files; replacing it would lose them for good,
    // so the player is told instead.
    if (got == KeyRead::missing && make) {
      if (make_key(path, key)) return true;
      // Another run may have made it in the meantime.
      got = read_key(path, key);
    }
  }
  if (got == KeyRead::ok) return true;
  if (note) *note = got == KeyRead::damaged ? k_key_damaged : k_folder_unwritable;
  return false;
}

// ---- writing and reading ------------------------------------------------------------

static bool write_all(int fd, const void* data, size_t size) {
  auto* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    // write may take only part of the data, so pointer and size move on by what it took; an
    // interrupted call is repeated.
    ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= size_t(n);
  }
  return true;
}

static bool write_block(int fd, Sha1Context* c, const void* data, size_t size) {
  // What goes through here is both hashed and written, in the same order in which
  // savestate_file_read hashes it. The HMAC itself goes through write_all, since it cannot cover
  // itself.
  sha1_update(c, data, size);
  return write_all(fd, data, size);
}

bool savestate_file_write(int slot, const StateSlot& s, const char** note) {
  std::string path = savestate_file_path(slot, "zvstate");
  uint8_t key[k_state_key_bytes];
  // An older file would no longer be the slot's state; unlink, never rmdir: a folder
  // under the slot's name is not ours to remove.
  if (!savestate_key_get(true, key, note)) {
    unlink(path.c_str());
    savestate_file_list(slot);
    return false;
  }
  uint8_t raw[k_state_header_bytes];
  savestate_header_encode(state_header_for(s), raw);
  std::string temp = savestate_file_path(slot, "tmp");
  // The new bytes go to a temporary name in the same folder, and the slot's name gets them only at
  // the commit, when they are complete and synced.
  int fd = file_replace_create(temp);
  bool ok = fd >= 0;
  if (ok) {
    Sha1Context c;
    hmac_sha1_init(&c, key, sizeof key);
    ok = write_block(fd, &c, raw, sizeof raw) && write_block(fd, &c, s.data, s.data_size) &&
         write_block(fd, &c, s.bss, s.bss_size) && write_block(fd, &c, s.heap, s.heap_bytes) &&
         write_block(fd, &c, s.stack, s.stack_bytes);
    uint8_t mac[k_state_hmac_bytes];
    hmac_sha1_final(&c, key, sizeof key, mac);
    ok = ok && write_all(fd, mac, sizeof mac) && fsync(fd) == 0;
    // close comes first in the expression so that it also runs after a failure; its own error
    // counts as a failed write.
    ok = close(fd) == 0 && ok;
    ok = ok && file_replace_commit(temp, path);
    if (!ok) unlink(temp.c_str());
  }
  if (!ok) {
    unlink(path.c_str());
    *note = "its file could not be written";
  }
  // Reads the header back from the disk, so the listing shows what is really there after a success
  // or a failure.
  savestate_file_list(slot);
  return ok;
}

static bool read_block(FILE* f, Sha1Context* c, void* data, size_t size) {
  if (std::fread(data, 1, size, f) != size) return false;
  sha1_update(c, data, size);
  return true;
}

static bool same_mac(const uint8_t* a, const uint8_t* b) {
  uint8_t diff = 0;
  // Collects the differences of all 20 bytes instead of stopping at the first, so the time taken
  // does not tell how many bytes matched.
  for (size_t i = 0; i < k_state_hmac_bytes; i++) diff |= uint8_t(a[i] ^ b[i]);
  return diff == 0;
}

bool savestate_file_read(int slot, StateSlot* into, char* reason, size_t reason_size) {
  // The common way out on failure: gives the reason, closes the stream if it is still open and
  // frees the half-filled slot. The caller's slot is not touched.
  auto fail = [&](const char* why, FILE* f, StateSlot* partial) {
    std::snprintf(reason, reason_size, "%s", why);
    if (f) std::fclose(f);
    if (partial) savestate_slot_release(partial);
    return false;
  };
  std::string path = savestate_file_path(slot, "zvstate");
  Opened how;
  FILE* f = open_regular_stream(path, &how);
  if (!f) return fail(how == Opened::not_a_file ? k_damaged : "cannot be read", nullptr, nullptr);
  uint8_t raw[k_state_header_bytes];
  if (std::fread(raw, 1, sizeof raw, f) != sizeof raw) return fail(k_damaged, f, nullptr);
  StateHeader h;
  savestate_header_decode(raw, &h);
  // Must come before the buffers are reserved: the sizes in the header are only numbers from a
  // file until this check has bounded them.
  if (const char* why = state_header_check(h, true)) return fail(why, f, nullptr);

  StateSlot read{};
  if (!savestate_slot_reserve(&read, h.data_size, h.bss_size, h.heap_bytes, h.stack_bytes))
    return fail("cannot be read (out of memory)", f, &read);
  uint8_t key[k_state_key_bytes];
  if (!savestate_key_get(false, key)) return fail(k_damaged_or_foreign, f, &read);
  Sha1Context c;
  hmac_sha1_init(&c, key, sizeof key);
  sha1_update(&c, raw, sizeof raw);
  uint8_t mac[k_state_hmac_bytes], expected[k_state_hmac_bytes];
  // The reads follow the order of the file. The final fgetc must hit the end, so a single extra
  // byte after the HMAC is refused too.
  bool ok = read_block(f, &c, read.data, h.data_size) && read_block(f, &c, read.bss, h.bss_size) &&
            read_block(f, &c, read.heap, h.heap_bytes) && read_block(f, &c, read.stack, h.stack_bytes) &&
            std::fread(mac, 1, sizeof mac, f) == sizeof mac && std::fgetc(f) == EOF;
  hmac_sha1_final(&c, key, sizeof key, expected);
  // When a read failed, mac may never have been filled in; testing ok first keeps it from being
  // compared.
  if (!ok || !same_mac(mac, expected)) return fail(k_damaged_or_foreign, f, &read);
  std::fclose(f);

  // The game task's record inside the read section must say where the saved stack
  // part begins.
  StateLayout l = savestate_layout();
  size_t at = l.ctx - l.bss;
  // The record is copied out of the saved bss bytes, so it has to lie wholly inside them.
  if (at + sizeof(CoroContext) > h.bss_size) return fail(k_other_build, nullptr, &read);
  CoroContext ctx;
  std::memcpy(&ctx, read.bss + at, sizeof ctx);
  // Word 5 is rounded down to a multiple of 16 before the comparison: 0x7F0018 becomes 0x7F0010,
  // which must be the header's stack_first.
  if ((ctx.words[5] & ~uint64_t(15)) != h.stack_first) return fail(k_damaged, nullptr, &read);

  read.has = true;
  std::snprintf(read.label, sizeof read.label, "%s", h.label);
  read.refresh = h.refresh;
  read.stack_first = uintptr_t(h.stack_first);
  read.stack_bytes = h.stack_bytes;
  read.data_size = h.data_size;
  read.bss_size = h.bss_size;
  read.heap_bytes = h.heap_bytes;
  // From here nothing can fail. The old buffers are freed and the new ones change owner with the
  // assignment, so `read` must not be released afterwards.
  savestate_slot_release(into);
  *into = read;
  return true;
}

// ---- slot buffers -------------------------------------------------------------------

static bool grow(uint8_t** buffer, size_t* room, size_t size) {
  if (*buffer && *room >= size) return true;
  // A size of 0 still asks for one byte, because realloc with 0 may return null and look like a
  // failure. When realloc fails the old buffer and its room stay valid.
  void* p = std::realloc(*buffer, size ? size : 1);
  if (!p) return false;
  *buffer = static_cast<uint8_t*>(p);
  *room = size;
  return true;
}

bool savestate_slot_reserve(StateSlot* s, size_t data_size, size_t bss_size, size_t heap_bytes, size_t stack_bytes) {
  // Stops at the first buffer that cannot grow. The earlier ones stay grown with their rooms up to
  // date, so the slot can be released or reserved again. The size fields are left for the caller
  // to set.
  return grow(&s->data, &s->data_room, data_size) && grow(&s->bss, &s->bss_room, bss_size) &&
         grow(&s->heap, &s->heap_room, heap_bytes) && grow(&s->stack, &s->stack_room, stack_bytes);
}

void savestate_slot_release(StateSlot* s) {
  // free accepts null, so this also works on an empty slot or one that was only partly reserved;
  // clearing the record afterwards makes a second release harmless.
  std::free(s->data);
  std::free(s->bss);
  std::free(s->heap);
  std::free(s->stack);
  *s = StateSlot{};
}

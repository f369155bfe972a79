/*
 * Runs a small game for five refreshes, saves it to a slot file, and checks that only an intact
 * file from the same build, cartridge and key can be loaded back. Most tests alter a copy of that
 * good file or its surroundings, ask savestate_load_ready for a verdict, and compare
 * savestate_last_note with the expected reason. The memory copy of a slot must be dropped and the
 * folder listed again before such a check, or the altered file would not be what is judged. Hashes
 * of the game's RAM show that a refusal changes nothing. Slots count from 0 in calls and from 1 in
 * file names and messages.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cartridge/sha1.h"
#include "services/savestate_support.h"

namespace {

using namespace savestate_support;

// A game that has run a few refreshes, with slot 1 saved to the folder.
class SaveStateFile : public StateFixture {
 protected:
  // The order matters: the game must have run for there to be a state, and the folder must be set
  // before the save for it to reach the disk. The outcome is kept in result instead of being
  // checked here, so tests that depend on the file assert it first. Output is captured because
  // saving prints a line.
  void SetUp() override {
    StateFixture::SetUp();
    start_run(busy_task);
    run_until(5);
    testing::internal::CaptureStdout();
    savestate_use_dir(dir.c_str());
    result = savestate_save(0, "Race", g_frame_count);
    testing::internal::GetCapturedStdout();
    good = read_file(slot_path());
  }
  std::string slot_path() const { return path("slot1.zvstate"); }

  // Writes a changed copy of the good file, with its signature made again when asked,
  // and lists the slot again.
  void put_file(std::vector<uint8_t> bytes, bool sign) {
    // The last 20 bytes of a file are an HMAC-SHA1 over everything before them, made with the
    // 32-byte key in the folder. Signing again lets a changed file pass that check, so that a
    // later one has to catch it. This needs at least 20 bytes, and the cases that change the
    // file's length pass false.
    if (sign) {
      std::vector<uint8_t> key = read_file(path("key"));
      ASSERT_EQ(key.size(), 32u);
      size_t body = bytes.size() - 20;
      Sha1Context c;
      hmac_sha1_init(&c, key.data(), key.size());
      sha1_update(&c, bytes.data(), body);
      hmac_sha1_final(&c, key.data(), key.size(), bytes.data() + body);
    }
    write_file(slot_path(), bytes);
    // With the memory copy gone, the slot can be answered only from the file just written.
    savestate_drop_memory(0);
    savestate_file_list(0);
  }

  // Neither 0, a complete save, nor 1, a save held only in memory, so a save that never ran cannot
  // pass for either.
  int result = 99;
  std::vector<uint8_t> good;
};

// The first 8 of the digest's 20 bytes are enough to tell two states of the RAM apart. The value
// depends on the machine's byte order, so it is compared only within one run.
uint64_t ram_hash() {
  uint8_t d[20];
  sha1(g_ram, k_ram_size, d);
  uint64_t h;
  std::memcpy(&h, d, 8);
  return h;
}

TEST_F(SaveStateFile, SavedFileLoadsBackTheWholeState) {
  ASSERT_EQ(result, 0);
  StateLayout l = savestate_layout();
  const StateSlot* s = savestate_slot(0);
  ASSERT_TRUE(s && s->has);
  // The parts lie in this order: a header of 248 bytes, data, bss, the used heap, the used stack
  // and the 20-byte signature. The offsets in the comparisons below are sums of the same sizes.
  EXPECT_EQ(good.size(), 248 + l.data_size + l.bss_size + s->heap_bytes + s->stack_bytes + 20);
  StateHeader h;
  savestate_header_decode(good.data(), &h);
  // The eight characters fill the compared length exactly, so they are read by count and not as a
  // terminated string.
  EXPECT_EQ(std::string(h.magic, 8), "ZORVEKST");
  EXPECT_EQ(h.version, 1u);
  EXPECT_EQ(h.header_size, 248u);
  EXPECT_STREQ(h.label, "Race");
  EXPECT_EQ(h.refresh, 5u);
  EXPECT_EQ(h.heap_capacity, 8u << 20);
  EXPECT_EQ(h.stack_size, 1u << 20);
  // The stack grows downwards, so its used part always ends at the top. The saved piece therefore
  // starts wherever its length puts it below that end.
  EXPECT_EQ(h.stack_first + h.stack_bytes, h.stack_addr + h.stack_size);
  EXPECT_EQ(h.rom, uint64_t(uintptr_t(g_rom)));
  EXPECT_EQ(0, std::memcmp(good.data() + 248, s->data, l.data_size));
  EXPECT_EQ(0, std::memcmp(good.data() + 248 + l.data_size + l.bss_size + s->heap_bytes, s->stack, s->stack_bytes));

  struct stat st;
  ASSERT_EQ(stat(path("key").c_str(), &st), 0);
  // Only the owner may read or write the key, since whoever holds it can sign state files.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);
  // The state is first written under this temporary name, which must not be left behind after a
  // successful save.
  EXPECT_FALSE(std::filesystem::exists(path("slot1.tmp")));

  uint64_t saved_ram = ram_hash();
  size_t saved_top = g_heap_top;
  std::vector<uint8_t> saved_heap(g_heap, g_heap + g_heap_top);
  run_until(40);
  // If the RAM had not changed by refresh 40, finding the old hash after the load would prove
  // nothing.
  ASSERT_NE(ram_hash(), saved_ram);

  // A fresh start of the program knows the slot only from its file.
  savestate_drop_memory(0);
  savestate_use_dir(dir.c_str());
  EXPECT_TRUE(savestate_have(0));
  char text[64];
  savestate_describe(0, text, sizeof text);
  EXPECT_STREQ(text, "Race, 0:00:00");
  // The check comes first and gives its verdict without touching the game; savestate_load then
  // puts the state back.
  ASSERT_TRUE(savestate_load_ready(0)) << savestate_last_note();
  savestate_load(0);
  EXPECT_EQ(ram_hash(), saved_ram);
  EXPECT_EQ(g_heap_top, saved_top);
  EXPECT_EQ(0, std::memcmp(g_heap, saved_heap.data(), saved_top));
  EXPECT_EQ(g_frame_count, 5u);   // the refresh number comes back with the state
  EXPECT_EQ(savestate_loaded_slot(), 0);
  run_until(12);   // and the game goes on from there
  // The word reads 12: 5 refreshes from before the save and 7 run after the load. The task has
  // continued from its saved stack instead of starting over.
  EXPECT_EQ(ram_rd16(0x0142), 12u);
}

// One row changes one field, or a pair that must agree, in the decoded header. The function
// pointer can take these lambdas because they capture nothing.
struct HeaderCase {
  const char* name;
  void (*change)(StateHeader&);
  const char* reason;
  bool listed;   // the listing already tells; else only the full check at loading
};

// The altered files are signed again, so it is the header rules that refuse them and not the
// signature. Values tied to this program, such as addresses, sizes and hashes, give the "different
// build" reason, while impossible amounts give "is damaged".
const HeaderCase k_header_cases[] = {
    {"magic", [](StateHeader& h) { h.magic[7] = 'X'; }, "is not a save state file", true},
    {"header size", [](StateHeader& h) { h.header_size = 256; }, "is not a save state file", true},
    {"version", [](StateHeader& h) { h.version = 2; }, "was saved by a different build", true},
    {"program hash", [](StateHeader& h) { h.program_sha1[19] ^= 1; }, "was saved by a different build", true},
    {"cartridge hash", [](StateHeader& h) { h.cartridge_sha1[0] ^= 1; }, "was saved with another cartridge", true},
    {"cartridge address", [](StateHeader& h) { h.rom += 0x1000; }, "was saved with another cartridge", true},
    {"load address", [](StateHeader& h) { h.load += 0x1000; }, "was saved by a different build", true},
    {"end address", [](StateHeader& h) { h.end += 0x1000; }, "was saved by a different build", true},
    {"data address", [](StateHeader& h) { h.data_addr += 16; }, "was saved by a different build", true},
    {"data size", [](StateHeader& h) { h.data_size += 16; }, "was saved by a different build", true},
    {"bss address", [](StateHeader& h) { h.bss_addr += 16; }, "was saved by a different build", true},
    {"bss size", [](StateHeader& h) { h.bss_size -= 16; }, "was saved by a different build", true},
    {"heap address", [](StateHeader& h) { h.heap_addr += 16; }, "was saved by a different build", true},
    {"heap capacity", [](StateHeader& h) { h.heap_capacity *= 2; }, "was saved by a different build", true},
    {"stack address", [](StateHeader& h) { h.stack_addr += 16; }, "was saved by a different build", true},
    {"stack size", [](StateHeader& h) { h.stack_size /= 2; }, "was saved by a different build", true},
    {"fixed blocks address", [](StateHeader& h) { h.fixed_addr += 16; }, "was saved by a different build", true},
    {"heap bytes above the capacity", [](StateHeader& h) { h.heap_bytes = h.heap_capacity + 16; }, "is damaged", true},
    {"no stack bytes", [](StateHeader& h) { h.stack_bytes = 0; }, "is damaged", true},
    {"stack bytes above 1 MiB", [](StateHeader& h) { h.stack_bytes = (1 << 20) + 16; }, "is damaged", true},
    {"stack part not at the top", [](StateHeader& h) { h.stack_first += 16; }, "is damaged", true},
    {"stack part into the guard's page",
     [](StateHeader& h) {
       // Length and start move together, so the part still ends at the top and stays below 1 MiB:
       // 1044480 bytes starting 4096 above the bottom. Only the rule about the guard's page is
       // left to refuse it.
       h.stack_bytes = h.stack_size - 4096;
       h.stack_first = h.stack_addr + 4096;
     },
     "is damaged", true},
    {"fixed blocks used size", [](StateHeader& h) { h.fixed_used += 16; }, "was saved by a different build", false},
    {"fixed blocks hash", [](StateHeader& h) { h.fixed_sha1[5] ^= 1; }, "was saved by a different build", false},
};

TEST_F(SaveStateFile, HeaderChecksGiveTheirReasonsAndLeaveTheGameAlone) {
  ASSERT_EQ(result, 0);
  uint64_t before = ram_hash();
  for (const HeaderCase& c : k_header_cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = good;
    StateHeader h;
    savestate_header_decode(bytes.data(), &h);
    c.change(h);
    // Only the first 248 bytes are written over, so the saved memory behind the header stays as it
    // was.
    savestate_header_encode(h, bytes.data());
    put_file(bytes, true);
    // For the two rows about the fixed blocks the listing still calls the file usable, and the
    // refusal comes at loading.
    EXPECT_EQ(g_files[0].usable, !c.listed);
    char text[128];
    savestate_describe(0, text, sizeof text);
    if (c.listed) {
      EXPECT_EQ(std::string(text), std::string("file ") + c.reason);
    }
    EXPECT_FALSE(savestate_load_ready(0));
    EXPECT_EQ(std::string(savestate_last_note()), std::string("Slot 1 ") + c.reason);
  }
  EXPECT_EQ(ram_hash(), before);
  // No slot has been loaded at any point, so the value is still -1.
  EXPECT_EQ(savestate_loaded_slot(), -1);
  // The good bytes carry their own valid signature and need no new one. Loading them shows that
  // none of the refusals left the slot unusable.
  put_file(good, false);   // the untouched file still loads
  EXPECT_TRUE(savestate_load_ready(0)) << savestate_last_note();
}

// The folder is passed along with the bytes because two of the cases leave the file alone and
// change or remove the key instead.
struct FileCase {
  const char* name;
  void (*change)(std::vector<uint8_t>&, const std::string& dir);
  const char* reason;
};

// A wrong signature cannot tell a changed file from one signed with another key, so the message
// names both. A wrong length is damage whatever the key, and its message says only that.
const char k_damaged_or_foreign[] = "is damaged (or was made on another computer)";

const FileCase k_file_cases[] = {
    {"one byte short", [](std::vector<uint8_t>& b, const std::string&) { b.pop_back(); }, "is damaged"},
    {"one byte more", [](std::vector<uint8_t>& b, const std::string&) { b.push_back(0); }, "is damaged"},
    {"header only", [](std::vector<uint8_t>& b, const std::string&) { b.resize(100); }, "is damaged"},
    {"one bit in the data", [](std::vector<uint8_t>& b, const std::string&) { b[b.size() / 2] ^= 0x10; },
     k_damaged_or_foreign},
    {"one bit of the label", [](std::vector<uint8_t>& b, const std::string&) { b[216] ^= 0x01; },
     k_damaged_or_foreign},
    {"one bit of the signature", [](std::vector<uint8_t>& b, const std::string&) { b.back() ^= 0x80; },
     k_damaged_or_foreign},
    {"made on another computer",
     [](std::vector<uint8_t>&, const std::string& dir) {
       // The key has the right length but is not the one that signed the file, just as on another
       // computer.
       write_file(dir + "/key", std::vector<uint8_t>(32, 0x5A));
     },
     k_damaged_or_foreign},
    {"no key on this computer",
     [](std::vector<uint8_t>&, const std::string& dir) { std::filesystem::remove(dir + "/key"); },
     k_damaged_or_foreign},
};

TEST_F(SaveStateFile, DamagedOrForeignFilesAreRefused) {
  ASSERT_EQ(result, 0);
  std::vector<uint8_t> key = read_file(path("key"));
  uint64_t before = ram_hash();
  for (const FileCase& c : k_file_cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = good;
    c.change(bytes, dir);
    // The old signature is kept on purpose, since its mismatch is what most of these cases test.
    put_file(bytes, false);
    EXPECT_FALSE(savestate_load_ready(0));
    EXPECT_EQ(std::string(savestate_last_note()), std::string("Slot 1 ") + c.reason);
    EXPECT_FALSE(savestate_slot(0)->has);
    // Some cases replace or remove the key, so it is put back for the next one.
    write_file(path("key"), key);
  }
  EXPECT_EQ(ram_hash(), before);
}

TEST_F(SaveStateFile, TheTaskRecordMustPointAtTheSavedStack) {
  ASSERT_EQ(result, 0);
  StateLayout l = savestate_layout();
  std::vector<uint8_t> bytes = good;
  // The bss follows the data in the file, so the record's place inside the bss is added to both
  // sizes before it. Its sixth 8-byte word starts 40 bytes in.
  size_t word5 = 248 + l.data_size + (l.ctx - l.bss) + 40;
  bytes[word5] ^= 0x40;   // a stack pointer 64 bytes off
  // With a new signature and an untouched header, only a look into the saved memory itself can
  // find the mismatch.
  put_file(bytes, true);
  EXPECT_FALSE(savestate_load_ready(0));
  EXPECT_STREQ(savestate_last_note(), "Slot 1 is damaged");
}

TEST_F(SaveStateFile, SavesThatCannotReachTheDiskStayInMemory) {
  ASSERT_EQ(result, 0);
  // Each row spoils one condition for writing in before and repairs it in after, so the next row
  // meets only its own obstacle.
  struct Case {
    const char* name;
    void (*before)(const std::string& dir);
    void (*after)(const std::string& dir);
    const char* note;
  } cases[] = {
      {"the key cannot be made",
       [](const std::string& d) {
         // A folder under the key's name makes it impossible to create the key file there. It
         // stays empty, so a plain remove clears it away.
         std::filesystem::remove(d + "/key");
         std::filesystem::create_directory(d + "/key");
       },
       [](const std::string& d) { std::filesystem::remove(d + "/key"); }, "its folder cannot be written"},
      // A key of another length is damaged, not missing: it must stay as it is (it may
      // still be the one that signed the other slots).
      {"the key is one byte short",
       [](const std::string& d) { write_file(d + "/key", std::vector<uint8_t>(31, 0x11)); },
       [](const std::string& d) {
         EXPECT_EQ(read_file(d + "/key"), std::vector<uint8_t>(31, 0x11));
         std::filesystem::remove(d + "/key");
       },
       "the key file in its folder is damaged"},
      {"the key is one byte long",
       [](const std::string& d) { write_file(d + "/key", std::vector<uint8_t>(33, 0x22)); },
       [](const std::string& d) {
         EXPECT_EQ(read_file(d + "/key"), std::vector<uint8_t>(33, 0x22));
         std::filesystem::remove(d + "/key");
       },
       "the key file in its folder is damaged"},
      {"the file cannot be written",
       [](const std::string& d) { std::filesystem::create_directory(d + "/slot1.tmp"); },
       [](const std::string& d) { std::filesystem::remove(d + "/slot1.tmp"); }, "its file could not be written"},
      {"the fixed blocks overflowed",
       [](const std::string&) {
         testing::internal::CaptureStderr();
         // One byte more than the whole area cannot fit, so the block comes from the ordinary heap
         // and std::free can release it. The overflow is remembered after that, which is why the
         // row's last step resets it.
         std::free(port_fixed_alloc(k_fixed_size + 1));
         testing::internal::GetCapturedStderr();
       },
       [](const std::string&) { port_fixed_reset_for_tests(); }, "the program's start-up blocks did not fit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(slot_path(), good);   // an older state of the slot
    c.before(dir);
    testing::internal::CaptureStdout();
    // The result 1 means the state was taken but is held only in memory; the note says why.
    EXPECT_EQ(savestate_save(0, "Shop", g_frame_count), 1);
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ(savestate_last_note(), c.note);
    // The older file must go. If it stayed, the next start would offer that earlier state as the
    // slot's latest one.
    EXPECT_FALSE(std::filesystem::exists(slot_path()));
    EXPECT_TRUE(savestate_load_ready(0));   // the memory copy
    c.after(dir);
  }
  EXPECT_FALSE(std::filesystem::exists(path("slot1.tmp")));
}

// Anything but a regular file under a slot's name is a damaged slot, at the listing and
// at a load, and nothing waits on it: a FIFO would block an ordinary open for good.
TEST_F(SaveStateFile, OddEntriesUnderASlotsNameAreDamagedAndNeverWaitedOn) {
  ASSERT_EQ(result, 0);
  struct Case {
    const char* name;
    void (*make)(const std::string& slot);
  } cases[] = {
      {"a FIFO", [](const std::string& slot) { ASSERT_EQ(mkfifo(slot.c_str(), 0600), 0); }},
      {"a folder", [](const std::string& slot) { std::filesystem::create_directory(slot); }},
      {"a device", [](const std::string& slot) { std::filesystem::create_symlink("/dev/zero", slot); }},
  };
  alarm(60);   // a run that blocks fails here instead of holding up the whole suite
  uint64_t before = ram_hash();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Listed at start-up.
    std::filesystem::remove(slot_path());
    c.make(slot_path());
    savestate_drop_memory(0);
    savestate_file_list(0);
    // The entry counts as existing but not usable, so the slot shows as damaged and not as empty.
    EXPECT_TRUE(g_files[0].exists);
    EXPECT_FALSE(g_files[0].usable);
    char text[128];
    savestate_describe(0, text, sizeof text);
    EXPECT_STREQ(text, "file is damaged");
    EXPECT_FALSE(savestate_load_ready(0));
    EXPECT_STREQ(savestate_last_note(), "Slot 1 is damaged");

    // Put there after a good file was listed: the load itself must refuse it.
    std::filesystem::remove(slot_path());
    write_file(slot_path(), good);
    savestate_file_list(0);
    ASSERT_TRUE(g_files[0].usable);
    // The swap happens without a new listing, so g_files still says usable. The earlier listing
    // cannot be relied on at load time, and the entry has to be examined again.
    std::filesystem::remove(slot_path());
    c.make(slot_path());
    EXPECT_FALSE(savestate_load_ready(0));
    EXPECT_STREQ(savestate_last_note(), "Slot 1 is damaged");
    EXPECT_FALSE(savestate_slot(0)->has);
  }
  // Cancels the pending alarm, which would otherwise end the process during a later test.
  alarm(0);
  EXPECT_EQ(ram_hash(), before);
  EXPECT_EQ(savestate_loaded_slot(), -1);
}

TEST_F(SaveStateFile, WithoutACartridgeSlotsStayInMemory) {
  // The cartridge is taken away before the folder is set, because the message about the disk is
  // expected among what these two calls print.
  g_rom = nullptr;
  testing::internal::CaptureStdout();
  savestate_use_dir(path("other").c_str());
  EXPECT_EQ(savestate_save(1, "Title", 3), 1);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("save states: the slots are not kept on disk (no cartridge)\n"), std::string::npos) << out;
  EXPECT_STREQ(savestate_last_note(), "no cartridge");
  EXPECT_FALSE(std::filesystem::exists(path("other/slot2.zvstate")));
}

TEST_F(SaveStateFile, WithoutAFolderNothingIsWritten) {
  savestate_use_dir("");
  // The file from SetUp is removed first, so one found at the end could only come from this save.
  std::filesystem::remove(slot_path());
  testing::internal::CaptureStdout();
  // With no folder in use, a save to memory is complete and returns 0. The 1 is for a folder that
  // was given but could not be used.
  EXPECT_EQ(savestate_save(0, "Race", g_frame_count), 0);
  std::string out = testing::internal::GetCapturedStdout();
  // Searching backwards from position 0 can match only at the very start, so this checks how the
  // output begins.
  EXPECT_EQ(out.rfind("save state: ", 0), 0u) << out;
  EXPECT_FALSE(std::filesystem::exists(slot_path()));
}

}  // namespace

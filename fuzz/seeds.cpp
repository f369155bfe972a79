// zorvek-fuzz-seeds FOLDER: writes the seeds that come from the build's own files into
// FOLDER/<target>/: the settings template, the European test map, the test cartridge's
// packed blocks (packed, placed and unpacked), its sound sets' lists, songs and
// instruments, and its samples.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cartridge/rom.h"
#include "host/game_memory.h"
#include "pack/pack.h"
#include "services/settings.h"
#include "support/fuzz_support.h"

namespace {

// main sets both of these before it calls a seed writer: folder() builds its paths on s_root, and
// the cart_ readers index s_cart.
std::string s_root;
std::vector<uint8_t> s_cart;

constexpr uint32_t k_set_table = 0x86EFAB;   // the eight sets' 16-bit pointers, bank $86
constexpr uint32_t k_set_bank = 0x860000;
constexpr uint16_t k_songs_at = 0x1600;       // sound-memory places of a set's blocks
constexpr uint16_t k_instruments_at = 0x0400;
// Counts blocks, not files: each block gives four seeds, so 24 blocks make at most 96 files.
constexpr size_t k_max_block_seeds = 24;

std::string folder(const char* target) {
  std::string dir = s_root + "/" + target;
  std::filesystem::create_directories(dir);
  return dir;
}

void seed(const char* target, const std::string& name, const std::vector<uint8_t>& bytes) {
  fuzz_write_file(folder(target) + "/" + name, bytes.data(), bytes.size());
}

uint8_t cart_byte(uint32_t address) { return s_cart[rom_bus_offset(address)]; }
// Low byte first. The high byte's address wraps inside the bank, so a word at $86FFFF takes its
// high byte from $860000, not $870000.
uint16_t cart_word(uint32_t address) {
  return uint16_t(cart_byte(address) | cart_byte((address & 0xFF0000) | ((address + 1) & 0xFFFF)) << 8);
}
std::vector<uint8_t> cart_bytes(uint32_t address, size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; i++) bytes[i] = cart_byte((address & 0xFF0000) | ((address + i) & 0xFFFF));
  return bytes;
}

// settings_save_file takes no path, so each save must follow the settings_use_path call that names
// its file.
void settings_seeds() {
  std::string path = folder("settings") + "/template.ini";
  settings_use_path(path.c_str());
  Settings s;
  settings_defaults(&s);
  if (!settings_save_file(&s)) fuzz_fail("cannot write the settings template");
  // Every kind of value away from its default.
  s.split_smooth = s.race_60 = s.fullscreen = s.bonus_b_mod = s.crt_curvature = true;
  s.race_refreshes = 3;
  s.window_scale = 8;
  s.internal_scale = 4;
  s.picture_filter = 3;
  s.renderer = 2;
  s.speed_units = 1;
  s.music = 0;
  s.effects = 55;
  std::snprintf(s.rom, sizeof s.rom, "/games/Zorvek (USA).sfc");
  s.keys[3] = 0;
  s.pad[1][0] = 258;
  s.pad_alt[2][4] = 3;
  std::snprintf(s.players[1], sizeof s.players[1], "0300abcd5e0400008e02000010010000 Pad Two");
  std::snprintf(s.players[2], sizeof s.players[2], "none");
  path = folder("settings") + "/changed.ini";
  settings_use_path(path.c_str());
  if (!settings_save_file(&s)) fuzz_fail("cannot write the settings seed");
  settings_use_path(nullptr);
}

// The map target takes its whole input as the map's text, so the file is copied with no header in
// front.
void map_seeds() {
  std::vector<uint8_t> map = fuzz_read_file(ZORVEK_TEST_MAP_EU);
  if (map.empty()) fuzz_fail("the European test map %s cannot be read", ZORVEK_TEST_MAP_EU);
  seed("rom_map", "europe.map", map);
}

// The test cartridge's packed blocks, the smallest first so the seeds stay quick.
void block_seeds() {
  FILE* f = std::fopen(ZORVEK_TEST_CARTRIDGE_BLOCKS, "r");
  if (!f) fuzz_fail("the block list %s cannot be read", ZORVEK_TEST_CARTRIDGE_BLOCKS);
  struct Block {
    uint32_t address;
    unsigned packed, unpacked;
  };
  std::vector<Block> blocks;
  char line[256];
  while (std::fgets(line, sizeof line, f)) {
    unsigned bank, offset, packed, unpacked;
    // Bank and offset are hexadecimal, the two sizes decimal: "88:8000 120 512" becomes address
    // 0x888000. A line without all four fields is skipped.
    if (std::sscanf(line, "%x:%x %u %u", &bank, &offset, &packed, &unpacked) == 4)
      blocks.push_back({bank << 16 | offset, packed, unpacked});
  }
  std::fclose(f);
  std::sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) { return a.packed < b.packed; });
  size_t made = 0;
  for (const Block& b : blocks) {
    // made goes up only after a block has unpacked, so refused blocks don't use up the limit.
    if (made == k_max_block_seeds) break;
    std::vector<uint8_t> packed = cart_bytes(b.address, b.packed);
    std::vector<uint8_t> unpacked;
    PackUnpackResult r = pack_unpack(packed.data(), packed.size(), unpacked);
    if (r.status != k_unpack_ok) continue;
    char name[32];
    std::snprintf(name, sizeof name, "block_%06X", b.address);
    seed("unpack", name, packed);
    seed("pack_round_trip", name, unpacked);
    // Read from the cartridge into bank $7F, and from game memory into the other bank.
    std::vector<uint8_t> placed = {0, 0x7F, 0x00, 0x00, 0x00, 0x01, uint8_t(b.address >> 16),
                                   uint8_t(b.address), uint8_t(b.address >> 8)};
    // The nine bytes before the block are the decompress target's recipe: kind 0, bank $7F, offset
    // 0, direct page $0100, then the block's own bank and offset, low byte first.
    placed.insert(placed.end(), packed.begin(), packed.end());
    seed("decompress", std::string(name) + "_cart", placed);
    // Kind 1 puts the same block in bank $7E, here at offset $4000. The target then picks both
    // banks itself, so bytes 1 and 6 can stay as they are.
    placed[0] = 1;
    placed[7] = 0x00;
    placed[8] = 0x40;
    seed("decompress", std::string(name) + "_ram", placed);
    made++;
  }
}

// Walks an unpacked upload list ({count, place, bytes}, a zero count ends it).
void upload_list(const std::vector<uint8_t>& list, std::vector<uint8_t>* songs, std::vector<uint8_t>* instruments) {
  size_t at = 0;
  while (at + 4 <= list.size()) {
    uint16_t count = uint16_t(list[at] | list[at + 1] << 8);
    uint16_t place = uint16_t(list[at + 2] | list[at + 3] << 8);
    // An entry that runs past the list ends the walk too; what was found before it is kept.
    if (count == 0 || at + 4 + count > list.size()) return;
    const uint8_t* bytes = list.data() + at + 4;
    // assign replaces, so when several uploads go to the same place, in this list or a later one
    // of the set, the last one wins.
    if (place == k_songs_at) songs->assign(bytes, bytes + count);
    if (place == k_instruments_at) instruments->assign(bytes, bytes + count);
    at += 4 + size_t(count);
  }
}

void sound_seeds() {
  for (unsigned set = 0; set < 8; set++) {
    // Two bytes a set: set 3's pointer is read at $86EFB1.
    uint16_t start = cart_word(k_set_table + 2 * set);
    std::vector<uint8_t> songs, instruments;
    // The packed blocks, then the end entry, the directory and the samples.
    uint16_t at = start;
    // Entries are four bytes apart, a 16-bit address and then its bank; a zero address ends them.
    while (cart_word(k_set_bank | at) != 0) {
      uint32_t block = uint32_t(cart_byte(k_set_bank | uint16_t(at + 2))) << 16 | cart_word(k_set_bank | at);
      // The list gives no packed size, so everything up to the bank's end is read, and the
      // unpacker stops where the block ends. A block at $88F000 is given 0x1000 bytes.
      std::vector<uint8_t> packed = cart_bytes(block, 0x10000 - (block & 0xFFFF)), list;
      if (pack_unpack(packed.data(), packed.size(), list).status == k_unpack_ok)
        upload_list(list, &songs, &instruments);
      at = uint16_t(at + 4);
    }
    uint16_t samples = uint16_t(at + 6);
    uint16_t e = samples;
    unsigned sample_number = 0;
    // Directory entries are eight bytes apart: start, end, then the bank at +4. A zero start ends
    // them.
    for (; cart_word(k_set_bank | e) != 0; e = uint16_t(e + 8)) {
      uint16_t source = cart_word(k_set_bank | e), source_end = cart_word(k_set_bank | uint16_t(e + 2));
      uint32_t bank = uint32_t(cart_byte(k_set_bank | uint16_t(e + 4))) << 16;
      // The word in front of the BRR data is the loop's offset in bytes, so the sample itself
      // begins two bytes later.
      uint16_t loop = cart_word(bank | source);
      // This must skip and not break: e has to reach the directory's end, as list_size is measured
      // from it. The first test also keeps the size below from going negative and wrapping to a
      // huge size_t.
      if (source_end < source + 2 || sample_number >= 4) continue;
      // The sample conversion's recipe: an envelope, the loop in blocks, then the BRR.
      std::vector<uint8_t> brr = {0x8F, 0xE0, uint8_t(loop / 9 >> 8), uint8_t(loop / 9)};
      // The loop went in as a block number, high byte first: offset 180 is stored as 0, 20, and
      // the target multiplies 20 by 9 again. The largest quotient is 7281, so the top bit that
      // would mean bytes stays clear.
      std::vector<uint8_t> bytes = cart_bytes(bank | uint16_t(source + 2), size_t(source_end - source - 2));
      brr.insert(brr.end(), bytes.begin(), bytes.end());
      char name[32];
      std::snprintf(name, sizeof name, "set%u_sample%u", set, sample_number++);
      seed("brr", name, brr);
    }
    // e rests on the zero word that ends the directory; the 2 takes that word in, so the copied
    // list keeps its end mark.
    size_t list_size = size_t(uint16_t(e + 2) - start);
    // The length is stored in one byte of the input, so a longer list gets no seed.
    if (list_size <= 255) {
      std::vector<uint8_t> input = {uint8_t(set), uint8_t(list_size)};
      std::vector<uint8_t> list = cart_bytes(k_set_bank | start, list_size);
      input.insert(input.end(), list.begin(), list.end());
      char name[16];
      std::snprintf(name, sizeof name, "set%u", set);
      seed("sound_set", name, input);
    }
    // Exactly 1,062 instrument bytes are copied, so the songs start at byte 1,066 of every such
    // seed; a shorter upload would be read past its end.
    if (!songs.empty() && instruments.size() >= 1062) {
      std::vector<uint8_t> input = {1, 3, 0xFF, 0};
      input.insert(input.end(), instruments.begin(), instruments.begin() + 1062);
      input.insert(input.end(), songs.begin(), songs.end());
      char name[16];
      std::snprintf(name, sizeof name, "set%u", set);
      seed("sequencer", name, input);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zorvek-fuzz-seeds FOLDER\n");
    return 2;
  }
  fuzz_setup();
  s_root = argv[1];
  s_cart = fuzz_test_cartridge();
  settings_seeds();
  map_seeds();
  block_seeds();
  sound_seeds();
  return 0;
}

// The catalogue: unpacking at start-up, the slots and their recognition, the word run,
// and the queries the renderers use. The per-screen records are in assets_screens.cpp.
#include "video/assets.h"

#include <cstdio>
#include <cstring>

#include "cartridge/rom.h"
#include "cartridge/rom_release.h"
#include "host/fatal.h"
#include "host/game_memory.h"
#include "host/state_section.h"
#include "services/state_heap.h"
#include "game/platform.h"

ZV_SAVED_BSS Asset g_assets[k_asset_count];
ZV_SAVED_BSS int32_t g_current[k_asset_slots];
ZV_SAVED_BSS RaceObjBlock g_race_obj_blocks[k_race_obj_blocks_max];
ZV_SAVED_BSS uint32_t g_race_obj_block_count;
ZV_SAVED_BSS uint16_t g_word_run_buf[k_word_run_max];
ZV_SAVED_BSS uint32_t g_word_run_words;
ZV_SAVED_BSS uint32_t g_upload_vram_word;

namespace {

// The catalogue's USA addresses, for translating a source address of another release.
uint32_t s_keys[k_asset_count];

// Where each row's bytes went in the fixed blocks, so a second start-up in the same
// process (tests, a new run) refills them in place instead of taking new blocks.
uint8_t* s_store[k_asset_count];
uint32_t s_store_capacity[k_asset_count];
uint8_t* s_obj_store[k_race_obj_blocks_max];
uint32_t s_obj_store_capacity[k_race_obj_blocks_max];
size_t s_fixed_mark = ~size_t(0);

// One note per block that differs in another release (the note keeps the text's address).
char s_release_notes[k_asset_count + 3][128];

constexpr uint32_t k_scratch_dp = 0x0100;   // the decoder's cells, as at the game's start-up
constexpr uint32_t k_bank_7f = 0x10000;     // $7F:0000 in g_ram

bool is_usa() { return g_rom_release == k_release_usa; }

// A start-up fact that does not hold: fatal with the USA cartridge; another release
// prints it once and goes on without the block.
void init_fail(const char* message) {
  if (is_usa()) port_fatal(message);
  rom_release_note(message);
}

uint8_t* store(uint8_t** slot, uint32_t* capacity, uint32_t size) {
  if (*slot && *capacity >= size) return *slot;
  uint8_t* p = static_cast<uint8_t*>(port_fixed_alloc(size ? size : 1));
  if (!p) port_fatal("assets_init: out of memory");
  *slot = p;
  *capacity = size;
  return p;
}

void fill_row(int row, const uint8_t* bytes, uint32_t size) {
  uint8_t* p = store(&s_store[row], &s_store_capacity[row], size);
  std::memcpy(p, bytes, size);
  Asset& a = g_assets[row];
  a.data = p;
  a.size = size;
  a.hash = rom_fnv1a(p, size);
  a.generation++;
}

// With another release, a block whose packed bytes are not the USA's is noted (it is
// still used: its pictures are the release's own).
void note_if_not_usa_bytes(int note, const char* name, uint32_t usa_address, uint32_t length) {
  if (!g_rom_pieces || zorvek_rom_range_same(usa_address, length)) return;
  std::snprintf(s_release_notes[note], sizeof s_release_notes[note],
                "block %s ($%02X:%04X) is not the USA's bytes (the release's own used)", name, usa_address >> 16,
                usa_address & 0xFFFF);
  rom_release_note(s_release_notes[note]);
}

// Unpacks the block at a bus address into game memory; returns its size (0 for none,
// and for 65,536, which the decoder cannot tell apart) and its packed length.
uint32_t unpack(uint32_t source, uint32_t dest_bank, uint32_t dest_offset, uint32_t* packed) {
  uint16_t end = 0;
  uint16_t size = decompress(k_scratch_dp, source >> 16, source & 0xFFFF, dest_bank, dest_offset, &end);
  if (packed) *packed = uint16_t(end - (source & 0xFFFF));
  return size;
}

uint8_t* ram_at(uint32_t bank, uint32_t offset) { return g_ram + ((bank - 0x7E) << 16) + offset; }

void init_packed_row(int row) {
  const AssetFacts& f = k_asset_facts[row];
  // The object tiles of the player's car are read where the game reads them, untranslated.
  uint32_t source = row == RACE_OBJ_TILES ? f.address : zorvek_rom(f.address);
  uint32_t packed = 0;
  uint32_t size = unpack(source, 0x7F, 0, &packed);
  if (size == 0) {
    init_fail("assets_init: decompressed block has zero length");
    return;
  }
  fill_row(row, ram_at(0x7F, 0), size);
  note_if_not_usa_bytes(row, f.name, f.address, packed);
}

void init_word_run(int row) {
  const AssetFacts& f = k_asset_facts[row];
  if (f.words == 0 || f.words > k_word_run_max) {
    init_fail("assets_init: invalid word_run length");
    return;
  }
  uint8_t bytes[2 * k_word_run_max];
  for (uint32_t i = 0; i < 2 * f.words; i++) bytes[i] = rom_byte(f.address + i);
  fill_row(row, bytes, 2 * f.words);
  note_if_not_usa_bytes(row, f.name, f.address, 2 * f.words);
}

// The title pack, unpacked once into $7E:8000; each piece is cut from it, and the three
// packed drawings inside it are unpacked again (into bank $7F, clear of the pack).
void init_title_pack() {
  uint32_t packed = 0;
  uint32_t size = unpack(zorvek_rom(k_title_pack_address), 0x7E, k_title_pack_dest, &packed);
  uint32_t end = k_title_pack_dest + size;
  bool whole = size != 0;
  for (const TitlePiece& piece : k_title_pieces)
    if (piece.at >= end || (!piece.packed && piece.at + k_asset_facts[piece.row].bytes > end)) whole = false;
  if (!whole) {
    init_fail("assets_init: title pack decompression failed");
    return;
  }
  note_if_not_usa_bytes(k_asset_count, "title pack", k_title_pack_address, packed);
  for (const TitlePiece& piece : k_title_pieces) {
    if (!piece.packed) {
      fill_row(piece.row, ram_at(0x7E, piece.at), k_asset_facts[piece.row].bytes);
      continue;
    }
    uint32_t inner = 0;
    uint32_t n = unpack(0x7E0000 | piece.at, 0x7F, 0, &inner);
    if (piece.at + inner > end) {
      init_fail("assets_init: title pack decompression failed");
      continue;
    }
    if (n == 0) {
      init_fail("assets_init: title pack sub-block has zero length");
      continue;
    }
    fill_row(piece.row, ram_at(0x7F, 0), n);
  }
}

void init_shutter() {
  uint32_t packed = 0;
  if (unpack(zorvek_rom(k_shutter_address), 0x7F, 0, &packed) != k_shutter_bytes) {
    init_fail("assets_init: racestart shutter decompression failed");
    return;
  }
  note_if_not_usa_bytes(k_asset_count + 1, "racestart shutter", k_shutter_address, packed);
  fill_row(RACESTART_SHUTTER_MAP_A, ram_at(0x7F, 0), k_shutter_bytes / 2);
  fill_row(RACESTART_SHUTTER_MAP_B, ram_at(0x7F, k_shutter_bytes / 2), k_shutter_bytes / 2);
}

void init_racestart_pack() {
  uint32_t packed = 0;
  if (unpack(zorvek_rom(k_racestart_pack_address), 0x7F, k_racestart_pack_dest, &packed) != k_racestart_pack_bytes) {
    init_fail("assets_init: racestart pack decompression failed");
    return;
  }
  note_if_not_usa_bytes(k_asset_count + 2, "racestart pack", k_racestart_pack_address, packed);
  for (const PackPiece& piece : k_racestart_pieces) {
    uint32_t n = k_asset_facts[piece.row].bytes;
    if (n == 0 || piece.at + n > k_racestart_pack_dest + k_racestart_pack_bytes) {
      init_fail("assets_init: racestart pack sub-block has zero length");
      continue;
    }
    fill_row(piece.row, ram_at(0x7F, piece.at), n);
  }
}

void init_shop_slices() {
  for (const ShopSlice& s : g_shop_slices.slices) {
    const Asset& list = g_assets[s.list];
    if (s.bytes == 0 || s.bytes % 32 != 0 || s.offset + s.bytes > list.size) {
      init_fail("assets_init: a shop picture slice lies outside its list block");
      return;
    }
  }
}

// The race's object blocks, found through the pointer table in bank $86. Pointers and
// records are the loaded cartridge's own, so they are read where they point.
void init_race_objects() {
  g_race_obj_block_count = 0;
  for (uint32_t i = 0; i < k_race_obj_pointer_count; i++) {
    uint16_t pointer = rom_word(k_race_obj_pointers + 2 * i);
    if (pointer == 0) continue;
    uint32_t record = 0x860000u | pointer;
    auto byte_at = [](uint32_t a) { return g_rom[rom_bus_offset(a)]; };
    uint16_t key = uint16_t(byte_at(record) | byte_at(record + 1) << 8);
    uint8_t bank = byte_at(record + 2);
    uint16_t address = uint16_t(byte_at(record + 4) | byte_at(record + 5) << 8);
    if ((key & k_race_obj_key_mask) != 0 || bank < 0x80 || bank > 0x9F || address < 0x8000) continue;
    bool seen = false;
    for (uint32_t k = 0; k < g_race_obj_block_count; k++) {
      const RaceObjBlock& b = g_race_obj_blocks[k];
      if (b.key != key) continue;
      if (b.bank != bank || b.address != address) {
        init_fail("assets_init: two object blocks share one slot");
        return;
      }
      seen = true;
    }
    if (seen) continue;
    if (g_race_obj_block_count == k_race_obj_blocks_max) {
      init_fail("assets_init: more object blocks than expected");
      return;
    }
    uint32_t size = unpack(uint32_t(bank) << 16 | address, 0x7F, 0, nullptr);
    if (size == 0) {
      init_fail("assets_init: an object block unpacked empty");
      return;
    }
    uint32_t n = g_race_obj_block_count++;
    uint8_t* p = store(&s_obj_store[n], &s_obj_store_capacity[n], size);
    std::memcpy(p, ram_at(0x7F, 0), size);
    g_race_obj_blocks[n] = RaceObjBlock{key, bank, address, size, p};
  }
  if (g_race_obj_block_count != k_race_obj_blocks_measured)
    init_fail("assets_init: the object blocks are not the 77 measured");
}

uint32_t hash_words(const uint16_t* words, uint32_t n) {
  uint32_t h = 0x811C9DC5u;
  for (uint32_t i = 0; i < n; i++) {
    h = (h ^ (words[i] & 0xFF)) * 16777619u;
    h = (h ^ (words[i] >> 8)) * 16777619u;
  }
  return h;
}

bool is_cartridge_source(uint32_t source) {
  uint32_t bank = source >> 16;
  return bank != 0x7E && bank != 0x7F && (source & 0x40E000) != 0;
}

}  // namespace

void assets_init() {
  // The fixed blocks were emptied (tests): the places kept from the last start-up are gone.
  if (g_fixed_used < s_fixed_mark) {
    std::memset(s_store, 0, sizeof s_store);
    std::memset(s_store_capacity, 0, sizeof s_store_capacity);
    std::memset(s_obj_store, 0, sizeof s_obj_store);
    std::memset(s_obj_store_capacity, 0, sizeof s_obj_store_capacity);
  }
  assets_capture_clear_loaded();
  g_word_run_words = 0;
  for (int row = 0; row < k_asset_count; row++) {
    const AssetFacts& f = k_asset_facts[row];
    g_assets[row] = Asset{f.name, f.address, f.kind, f.slot, f.words, nullptr, 0, 0, g_assets[row].generation};
    s_keys[row] = f.address;
  }
  bool title = false, shutter = false, racestart = false;
  for (int row = 0; row < k_asset_count; row++) {
    switch (k_asset_facts[row].kind) {
      case k_asset_drawings:
      case k_asset_tiles:
      case k_asset_map: init_packed_row(row); break;
      case k_asset_word_run: init_word_run(row); break;
      case k_asset_built: break;
      case k_asset_title_piece:
        if (!title) init_title_pack();
        title = true;
        break;
      case k_asset_shutter_piece:
        if (!shutter) init_shutter();
        shutter = true;
        break;
      default:
        if (!racestart) init_racestart_pack();
        racestart = true;
        break;
    }
  }
  init_shop_slices();
  init_race_objects();
  s_fixed_mark = g_fixed_used;
  // The unpacking used game memory as its scratch.
  std::memset(g_ram, 0, sizeof g_ram);
}

// ---- slots -----------------------------------------------------------------------

int assets_capture_upload(uint32_t source, uint32_t bytes) {
  source &= 0xFFFFFF;
  int matched = 0;
  if (is_cartridge_source(source)) {
    uint32_t usa = rom_release_key(source, s_keys, k_asset_count);
    for (int row = 0; row < k_asset_count; row++) {
      const Asset& a = g_assets[row];
      if (a.slot < 0 || a.address == 0 || a.address != usa) continue;
      g_current[a.slot] = row;
      matched = 1;
    }
    return matched;
  }
  if (source != 0x7F0000 || bytes > 0x10000) return 0;
  uint32_t hash = 0;
  bool hashed = false;
  for (int row = 0; row < k_asset_count; row++) {
    const Asset& a = g_assets[row];
    if (a.slot < 0 || !a.data || a.size != bytes) continue;
    if (!hashed) hash = rom_fnv1a(g_ram + k_bank_7f, bytes);
    hashed = true;
    if (a.hash != hash) continue;
    g_current[a.slot] = row;
    matched = 1;
    if (row >= TITLE_OBJ_0 && row <= TITLE_OBJ_2) g_title_objs_loaded |= 1u << (row - TITLE_OBJ_0);
  }
  return matched;
}

void assets_capture_word(uint16_t value) {
  if (race_capture_word(value)) return;
  if (g_word_run_words == k_word_run_max) {
    std::memmove(g_word_run_buf, g_word_run_buf + 1, sizeof g_word_run_buf - sizeof g_word_run_buf[0]);
    g_word_run_words--;
  }
  g_word_run_buf[g_word_run_words++] = value;
  for (int row = 0; row < k_asset_count; row++) {
    const Asset& a = g_assets[row];
    if (a.kind != k_asset_word_run || !a.data || a.slot < 0 || g_word_run_words < a.words) continue;
    if (hash_words(g_word_run_buf + g_word_run_words - a.words, a.words) == a.hash) g_current[a.slot] = row;
  }
}

// ---- queries ---------------------------------------------------------------------

int32_t asset_current(uint32_t slot) { return slot < k_asset_slots ? g_current[slot] : -1; }

const uint8_t* asset_bytes(uint32_t index, size_t* size) {
  if (index >= uint32_t(k_asset_count)) {
    if (size) *size = 0;
    return nullptr;
  }
  if (size) *size = g_assets[index].size;
  return g_assets[index].data;
}

uint32_t asset_generation(uint32_t index) { return index < uint32_t(k_asset_count) ? g_assets[index].generation : 0; }

const uint8_t* assets_shop_picture(uint32_t n, size_t* size) {
  if (n >= uint32_t(k_shop_slice_count)) {
    if (size) *size = 0;
    return nullptr;
  }
  const ShopSlice& s = g_shop_slices.slices[n];
  const Asset& list = g_assets[s.list];
  if (!list.data || s.offset + s.bytes > list.size) {
    if (size) *size = 0;
    return nullptr;
  }
  if (size) *size = s.bytes;
  return list.data + s.offset;
}

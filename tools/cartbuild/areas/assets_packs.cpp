// The three packs of the graphics catalogue: the title pack (tables, mode-7 tiles and
// map, and three object drawings packed again inside it), the race-start shutter's two
// maps, and the race-start pack (tiles and the sun's frames).
#include "assets_gen.h"
#include "video/assets_measured.h"

namespace {

using namespace assets_gen;

size_t bytes_of(int row) { return k_asset_facts[row].bytes; }

void put(std::vector<uint8_t>& pack, size_t at, const std::vector<uint8_t>& bytes) {
  if (pack.size() < at + bytes.size()) pack.resize(at + bytes.size(), 0);
  std::copy(bytes.begin(), bytes.end(), pack.begin() + long(at));
}

std::vector<uint8_t> colour_words(int n, int seed) {
  std::vector<uint8_t> words;
  for (int k = 0; k < n; k++) cart_append_word(words, cart_bgr555(unsigned(seed + 2 * k), unsigned(31 - 2 * k), unsigned(seed * 3 + k)));
  return words;
}

// The title pack, laid out as the title screen finds it in $7E:8000.
void build_title_pack(CartImage& cart) {
  std::vector<uint8_t> pack;
  auto at = [](uint32_t address) { return size_t(address - k_title_pack_dest); };
  // Five animation tables of 15 mode-7 tile numbers each.
  std::vector<uint8_t> anim;
  for (int table = 0; table < 5; table++)
    for (int k = 0; k < 15; k++) cart_append_word(anim, uint16_t((table * 15 + k) % 99));
  put(pack, at(k_title_anim_tables), anim);
  put(pack, at(k_title_m7_colours), colour_words(15, 1));
  put(pack, at(k_title_obj_palette_2), colour_words(16, 5));
  put(pack, at(k_title_obj_palette_0), colour_words(16, 9));
  put(pack, at(k_title_obj_palette_1), colour_words(16, 13));

  // The mode-7 tiles: 99 tiles of colours 0-15 (72 in the first piece, 27 in the second).
  std::vector<uint8_t> m7 = m7_tiles(99, 33, 0, 16);
  for (const TitlePiece& piece : k_title_pieces) {
    size_t n = bytes_of(piece.row);
    std::vector<uint8_t> bytes;
    switch (piece.row) {
      case TITLE_M7_TILES_A: bytes.assign(m7.begin(), m7.begin() + long(n)); break;
      case TITLE_M7_TILES_B: bytes.assign(m7.begin() + long(bytes_of(TITLE_M7_TILES_A)), m7.end()); break;
      case TITLE_M7_MAP:
        for (int r = 0; r < 6; r++)
          for (int c = 0; c < 15; c++) bytes.push_back(uint8_t((c + 15 * r) % 99));
        break;
      case TITLE_OBJ_0: bytes = glyph_tiles(int(n / 32), 4, 26, 1); break;   // the title's letters
      case TITLE_OBJ_1: bytes = sprite_tiles(n, 4, 16, 2); break;
      case TITLE_OBJ_2: bytes = motif_tiles(int(n / 32), 4, 8, 7); break;   // sparkles
      default: bytes = sprite_tiles(n, 4, 32, 4); break;
    }
    if (bytes.size() != n) cart_fail("%s: made %zu bytes, the catalogue measures %zu", k_asset_facts[piece.row].name, bytes.size(), n);
    if (piece.packed) bytes = pack_block(bytes);
    put(pack, at(piece.at), bytes);
  }
  // The packed drawings must end before the next piece.
  auto check_room = [&](uint32_t from, uint32_t limit) {
    std::vector<uint8_t> out;
    PackUnpackResult r = pack_unpack(pack.data() + at(from), pack.size() - at(from), out);
    if (r.status != k_unpack_ok || from + r.packed_size > limit)
      cart_fail("title pack: the drawings packed at $7E:%04X run past $7E:%04X", from, limit);
  };
  check_room(0x8256, 0x8633);
  check_room(0x9F07, 0xA071);
  cart_place_packed(cart, "TITLE_PACK", k_title_pack_address, pack);
}

// The shutter: map A a wall of slats, map B a wall of rivets, two 32x32 maps of tiles 1-8.
void build_shutter(CartImage& cart) {
  std::vector<uint8_t> maps = map_words(32, 32, [](int x, int y) { return uint16_t(1 + (y % 4) * 2 + (x % 2)); });
  std::vector<uint8_t> b = map_words(32, 32, [](int x, int y) { return uint16_t(0x0400 | (1 + (x + y) % 4)); });
  maps.insert(maps.end(), b.begin(), b.end());
  if (maps.size() != k_shutter_bytes) cart_fail("shutter: %zu bytes", maps.size());
  cart_place_packed(cart, "RACESTART_SHUTTER", k_shutter_address, maps);
}

// The race-start pack, as the pre-race screen finds it at $7F:2700.
void build_racestart_pack(CartImage& cart) {
  std::vector<uint8_t> pack;
  for (const PackPiece& piece : k_racestart_pieces) {
    size_t n = bytes_of(piece.row);
    std::vector<uint8_t> bytes;
    switch (piece.row) {
      case RACESTART_BG_TILES: bytes = motif_tiles(int(n / 32), 4, 60, 2); break;
      case RACESTART_OBJ_TILES: bytes = sprite_tiles(n, 4, 16, 3); break;
      case RACESTART_BG3_TILES: bytes = motif_tiles(int(n / 16), 2, 2, 0); break;
      default:
        // The sun: 16 frames of a 48x48 disc whose rim pulses frame by frame.
        for (int f = 0; f < 16; f++)
          append_picture(bytes, 48, 48, 4, [f](int x, int y) {
            int dx = 2 * x - 47, dy = 2 * y - 47, r2 = dx * dx + dy * dy;
            int rim = 30 + (f < 8 ? f : 15 - f) * 2;
            return uint8_t(r2 < 900 ? 8 + r2 / 150 : r2 < rim * rim ? 14 + (f & 1) : 0);
          });
        break;
    }
    if (bytes.size() != n) cart_fail("%s: made %zu bytes, the catalogue measures %zu", k_asset_facts[piece.row].name, bytes.size(), n);
    put(pack, piece.at - k_racestart_pack_dest, bytes);
  }
  pack.resize(k_racestart_pack_bytes, 0);   // the pack's last stretch is not catalogued
  cart_place_packed(cart, "RACESTART_PACK", k_racestart_pack_address, pack);
}

void build_assets_packs(CartImage& cart) {
  build_title_pack(cart);
  build_shutter(cart);
  build_racestart_pack(cart);
}

}  // namespace

ZV_CART_AREA("asset packs", 50, build_assets_packs);

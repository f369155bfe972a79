// The menu screens: their renderer's parts, for the presentation and for tests.
#pragma once
#include <cstdint>

// One menu screen's description: which blocks sit in the six slots when it shows, and
// what its text map and objects may hold.
struct MenuScreenRow {
  const char* name;
  int32_t slots[6];          // catalogue row in each slot, -1 for an empty slot
  bool european_only;        // recognised only on the European release
  uint16_t text_first;       // the text drawings' first tile and count
  uint16_t text_count;
  int32_t text_block;        // their catalogue row
  uint8_t text_palettes;     // bit p: the text may use palette p
  bool text_priority;        // every text entry has its priority bit set
  bool text_flips;           // text entries may be flipped
  uint16_t text_blank;       // the map's empty entry
  bool line_tables;          // the centring and glow tables shape the text
  int32_t obj_block;         // the objects' catalogue row, -1 for a screen without
  uint16_t obj_first;        // object tiles first, count, and the block's bytes
  uint16_t obj_count;
  uint32_t obj_bytes;
  uint8_t obj_priority;      // objects of another priority are not drawn,
  uint8_t obj_palettes;      // nor of a palette outside these bits
  uint16_t obj_used;         // the in-use word; bit 15 set: small (8 x 8) objects
  uint8_t obj_slot_first;    // objects sit in slots [first, end) and in `obj_slot_extra`
  uint8_t obj_slot_end;
  int16_t obj_slot_extra;    // -1: none
  uint8_t origin_x;          // where the background picture's corner lies on screen
  uint8_t origin_y;
};

// Menus 0-5; the VS screen (6) has a description of its own.
extern const MenuScreenRow menu_screen_table[6];
extern const MenuScreenRow menu_screen_vs_row;

// The menu the game shows, 0-6, or -1: none unless the menus' refresh routine is
// installed, then the first row whose slots all match (a European row only on that
// release), then the VS screen by its blocks.
int menu_screen_active();
// The picture of menu n (0-6); fatal for another number and for game state or blocks
// the screen's game code never leaves.
void menu_screen_draw(int n, uint32_t* picture);
// The palette of a text entry of `row`, fatal (naming the row) for an entry it never
// holds: a tile outside its drawings, a palette it does not use, the priority bit
// missing, or flipped where its text is never flipped.
uint32_t validate_text_entry(const MenuScreenRow& row, uint16_t entry);
// One 8 x 8 object tile of `row` from its converted tiles (64 bytes a tile, from the
// row's first object tile), palette entries 128 + 16 x palette on; fatal for a tile
// outside the row's. Clipped to the picture; colour 0 shows through.
void draw_obj_tile(const MenuScreenRow& row, const uint8_t* obj_tiles, uint32_t* picture, const uint32_t* palette,
                   uint32_t tile, uint32_t palette_number, int x, int y, bool hflip, bool vflip);

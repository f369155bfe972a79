// Text on the game's tile maps: the 8x8 and 8x16 fonts and the password screens'
// large font, centred lines, the race's message band and the shop's typewriter boxes.
// Texts and scripts are bus addresses of zero-ended strings; contexts are game-memory
// addresses of the block a typewriter box lives in.
#pragma once
#include <cstdint>

// Byte offset of the cell at column $0136, row $0138 of a 32-column map; doubles $0136.
uint16_t tilemap_offset();

// One character into the map at $7F:0000 at the text cursor ($013A, $013C), which
// moves one column on: the 8x8 font, or the 8x16 fonts (two cells, one under the other).
uint8_t char_to_tile_index(uint8_t ch);
void text_put_tile_char(uint8_t ch);
void text_put_char(uint8_t ch);
// A string in the 8x8 font; byte $80 starts the next row at column 0.
void text_print_tiles(uint32_t text);
void text_print_tiles_at(uint32_t text, uint16_t column, uint16_t row);
// A string in the 8x16 font, centred between the columns at $013E and $0140.
void text_print_centered(uint32_t text);

// The race's message band: the tile words and the characters with glyphs of their own
// of one kind of band.
struct MessageBand {
  uint32_t blank;   // the blank cell's tile word
  uint32_t upper;   // upper and lower tile words per glyph
  uint32_t lower;
  uint8_t extra_count;
  uint8_t extras[5];
  uint8_t glyphs[5];
};
void centred_line(const MessageBand& set);
void text_centred_line();
void text_centred_line_at(uint16_t band, uint16_t row);
void vs_centred_line();
void message_update(const MessageBand& set);
void race_message_update();
void vs_message_update();

// Typewriter boxes.
void text_type_step(uint32_t ctx);
uint8_t type_byte(uint32_t ctx, uint16_t n);
void type_blink(uint32_t ctx);
void type_text_start_at(uint32_t ctx, uint8_t bank, uint16_t address, uint16_t box);
void type_text_start(uint8_t bank, uint16_t address, uint16_t box);
void type_text_switch_at(uint32_t ctx, uint8_t bank, uint16_t address);
void type_text_switch(uint8_t bank, uint16_t address);
void type_cells_unmark_cursor_at(uint32_t ctx);

// The title card's lines.
void title_card_text();

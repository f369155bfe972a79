// Sprites: the shadow object table and its two builders, proportional sprite text,
// sprite numbers and sprite pictures from cartridge lists. Contexts are game-memory
// addresses of sprite context blocks (text_ram::SpriteContext); texts and lists are
// bus addresses; a position is a word with X in the low byte and Y in the high byte.
#pragma once
#include <cstdint>

// Builds the low and high tables at $0900/$0B00 from the object arrays at $0500-$08FF.
void oam_from_objects();
// Packs the wide table at `table` into the 32-byte high table in place and hides the
// sprites between this frame's count and the last frame's.
void oam_high_table(uint32_t ctx, uint32_t table);
// The end of a frame for a context: its table's wide part packed, this frame's count
// kept as the last frame's and cleared. oam_finish_0b00 packs the shadow's at $0B00.
void oam_finish(uint32_t ctx);
void oam_finish_0b00(uint32_t ctx);

// A zero-ended string as sprites; they return the pen after the text.
uint16_t sprite_text_at(uint32_t ctx, uint32_t text, uint16_t pos);
uint16_t sprite_text(uint32_t text, uint16_t pos);
uint16_t sprite_text_menu(uint32_t ctx, uint32_t text, uint16_t pos);
// The same, centred on the X of `pos`.
uint16_t sprite_text_centered(uint32_t text, uint16_t pos);
uint16_t sprite_text_centered_at(uint32_t ctx, uint32_t text, uint16_t pos);

// An eight-digit BCD number, leading zeros left out; right-aligned or centred on the X
// of `pos`.
uint16_t sprite_number(uint32_t ctx, uint32_t value, uint16_t pos);
uint16_t sprite_number_right(uint32_t ctx, uint32_t value, uint16_t pos);
uint16_t sprite_number_centered(uint32_t ctx, uint32_t value, uint16_t pos);
// A four-digit BCD number shown as two digits, a point and two digits.
uint16_t sprite_number_point(uint32_t ctx, uint16_t value, uint16_t pos);
uint16_t sprite_number_point_right(uint32_t ctx, uint16_t value, uint16_t pos);

// An eight-sprite bar: eight small sprites side by side from the context's pen, 8 pixels
// apart, each with the tile word tile base + offset; pieces past X 255 get X bit 8 (off
// the right edge) rather than wrapping to the left. Returns the pen after the bar.
uint16_t sprite_bar8(uint32_t ctx, uint16_t offset);

// A picture from a list of 6-byte entries: its large sprites, then the list after the
// end marker as small sprites.
void sprite_group(uint32_t ctx, uint32_t list);
// One run of a picture list from `offset` on; returns the offset just past its end marker.
uint32_t sprite_group_list(uint32_t ctx, uint32_t list, uint32_t offset, bool large);

// The race's sprites: once a game frame, after the road is projected, the minimap dots,
// then everything standing on the road from the camera outward (the player's car, the
// computer cars, the roadside objects of the track rows, the target marker), so nearer
// things take the lower sprite entries and the far end is what a full table drops; last
// the OAM high table. Placement goes through the road coprocessor's object operations.
//
// Routines returning unsigned give non-zero when the sprite table is full.
#pragma once
#include <cstdint>

// ---- the walk ----
void object_sprites_stream_at(int16_t y0, int16_t bottom);
void object_sprites_stream();
void mode1_view1_sprites();
void mode1_view2_sprites();
// The VS race's walks, one a view (not converted yet: they stop the run naming
// themselves; their view records' layout is still to be measured).
void vs_sprites(uint32_t view_record);
void vs_sprites_view0();
void vs_sprites_view1();
void vs_sprites_view2();
void vs_sprites_view3();

// ---- cars ----
// The player's car frame: slot is the projected slot + 2, car the table offset,
// height the game-memory index of the signed height byte.
void car_sprite_head_at(uint16_t slot, uint16_t car, uint32_t height);
void car_sprite_head(uint16_t slot);
void car_sprite_head2(uint16_t slot);
// Player 2's car in the split race's second view, at slot offset s.
void player_car_sprites_view2(uint16_t s);
// A car's screen X and Y offsets blended by its fraction between its two rows.
struct CarScreenXY {
  int16_t x, y;
};
CarScreenXY car_screen_xy(uint16_t car, uint16_t slot);
// The view class of a car from its lateral result q: 0 far left ... 6 far right.
unsigned car_view_class(int16_t q);

// The nitro flame's frame and offsets, once a frame before the walk.
struct FlameRecord {
  uint32_t timer, frame, level, x, y;
};
extern const FlameRecord k_flame_player1;
extern const FlameRecord k_flame_player2;
void shake_step_for(const FlameRecord& record);

// ---- objects: kind2 is twice the rows-table kind ----
unsigned object_handler(uint16_t kind2, unsigned far);
unsigned object_sprite_shadowed(uint16_t kind2);
unsigned object_sprite_hover(uint16_t kind2);
unsigned object_sprite_raised(uint16_t kind2);
unsigned object_sprite_flat(uint16_t kind2);
unsigned object_sprite_group(uint16_t kind2);
unsigned object_sprite_kind0(uint16_t kind2);
void object_sprite_setup(uint16_t kind2);
// The VS race's row objects: its own handler table, and no handler it does not know.
unsigned vs_object_handler(uint16_t kind2);

// The three ways an object's parts are laid out on its row (line, X and Y offsets,
// attribute add and size steps).
enum class SpriteRows { a, b, c };
unsigned sprite_put_rows(SpriteRows rows);
unsigned sprite_put_rows_a();
unsigned sprite_put_rows_b();
unsigned sprite_put_rows_c();
// The same rows with the X factor negated, and then at -X - 128 and X + 128.
unsigned sprite_place_negate(SpriteRows rows);
unsigned sprite_place_back(SpriteRows rows);

// ---- placement ----
unsigned sprite_parts_stream_rom(uint16_t list);   // a list in bank $86
unsigned sprite_parts_stream(uint16_t list);       // a list in bank $7F
unsigned sprite_part_put(uint16_t tile, int16_t dy, int16_t dx);
unsigned sprite_bar_put(uint16_t length, int16_t x, int16_t y);
unsigned minimap_car(int16_t y, uint16_t index, uint16_t tile);
void target_marker_track();
void target_marker_track_view2();
void oam_high_load();
void oam_high_load2();

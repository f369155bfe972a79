#include "game/platform.h"

#include "cartridge/rom.h"
#include "cartridge/rom_release.h"
#include "game/race_frame.h"
#include "game/title.h"
#include "game/title_measured.h"
#include "game/title_ram.h"
#include "host/game_memory.h"
#include "host/interrupts.h"
#include "video/video_events.h"
#include "video/video_ram.h"

using namespace video_ram;

namespace {

inline uint32_t dma_count(uint16_t count) { return count ? count : 0x10000u; }
inline uint32_t long_address(uint32_t bank, uint32_t offset) { return (bank & 0xFF) << 16 | (offset & 0xFFFF); }

// The track's tile pieces: a table of offsets into the tiles unpacked at $7F:0000.
constexpr uint32_t k_track_tile_offsets = 0x8384B1;
// The byte all of VRAM is cleared to.
constexpr uint32_t k_vram_fill_byte = 0x8A8E19;

uint16_t track_tile_start(uint16_t index, uint16_t offset) {
  track_tile_offset = offset;
  fixed_upload_bank = 0x7F;
  return uint16_t(rom_word(k_track_tile_offsets + uint32_t(index)) + offset);
}

// The intro's arithmetic follows each of its picture pieces.
void intro_step_done() {
  intro_upload_steps = uint16_t(intro_upload_steps + 1);
  inverse_scale(256);
  zoom_line_tables_build();
}

}  // namespace

void upload_vram_now(uint16_t first, uint8_t bank, uint16_t offset, uint16_t count) {
  video_upload_vram(first, long_address(bank, offset), dma_count(count));
}

void upload_cgram_now(uint8_t first, uint8_t bank, uint16_t offset, uint16_t count) {
  video_upload_cgram(first, long_address(bank, offset), dma_count(count));
}

void upload_7f_to_3000() {
  fixed_upload_bank = 0x7F;
  video_upload_vram(0x3000, 0x7F0000, 2048);
}

void upload_tiles_3300(uint16_t index, uint16_t offset) {
  video_upload_vram(0x3300, long_address(0x7F, track_tile_start(index, offset)), 512);
}
void upload_tiles_3700(uint16_t index, uint16_t offset) {
  video_upload_vram(0x3700, long_address(0x7F, track_tile_start(index, offset)), 512);
}
void upload_tiles_7700(uint16_t index, uint16_t offset) {
  video_upload_vram(0x7700, long_address(0x7F, track_tile_start(index, offset)), 512);
}
void upload_tiles_7b00(uint16_t index, uint16_t offset) {
  video_upload_vram(0x7B00, long_address(0x7F, track_tile_start(index, offset)), 512);
}
// These two skip the piece's first tile row pair (32 bytes).
void upload_tiles_c280(uint16_t index, uint16_t offset) {
  video_upload_vram(0xC280, long_address(0x7F, track_tile_start(index, offset) + 32u), 512);
}
void upload_tiles_c680(uint16_t index, uint16_t offset) {
  video_upload_vram(0xC680, long_address(0x7F, track_tile_start(index, offset) + 32u), 512);
}

uint32_t decompress_to_vram(uint16_t dp, uint8_t bank, uint16_t offset, uint16_t vram) {
  video_note_source(long_address(bank, offset), vram);
  uint16_t end = 0;
  uint16_t produced = decompress_near(dp, bank, offset, 0x7F, 0x0000, &end);
  video_upload_vram(vram, 0x7F0000, dma_count(produced));
  return long_address(bank, end);
}

void clear_vram() { video_fill_vram(0, rom_byte(k_vram_fill_byte), 0x10000); }

// The intro's pictures lie unpacked in bank $7E: two halves, then 16 slices.
void intro_upload_part_a() {
  using namespace title_measured;
  video_upload_vram(k_intro_half_vram[0], 0x7E0000 | title_ram::k_intro_halves, k_intro_half_bytes);
  intro_step_done();
}

void intro_upload_part_b() {
  using namespace title_measured;
  video_upload_vram(k_intro_half_vram[1], 0x7E0000 | (title_ram::k_intro_halves + k_intro_half_bytes), k_intro_half_bytes);
  intro_step_done();
}

void upload_slice(uint16_t n) {
  using namespace title_measured;
  uint32_t bytes = 2u * k_intro_slice_words;
  video_upload_vram(k_intro_slice_words * n, 0x7E0000 | (title_ram::k_intro_slices + bytes * n), bytes);
  intro_step_done();
}

static uint32_t decompress_long_to_vram(uint16_t dp, uint32_t source, uint16_t vram) {
  return decompress_to_vram(dp, uint8_t(source >> 16), uint16_t(source), vram);
}

// The menu screens' packed background drawings, their arrangement and colours, and the
// text drawings (the Japanese release keeps both text sets in one block).
constexpr uint32_t k_menu_drawings = 0x96EE52;
constexpr uint32_t k_menu_arrangement = 0x85FA8B;
constexpr uint32_t k_menu_colours = 0x8AC658;
constexpr uint32_t k_menu_text_japan = 0x88F9D0;
constexpr uint32_t k_menu_text_small = 0x88FEC3;
constexpr uint32_t k_menu_text_large = 0x88F87F;

void menu_gfx_load(uint16_t dp) {
  decompress_long_to_vram(dp, zorvek_rom(k_menu_drawings), 0x4000);
  decompress_long_to_vram(dp, zorvek_rom(k_menu_arrangement), 0x7000);
  video_upload_cgram(0, zorvek_rom(k_menu_colours), 512);
}

void menu_bg_gfx_load(uint16_t dp) {
  // The Japanese release keeps both text sets in one block.
  if (rom_release_current() == k_release_japan) {
    decompress_long_to_vram(dp, k_menu_text_japan, 0x1000);
    return;
  }
  decompress_long_to_vram(dp, zorvek_rom(k_menu_text_small), 0x0800);
  decompress_long_to_vram(dp, zorvek_rom(k_menu_text_large), 0x1000);
}

void video_load_screen(uint32_t block) {
  auto b = [block](uint32_t i) { return bus_rd8((block + i) & 0xFFFFFF); };
  auto w = [&b](uint32_t i) { return uint32_t(b(i) | b(i + 1) << 8); };
  video_hdma_enable(0);
  video_set_display(b(0));
  video_set_obj_select(b(1));
  video_set_oam_address(w(2));
  video_set_bg_mode(b(4));
  (void)b(5);   // the mosaic byte is read but the game sets the mosaic off
  video_set_mosaic(0);
  for (uint32_t layer = 0; layer < 4; layer++) video_set_bg_map(b(6 + layer));
  video_set_bg_tiles(b(10));
  video_set_bg_tiles(b(11));
  void (*const scrolls[8])(uint32_t) = {video_set_bg1_hofs, video_set_bg1_vofs, video_set_bg2_hofs,
                                        video_set_bg2_vofs, video_set_bg3_hofs, video_set_bg3_vofs,
                                        video_set_bg4_hofs, video_set_bg4_vofs};
  for (uint32_t i = 0; i < 8; i++) scrolls[i](w(12 + 2 * i));
  video_set_vram_increment(b(28));
  video_set_vram_address(w(29));
  (void)b(31);
  video_set_m7_select(0);
  void (*const matrix[6])(uint32_t) = {video_set_m7a, video_set_m7b, video_set_m7c,
                                       video_set_m7d, video_set_m7x, video_set_m7y};
  for (uint32_t i = 0; i < 6; i++) matrix[i](w(32 + 2 * i));
  video_set_cgram_address(b(44));
  video_set_window_bg12(b(45));
  video_set_window_bg34(b(46));
  video_set_window_obj(b(47));
  for (uint32_t i = 0; i < 4; i++) video_set_window_position(b(48 + i));
  video_set_window_logic_bg(b(52));
  video_set_window_logic_obj(b(53));
  video_set_main_screen(b(54));
  video_set_sub_screen(b(55));
  video_set_main_window_mask(b(56));
  video_set_sub_window_mask(b(57));
  video_set_color_math_control(b(58));
  video_set_color_math(b(59));
  video_set_fixed_color(b(60));
  video_set_screen_init(b(61));
  platform_set_interrupts(b(62));
  platform_set_irq_h(w(63));
  platform_set_irq_v(uint16_t(w(65)));
  (void)b(67);
}

void video_load_screen_long(uint8_t bank, uint16_t offset) { video_load_screen(long_address(bank, offset)); }

constexpr uint32_t k_queue_slots = 32;

// The indices step through the arrays by their low bits alone, so a stray high byte
// never sends an entry outside the queue.
void vram_queue_push(uint16_t count, uint16_t vram, uint16_t offset, uint8_t bank) {
  uint32_t i = queue_write & 0x3Fu;
  queue_count(i) = count;
  queue_vram(i) = vram;
  queue_source(i) = offset;
  queue_bank(i) = bank;
  queue_write = uint16_t((i + 2) & 0x3F);
}

// The queue has 32 slots, so one drain takes each of them at most once. Indices loaded
// from a game-memory file that never meet (an odd write index, or one past the arrays)
// then end the drain after one lap instead of taking uncharged empty entries for ever;
// a queue the game built always meets its write index within the lap.
void vram_queue_drain() {
  for (uint32_t taken = 0; taken < k_queue_slots && queue_read != queue_write && upload_budget != 0; taken++) {
    uint32_t i = queue_read & 0x3Fu;
    uint16_t budget = upload_budget;
    uint16_t count = queue_count(i);
    uint32_t source = long_address(queue_bank(i), queue_source(i));
    uint16_t vram = queue_vram(i);
    if (count != 0 && budget < count) {
      // Send what the budget allows; the rest stays queued for the next refresh, from
      // the same bank.
      queue_count(i) = uint16_t(count - budget);
      queue_source(i) = uint16_t(queue_source(i) + budget);
      queue_vram(i) = uint16_t(vram + budget / 2);
      video_upload_vram(vram, source, budget);
      upload_budget = 0;
      return;
    }
    video_upload_vram(vram, source, dma_count(count));
    upload_budget = uint16_t(budget - count);
    queue_read = uint16_t((i + 2) & 0x3F);
  }
}

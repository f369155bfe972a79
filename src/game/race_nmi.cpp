// The one-player race's refresh work: it takes the frame the race handed over, sends the
// frame's uploads and the roadside objects' drawings within the refresh's byte budget,
// keeps the colours and the sprite table current, advances the race clock, arms the
// raster bands down the screen, cycles the road stripes and draws the HUD when the
// uploads leave it time.
#include <cstdint>

#include "cartridge/rom.h"
#include "game/coproc_ram.h"
#include "game/frame.h"
#include "game/hud.h"
#include "game/platform.h"
#include "game/race_frame.h"
#include "game/race_frame_ram.h"
#include "game/race_hud_measured.h"
#include "game/sound_ram.h"
#include "game/track_ram.h"

using namespace race_frame_ram;

namespace {

constexpr uint32_t k_bank_7e = 0x7E0000;
constexpr uint32_t k_bank_7f = 0x7F0000;
constexpr uint32_t k_bank_93 = 0x930000;
constexpr uint32_t k_bank_83 = 0x830000;
constexpr uint16_t k_colour_table_83 = 0x8D35;   // the band streams' colour addresses

// Where colours go.
constexpr uint32_t k_car_colour_first = 241;
constexpr uint32_t k_car_colour_bytes = 30;
constexpr uint32_t k_track_colour_first = 113;
constexpr uint32_t k_track_colour_bytes = 254;
constexpr uint32_t k_hud_colour = 7;
constexpr uint32_t k_road_colour_a = 33;
constexpr uint32_t k_road_colour_b = 49;
constexpr uint16_t k_car_colours_rom = 0x8000;   // bit 15 of $024A: the colours lie in bank $93

// The band streams: channel, B-bus register, bytes a band.
constexpr uint32_t k_reg_bg_mode = 0x05;
constexpr uint32_t k_reg_cgram_address = 0x21;
constexpr uint32_t k_reg_cgram_data = 0x22;
constexpr uint32_t k_ch_colours_main = 1, k_ch_addresses = 2, k_ch_colours_second = 3, k_ch_mode = 7;
constexpr uint32_t k_band_colour_first = 33;

// The raster interrupt.
constexpr uint16_t k_band_handler = 0x87BA;
constexpr uint16_t k_band_dot = 101;
constexpr uint16_t k_off_line = 255, k_off_dot = 120;
constexpr uint8_t k_nmi_and_irq = 0xB1, k_nmi_only = 0x81;
constexpr uint8_t k_band_top = 5;          // a first band above this line starts at once
constexpr uint8_t k_band_limit = 220;      // band lines from here on end the list
constexpr uint32_t k_mode_no_bands = 0x29, k_mode_bands = 0x09;

// The upload slots: at most every slot once a refresh, whatever the indices hold.
constexpr int k_slots_a_refresh = 128;
constexpr uint16_t k_slot_mask = 0xFE;
constexpr int32_t k_slot_overhead = 100;   // what a whole slot costs on top of its bytes

constexpr int k_stripe_block_count = 5;
constexpr uint32_t k_stripe_block_bytes = 64;
constexpr uint32_t k_stripe_entries = 8;

uint32_t bus_7e(uint16_t offset) { return k_bank_7e | offset; }

int32_t budget() { return int16_t(uint16_t(race_upload_budget)); }
// The budget is signed; a block larger than anything the race sends stops at the most
// negative budget instead of wrapping round to a positive one.
void spend(uint32_t bytes) {
  int32_t left = budget() - int32_t(bytes);
  race_upload_budget = uint16_t(int16_t(left < INT16_MIN ? INT16_MIN : left));
}

void upload(uint16_t vram, uint32_t source, uint32_t count) {
  video_upload_vram(vram, source, count ? count : 0x10000);
  spend(count);
}

// An unchanged slice of an unpacked object block: its $7F address through the object
// graphics cache of its key.
uint32_t object_slice(uint16_t key, uint16_t offset, const char* what) {
  uint16_t base = ram_rd16(track_ram::k_cache + (key & (track_ram::k_cache_bytes - 2)));
  if (key >= track_ram::k_cache_bytes || base == track_ram::k_cache_empty)
    port_fatalf("race: %s names a graphics key not unpacked (0x%X)", what, unsigned(key));
  return k_bank_7f | uint16_t(base + offset);
}

void copy_bytes(uint32_t from, uint32_t to, uint32_t n) {
  for (uint32_t i = 0; i < n; i++) ram_wr8(to + i, ram_rd8(from + i));
}

// Step 2: the frame the race handed over becomes the one shown, and its uploads go.
void take_frame() {
  using namespace race_hud_measured;
  race_frame_flags = uint16_t(race_frame_flags & ~k_frame_waits);
  coproc_ram::buffer_parity = uint16_t(coproc_ram::buffer_parity ^ 1);
  uint16_t window = coproc_ram::window_table;
  window_source1 = window;
  window_source2 = uint16_t(window + k_window_second);
  stream1_shown = uint16_t(stream1_taken);
  stream3_shown = uint16_t(stream3_taken);
  band_start_shown = uint16_t(band_start);
  dma_hdma_set_table(bg1_list_taken);
  dma_hdma_set_table(bg2_list_taken);

  if (queued_count != 0) upload(queued_vram, uint32_t(queued_bank) << 16 | queued_source, queued_count);
  upload(k_strip_vram, bus_7e(uint16_t(track_ram::k_strip1)), k_strip_bytes);
  if (car_drawing_count != 0)
    upload(k_car_drawing_vram, object_slice(car_drawing_key, car_drawing_offset, "the car's drawing"),
           car_drawing_count);
  int16_t flame = int16_t(uint16_t(flame_frame_drawn));
  if (flame >= 0) {
    if (flame >= int16_t(k_flame_frames_end) || (flame & 7))
      port_fatalf("race: the flame's frame past its drawings (0x%X)", unsigned(uint16_t(flame)));
    uint32_t record = k_flame_records + uint32_t(flame);
    uint16_t count = rom_word(record + 2);
    if (count != 0)
      upload(k_flame_drawing_vram, object_slice(rom_word(record), rom_word(record + 4), "the flame's drawing"),
             count);
  }

  copy_bytes(k_horizon_taken, k_horizon_shown, 4);
  copy_bytes(k_curve_taken, k_curve_shown, 4);
  curve_shown = uint16_t(track_ram::curve_scroll);
  copy_bytes(coproc_ram::window_settings_a.index, k_window_settings_shown, 4);
  window_settings_c_shown = uint16_t(coproc_ram::window_settings_c);
  backdrop_offset_shown = uint16_t(backdrop_offset_taken);
}

// Step 3: what goes every refresh.
void send_sprites_and_colours() {
  uint32_t table = coproc_ram::buffer_parity != 0 ? k_sprite_table_odd : k_sprite_table_even;
  video_upload_oam(0, bus_7e(uint16_t(table)), k_sprite_table_bytes);
  uint16_t colours = shared_ram::player1.car_colours();
  uint32_t source = (colours & k_car_colours_rom) ? (k_bank_93 | colours) : bus_7e(colours);
  video_upload_cgram(k_car_colour_first, source, k_car_colour_bytes);
  shared_ram::player1.car_colours() = k_car_colours_own;
  video_upload_cgram(k_track_colour_first, bus_7e(uint16_t(k_track_colours)), k_track_colour_bytes);
  video_set_color(0, track_colour0);
}

// The band streams: the colour addresses, the screen mode byte and the two roads'
// colours, started by the band's kick byte.
void band_streams_start(uint16_t band) {
  dma_stream_size(k_ch_addresses, 1);
  dma_stream_size(k_ch_mode, 1);
  dma_stream_size(k_ch_colours_main, 8);
  dma_stream_size(k_ch_colours_second, 8);
  video_set_cgram_address(k_band_colour_first);
  dma_stream_kick(ram_rd8(merged_masks + band));
}

void band_irq_at(uint8_t line) {
  irq_offset = k_band_handler;
  platform_set_irq_h(k_band_dot);
  platform_set_irq_v(line);
  platform_set_interrupts(k_nmi_and_irq);
}

void band_irq_off() {
  platform_set_irq_h(k_off_dot);
  platform_set_irq_v(k_off_line);
  platform_set_interrupts(k_nmi_only);
}

// Arms the interrupt for the band at `band`, or switches it off when the list ends there.
void band_arm(uint16_t band) {
  uint8_t line = ram_rd8(merged_lines + band);
  if (line == 0 || line >= k_band_limit) band_irq_off();
  else band_irq_at(line);
}

// Step 7: the raster channels of the frame shown.
void raster_channels() {
  uint16_t parity = coproc_ram::buffer_parity;
  dma_stream_setup(k_ch_colours_main, 0, k_reg_cgram_data, bus_7e(stream1_shown));
  dma_stream_setup(k_ch_addresses, 0, k_reg_cgram_address, k_bank_83 | k_colour_table_83);
  dma_stream_setup(k_ch_colours_second, 0, k_reg_cgram_data, bus_7e(stream3_shown));
  dma_stream_setup(k_ch_mode, 0, k_reg_bg_mode, bus_7e(uint16_t(mode_heads + (parity ? 0 : 2))));
  video_hdma_enable(0x70);   // window and both scroll channels
}

// Step 10: the band list of the frame shown, from its first line.
void bands_start() {
  uint16_t band = band_start_shown;
  band_current = band;
  uint8_t d = ram_rd8(merged_lines + band);
  band_line_less4 = uint16_t(d - 4);
  if (d == 0 || d >= k_band_limit) {
    band_irq_off();
    video_set_bg_mode(k_mode_no_bands);
    return;
  }
  video_set_bg_mode(k_mode_bands);
  if (d < k_band_top) {
    band_streams_start(band);
    band = uint16_t(band + 1);
    band_current = band;
  }
  band_arm(band);
}

// Step 12: the engine sound of this refresh.
void engine_sound() {
  if (int8_t(uint8_t(demo_race)) < 0) return;
  message_flags = uint8_t(message_flags | 0x20);
  engine_voice = uint8_t((ram_rd16(sound_ram::engine_volume.index) & 0xF8) | 6);
  engine_pitch = uint16_t(sound_ram::engine_pitch_word);
}

// Adds two packed decimal bytes; the carry out goes to `carry`.
uint8_t bcd_add(uint8_t a, uint8_t b, bool* carry) {
  int lo = (a & 15) + (b & 15) + (*carry ? 1 : 0);
  int hi = (a >> 4) + (b >> 4);
  if (lo > 9) {
    lo -= 10;
    hi++;
  }
  *carry = hi > 9;
  if (*carry) hi -= 10;
  return uint8_t((hi & 15) << 4 | (lo & 15));
}

}  // namespace

// 3, 2, 1 refreshes: 2, 2 and 1 hundredths, 5 every 3 refreshes as 60 refreshes make a
// second. A counter outside 1-3 counts as 1, so the clock never stalls on it.
void race_clock_step() {
  uint16_t counter = clock_counter;
  uint8_t add = 2;
  if (counter < 2 || counter > 3) {
    add = 1;
    clock_counter = 3;
  } else {
    clock_counter = uint16_t(counter - 1);
  }
  bool carry = false;
  clock_hundredths = bcd_add(clock_hundredths, add, &carry);
  uint8_t seconds = bcd_add(clock_seconds, 0, &carry);
  if (carry || seconds >= 0x60) {
    // Past 59.99: a minute more and 60 seconds off.
    if (!carry) seconds = uint8_t(seconds - 0x60);
    else seconds = uint8_t(seconds + 0x40);   // 100 - 60 in packed decimal
    clock_minutes = uint16_t(clock_minutes + 1);
  }
  clock_seconds = seconds;
}

void race_upload_queue_drain() {
  using namespace track_ram;
  // Both indices are slot offsets: an odd one is read as the slot below it, so the walk
  // meets the end whatever the race left in them.
  for (int taken = 0; taken < k_slots_a_refresh && budget() > 0; taken++) {
    uint16_t slot = uint16_t(oldest_slot & k_slot_mask);
    if (slot == (next_slot & k_slot_mask)) break;
    RamWord size{k_slot_size + slot}, source{k_slot_source + slot}, vram{k_slot_vram + slot};
    RamWord bank{k_slot_bank + slot};
    if (bank & k_slot_duplicate) {
      oldest_slot = uint16_t((slot + 2) & k_slot_mask);
      continue;
    }
    uint32_t bytes = size == 0 ? 0x10000 : uint16_t(size);
    uint32_t from = uint32_t(bank & 0xFF) << 16 | source;
    if (int64_t(bytes) <= budget()) {
      video_upload_vram(vram, from, bytes);
      spend(bytes + k_slot_overhead);
      RamWord colour_at{k_slot_colour_at + slot};
      // The object shows only once its drawing is in place.
      if (colour_at != 0) ram_wr16(colour_at, RamWord{k_slot_colour + slot});
      oldest_slot = uint16_t((slot + 2) & k_slot_mask);
      continue;
    }
    // A part as large as the budget, kept even so the drawing's words stay whole; the
    // rest waits for the next refresh.
    uint16_t part = uint16_t(budget() & ~1);
    if (part != 0) {
      video_upload_vram(vram, from, part);
      source = uint16_t(source + part);
      vram = uint16_t(vram + part / 2);
      size = uint16_t(bytes - part);
    }
    race_upload_budget = 0;
    break;
  }
}

void race_view_scrolls() {
  if (!(work_flags & k_race_paused)) {
    // The curve is signed: a curve to the left carries a borrow into the high byte.
    int16_t curve = int16_t(uint16_t(curve_shown));
    uint32_t sum = uint32_t(uint16_t(horizon_scroll_low)) + uint16_t(curve);
    horizon_scroll_low = uint16_t(sum);
    horizon_scroll_high = uint8_t(horizon_scroll_high + (sum >> 16) + (curve < 0 ? 0xFF : 0));
  }
  uint16_t word = uint16_t(horizon_scroll + 60);
  uint16_t shown = backdrop_offset_shown;
  uint16_t first = int16_t(uint16_t(horizon_lean)) < 0 ? uint16_t(word - (word >> 3)) : word;
  ram_wr16(uint16_t(bg1_backdrop + shown), first);
  ram_wr16(uint16_t(bg2_backdrop + shown), word);
}

void race_cycle_blocks() {
  for (int b = 0; b < k_stripe_block_count; b++) {
    uint32_t block = k_stripe_blocks + k_stripe_block_bytes * uint32_t(b);
    uint16_t first = ram_rd16(block);
    for (uint32_t i = 0; i < k_stripe_entries; i++) {
      uint16_t word = i + 1 < k_stripe_entries ? ram_rd16(block + 8 * (i + 1)) : first;
      for (uint32_t k = 0; k < 4; k++) ram_wr16(block + 8 * i + 2 * k, word);
    }
  }
}

void irq_race_band() {
  uint16_t band = band_current;
  band_streams_start(band);
  band = uint16_t(band + 1);
  band_current = band;
  band_arm(band);
}

void nmi_race_full() {
  race_upload_budget = k_race_budget;
  if (race_frame_flags & k_frame_waits) take_frame();
  send_sprites_and_colours();
  race_upload_queue_drain();
  video_set_color(k_hud_colour, colour7);
  video_set_color(k_road_colour_a, track_ram::colour_above);
  video_set_color(k_road_colour_b, track_ram::colour_above);
  // The HUD's words wait for a refresh that sent nothing else.
  if (race_upload_budget == k_race_budget && (race_frame_flags & k_hud_redraw)) {
    race_frame_flags = uint16_t(race_frame_flags & ~k_hud_redraw);
    race_hud_draw();
  }
  raster_channels();
  race_view_scrolls();
  video_set_window_bg12(ram_rd8(k_window_settings_shown));
  video_set_window_bg34(ram_rd8(k_window_settings_shown + 1));
  video_set_window_obj(ram_rd8(k_window_settings_shown + 2));
  video_set_color_math_control(ram_rd8(k_window_settings_shown + 3));
  video_set_color_math(ram_rd8(k_window_settings_shown + 4));
  video_set_fixed_color(ram_rd8(k_window_settings_shown + 5));
  bool paused = (work_flags & k_race_paused) != 0;
  if (!paused && (shared_ram::player1.flags() & k_race_started)) race_clock_step();
  bands_start();
  if ((frame_counter & 3) == 0) race_cycle_blocks();
  engine_sound();
  nmi_race_tail();
}

// Picture registers, raster DMA and CPU settings that the converted game still writes.
// The picture is drawn from game memory and the captured uploads, never from register
// state, so each call takes its value and does nothing.
#pragma once
#include <cstdint>

#define ZV_IGNORED_CALLS(X)                                                                            \
  X(video_set_vram_increment) X(video_set_m7a) X(video_set_m7b) X(video_set_m7c) X(video_set_m7d)     \
  X(video_set_m7x) X(video_set_m7y) X(video_set_m7_vofs) X(video_set_m7_select) X(video_set_bg1_hofs) \
  X(video_set_bg1_vofs) X(video_set_bg2_hofs) X(video_set_bg2_vofs) X(video_set_bg3_hofs)             \
  X(video_set_bg3_vofs) X(video_set_bg4_hofs) X(video_set_bg4_vofs) X(video_set_mosaic)               \
  X(video_set_window_position) X(video_set_window_logic_bg) X(video_set_window_logic_obj)             \
  X(video_set_main_window_mask) X(video_set_sub_window_mask) X(video_set_screen_init)                  \
  X(video_set_bg_mode) X(video_set_bg_map) X(video_set_bg_tiles) X(video_set_obj_select)              \
  X(video_set_display) X(video_set_oam_address) X(video_set_main_screen) X(video_set_sub_screen)      \
  X(video_set_color_math) X(video_set_color_math_control) X(video_set_fixed_color)                    \
  X(video_set_window_bg12) X(video_set_window_bg34) X(video_set_window_obj) X(video_set_cgram_address) \
  X(dma_hdma_setup) X(dma_hdma_set_indirect_bank) X(dma_hdma_set_table) X(dma_hdma_set_mode)          \
  X(dma_hdma_set_bank) X(video_hdma_enable) X(platform_set_rom_speed) X(platform_set_wram_address)     \
  X(platform_set_irq_h) X(platform_set_irq_h_low)

#define ZV_DECLARE_IGNORED(name) void name(uint32_t value);
ZV_IGNORED_CALLS(ZV_DECLARE_IGNORED)
#undef ZV_DECLARE_IGNORED

// Waits the console needed while starting up; nothing to wait for here.
void platform_wait_vblank_start();
void platform_wait_coproc_start();
// The game runs as on the 60 Hz console.
bool video_is_pal();

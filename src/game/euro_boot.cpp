// The European release's boot screen, shown once at a cold start before the title
// card. Its code and data exist only in that cartridge, so its addresses are the
// European cartridge's own and are read as they are.
#include <cstdint>

#include "game/boot.h"
#include "game/nmi_ram.h"
#include "game/pads_ram.h"
#include "game/platform.h"

namespace {

constexpr uint32_t k_video_setup = 0x81CB81;
constexpr uint32_t k_picture_tiles = 0x85CE7E;   // to VRAM $1000
constexpr uint32_t k_picture_map = 0x85D436;     // to VRAM $0000
constexpr uint32_t k_colours = 0x85D4E1;         // 16 colours
constexpr unsigned k_dp = 0x0100;
constexpr uint16_t k_fade_step = 0x0080;
constexpr uint16_t k_full_brightness = 0x0F00;
constexpr unsigned k_show_refreshes = 180;

void unpack_to_vram(uint32_t source, uint16_t vram) {
  decompress_to_vram(k_dp, uint8_t(source >> 16), uint16_t(source), vram);
}

// Any button on any pad: a pad reports 0 in its low four bits, an absent one just 1.
bool any_button_held() {
  using namespace pads_ram;
  uint16_t held = uint16_t(pad1.held | pad2.held | pad3.held | pad4.held);
  return held > k_not_a_pad_bits;
}

}  // namespace

void europe_boot_screen_load() {
  nmi_ram::screen_fade.brightness() = 0;
  video_load_screen(k_video_setup);
  video_set_main_screen(0x01);
  video_set_sub_screen(0x00);
  video_set_main_window_mask(0x00);
  video_set_sub_window_mask(0x00);
  unpack_to_vram(k_picture_tiles, 0x1000);
  unpack_to_vram(k_picture_map, 0x0000);
  video_upload_cgram(0, k_colours, 32);
}

void europe_boot_screen_show() {
  using nmi_ram::frame_counter;
  using nmi_ram::screen_fade;
  screen_fade.target() = k_full_brightness;
  screen_fade.step() = k_fade_step;
  uint16_t seen = frame_counter;
  for (unsigned shown = 0; shown < k_show_refreshes;) {
    platform_wait_vblank();
    if (frame_counter == seen) continue;
    seen = frame_counter;
    if (any_button_held()) break;
    shown++;
  }
  screen_fade.target() = 0;
  screen_fade.step() = uint16_t(-k_fade_step);
  while (screen_fade.step() != 0) platform_wait_vblank();
}

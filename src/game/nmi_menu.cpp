// The two-task screens' refresh work (championship, shop and ticker for two players):
// the raster interrupt half-way down draws the second player's half, the refresh
// interrupt the first; each half keeps its variables in its own block ($0100, $0200).
#include "cartridge/rom.h"
#include "game/frame.h"
#include "game/nmi_ram.h"
#include "game/champ.h"
#include "game/shop.h"
#include "game/platform.h"

using namespace nmi_ram;

namespace {
// The raster handler that draws the second half, at line 108.
constexpr uint32_t k_second_half_irq = 0x80BC9B;
// A half's frame hook: an offset in bank $80.
constexpr uint32_t k_hook_bank = 0x800000;
constexpr uint32_t k_hook_shop_panel = 0x80B149;
constexpr uint32_t k_hook_none = 0x80B94F;
constexpr uint32_t k_hook_menu_bar = 0x80C5E0;
// A half's upload ring: 32 slots of the queue arrays, stepped by 2 within 64 bytes.
constexpr uint32_t k_ring_slots = 32;
}  // namespace

namespace {

inline uint32_t long_address(uint32_t bank, uint32_t offset) { return (bank & 0xFF) << 16 | (offset & 0xFFFF); }

void upload_half_sprites(const TaskHalf& half) {
  video_upload_oam(0, long_address(0x81, half.sprite_shadow()), 544);
}

// Held and pressed buttons of one half: a press stays marked while the button is held,
// until the game clears its bit.
void pad_edges(const TaskHalf& half, uint16_t pad) {
  uint16_t before = half.held();
  half.held() = pad;
  half.pressed() = uint16_t(pad & (uint16_t(~before) | half.pressed()));
}

}  // namespace

// The raster interrupt at the middle of the screen: the second half's picture.
void irq_menu_frame() {
  upload_half_sprites(second_half);
  video_upload_cgram(0, k_colour_shadow_2, 512);
}

void irq_menu_frame_tail() {
  upload_slot_drain(uint16_t(second_half.base));
  task_frame_hook(uint16_t(second_half.base));
}

void nmi_menu_frame() {
  fade_step(second_half.fade().at);
  pad_edges(first_half, pad1.held);
  pad_edges(second_half, pad2.held);
  bool even = (frame_counter & 1) == 0;
  first_half.parity() = even ? 1 : 0;
  second_half.parity() = even ? 0 : 1;
  first_half.parity_hi() = 0;
  second_half.parity_hi() = 0;
  // The halves' upload rings take turns, one a refresh.
  uint16_t left = even ? menu_ring_drain(first_half.ring_read().index, first_half.ring_write().index, 0)
                       : menu_ring_drain(second_half.ring_read().index, second_half.ring_write().index, 256);
  upload_budget = left;
  video_upload_cgram(0, k_colour_shadow, 512);
  upload_half_sprites(first_half);
  platform_set_irq_v(108);
  irq_offset = uint16_t(zorvek_rom(k_second_half_irq));
  upload_slot_drain(uint16_t(first_half.base));
  uint8_t level = first_half.fade().brightness().hi();
  video_set_display(level ? level : 0x80);
}

void nmi_menu_frame_tail() {
  // Both halves waiting in wait_flag_76 go on together.
  if ((first_half.wait_flags() & 0x10) && (second_half.wait_flags() & 0x10)) {
    first_half.wait_flags() = uint8_t(first_half.wait_flags() | 0x08);
    second_half.wait_flags() = uint8_t(second_half.wait_flags() | 0x08);
  }
  task_frame_hook(uint16_t(first_half.base));
}

// A ring slot's count of 0 has nothing to send: the slot is passed over, not taken as
// the console DMA's 65,536 bytes, which would overwrite all of VRAM outside any budget.
// The read index keeps to its ring's 32 slots, as the upload queue's does, and one drain
// takes each slot at most once: indices loaded from a game-memory file that never meet
// (an odd write index, or one in the other half's ring) end the drain after one lap
// instead of passing over empty slots for ever.
uint16_t menu_ring_drain(uint32_t read_index_at, uint32_t write_index_at, uint16_t ring_offset) {
  RamWord read{read_index_at}, write{write_index_at};
  uint16_t budget = 3072;
  uint16_t i = uint16_t(ring_offset + (read & 63));
  for (uint32_t taken = 0; i != write && taken < k_ring_slots; taken++) {
    if (budget == 0) {
      read = i;
      return 0;
    }
    uint16_t count = queue_count(i);
    uint32_t source = long_address(queue_bank(i), queue_source(i));
    uint16_t vram = queue_vram(i);
    if (count <= budget) {
      if (count != 0) video_upload_vram(vram, source, count);
      i = uint16_t(ring_offset + ((i + 2) & 63));
      budget = uint16_t(budget - count);
    } else {
      video_upload_vram(vram, source, budget);
      queue_count(i) = uint16_t(count - budget);
      queue_source(i) = uint16_t(queue_source(i) + budget);
      queue_vram(i) = uint16_t(vram + budget / 2);
      read = i;
      return 0;
    }
  }
  read = i;
  return budget;
}

// A half's unpacked block goes up at most 7,168 bytes a refresh. The bank steps when the
// source offset carries, and the piece is taken from the stepped bank, as the console's
// routine did.
void upload_slot_drain(uint16_t base) {
  TaskHalf half{base};
  uint16_t count = half.slot_count();
  if (count == 0) return;
  if (count > 7167) {
    uint16_t offset = half.slot_source();
    uint32_t next = uint32_t(offset) + 7168;
    if (next > 0xFFFF) half.slot_bank() = uint16_t(half.slot_bank() + 1);
    uint16_t vram = half.slot_vram();
    video_upload_vram(vram, long_address(half.slot_bank(), offset), 7168);
    half.slot_count() = uint16_t(count - 7168);
    half.slot_source() = uint16_t(next);
    half.slot_vram() = uint16_t(vram + 3584);
  } else {
    video_upload_vram(half.slot_vram(), long_address(half.slot_bank(), half.slot_source()), count);
    half.slot_count() = 0;
  }
}

void task_frame_hook(uint16_t base) {
  TaskHalf half{base};
  uint32_t hook = zorvek_rom_us(k_hook_bank | half.frame_hook());
  switch (hook) {
    case k_hook_shop_panel:
      shop_panel_frame(base);
      return;
    case k_hook_none:
      return;
    case k_hook_menu_bar:
      break;
    default:
      platform_unported("a task's frame hook other than $80:B94F, $80:B149 and $80:C5E0");
  }
  uint16_t step = menu_bar_lines(base);
  if (step > 11) platform_unported("$80:C636: a menu bar step past its table");
  switch (step / 2) {
    case 0:
      break;
    case 1:
      menu_bar_open_step(base);
      break;
    case 2:
      menu_bar_close_step(base);
      break;
    case 3:
      menu_bar_open_colours_step(base);
      break;
    case 4:
      menu_bar_open_controls_step(base);
      break;
    case 5:
      menu_bar_open_panel_step(base);
      break;
  }
  menu_bar_lines_end(base);
}

// The converted game's platform: every call the game makes on the host, by group. The
// game reaches the host through this header alone (with game memory, the saved
// sections and the cartridge readers); the calls are carried out by the host's modules.
#pragma once
#include <cstdint>

// ---- picture registers, raster DMA and CPU settings -------------------------------
// The picture is drawn from game memory and the captured uploads, never from register
// state, so each of these takes its value and does nothing.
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

// ---- video uploads (recorded and passed to the asset capture) ---------------------
// VRAM addresses are word addresses, sources 24-bit bus addresses.
void video_set_vram_address(uint32_t vram);
// count 1-65536; returns the asset capture's answer.
int video_upload_vram(uint32_t vram, uint32_t source, uint32_t count);
void video_fill_vram(uint32_t vram, uint8_t value, uint32_t count);
void video_write_vram_word(uint32_t vram, uint16_t value);
void video_upload_cgram(uint32_t first, uint32_t source, uint32_t count);
void video_set_color(uint32_t index, uint16_t bgr555);
void video_upload_oam(uint32_t unused, uint32_t source, uint32_t count);

// Annotations the converted game makes just before the uploads they describe, so that
// the capture knows where the data came from (the console had no such calls).
void video_note_source(uint32_t source, uint32_t vram);
void video_note_hud_run(uint32_t number, uint32_t vram);
void video_note_vs_panels(uint32_t vram, uint32_t source);

// DMA streams: set a channel up, then kick a mask of channels.
void dma_stream_setup(uint32_t channel, uint32_t control, uint32_t target, uint32_t source);
void dma_stream_set_source(uint32_t channel, uint16_t offset);
void dma_stream_size(uint32_t channel, uint32_t count);
void dma_stream_kick(uint32_t mask);

// ---- the game's upload helpers ----------------------------------------------------
// Immediate uploads; a count of 0 stands for 65,536 bytes, as the console's DMA read it.
void upload_vram_now(uint16_t first, uint8_t bank, uint16_t offset, uint16_t count);
void upload_cgram_now(uint8_t first, uint8_t bank, uint16_t offset, uint16_t count);

// Fixed uploads of tiles the game has built or unpacked in bank $7F.
void upload_7f_to_3000();
void upload_tiles_3300(uint16_t index, uint16_t offset);
void upload_tiles_3700(uint16_t index, uint16_t offset);
void upload_tiles_7700(uint16_t index, uint16_t offset);
void upload_tiles_7b00(uint16_t index, uint16_t offset);
void upload_tiles_c280(uint16_t index, uint16_t offset);
void upload_tiles_c680(uint16_t index, uint16_t offset);

// Unpacks a block into $7F:0000 (decoder cells at direct page `dp`) and uploads it to
// VRAM word `vram`; returns the bus address just past the packed block.
uint32_t decompress_to_vram(uint16_t dp, uint8_t bank, uint16_t offset, uint16_t vram);
// Fills all of VRAM with the cartridge's fill byte.
void clear_vram();
// The intro's picture, uploaded a piece a refresh.
void intro_upload_part_a();
void intro_upload_part_b();
void upload_slice(uint16_t n);
// The menu screens' drawings, arrangement and colours, and their text drawings.
void menu_gfx_load(uint16_t dp);
void menu_bg_gfx_load(uint16_t dp);

// The 68-byte block of picture settings a screen starts with, replayed into the
// register calls (only the VRAM address and the interrupt settings have an effect).
void video_load_screen(uint32_t block);
void video_load_screen_long(uint8_t bank, uint16_t offset);

// The upload queue (game/shared_ram.h).
void vram_queue_push(uint16_t count, uint16_t vram, uint16_t offset, uint8_t bank);
// Sends queued entries until the queue is empty or the refresh's budget at $002C is
// spent; an entry larger than what is left goes in pieces over several refreshes.
void vram_queue_drain();

// ---- the block decoder ------------------------------------------------------------
// Unpacks one block and returns the bytes produced (16-bit: 0 stands for 65,536). The
// working cells at D+$00..D+$0A are left as the console left them. `end_offset`, when
// given, receives the source offset just past the block's zero byte.
uint16_t decompress(uint32_t d, uint32_t source_bank, uint32_t source_offset, uint32_t dest_bank,
                    uint32_t dest_offset, uint16_t* end_offset);
// The same with the arguments at the widths the console passed them.
uint16_t decompress_near(uint16_t d, uint8_t source_bank, uint16_t source_offset, uint8_t dest_bank,
                         uint16_t dest_offset, uint16_t* end_offset);
// Unpacks a block into bank $7F at the offset held at D+$5E and hands it to the refresh
// interrupt through the upload slot at D+$64..D+$6A, for upload to VRAM word `vram`.
// Waits for refreshes first while the previous block is still being uploaded. Returns
// the bytes produced.
uint16_t queue_unpacked_upload(uint16_t d, uint8_t source_bank, uint16_t source_offset, uint16_t vram,
                               uint16_t* end_offset);

// ---- notes to the asset capture and the renderers from the refresh interrupt ------
void assets_ending_note_nmi();
// Which player's view the following race uploads belong to.
void assets_race_set_view(uint32_t view);
// The interrupt routine that runs this refresh (a USA cartridge address for the general
// handler's part, the race handlers' sub-target otherwise).
void race_start_screen_note_nmi(uint32_t routine);
void race_screen_note_nmi(uint32_t routine);

// ---- interrupts --------------------------------------------------------------------
// The console's interrupt-enable register: bit 7 turns the vertical-blank NMI on.
void platform_set_interrupts(uint8_t value);
// The raster interrupt line, whole or by byte; 0 means no raster interrupt.
void platform_set_irq_v(uint16_t line);
void platform_set_irq_v_low(uint8_t byte);
void platform_set_irq_v_high(uint8_t byte);
extern uint16_t g_irq_v;   // the raster line the game last set (saved section)

// ---- refresh waits (game task and second task only) ------------------------------
void platform_wait_vblank();
void platform_frame_overrun();
void platform_view_flagged();
// The refresh counter of the run.
uint32_t port_frame_number();
// The race at 60 refreshes a second (a pacing setting of the run).
bool port_race_60();

// ---- two-task screens --------------------------------------------------------------
void platform_task_split(void (*fn)(uint32_t));
void platform_task_join();

// ---- controllers -------------------------------------------------------------------
// Pad 1's word now.
uint16_t input_pad1();
// What the first controller port reports about its device: a standard pad.
int input_port1_data();
// The multitap's pads in pairs: the first pair is pads 2 and 3, the second pad 4 and an
// empty fifth position. Bit 0 of `present` is the first pad's presence, bit 1 the
// second's.
void input_multitap_pair(bool second, uint16_t* a, uint16_t* b, int* present);

// ---- sound -------------------------------------------------------------------------
bool sound_is_ready();
// The game's 16-byte sound-driver message of this refresh.
void sound_send_frame(const uint8_t* message);
void sound_boot_begin();
void sound_boot_start();
void sound_clear_ports();
// One block of the driver upload: `count` bytes from bus address `src` to sound memory.
void sound_boot_block(uint16_t dest, uint32_t src, uint16_t count);
void sound_upload_begin();
void sound_upload_end();
// One block of a set's upload list.
void sound_upload_block(uint16_t dest, uint32_t src, uint16_t count);
// One sample: `count` BRR bytes from `src`, placed at `dest` in sound memory with its
// loop point at sound-memory address `loop`.
void sound_upload_sample(unsigned slot, uint16_t dest, uint32_t src, uint16_t count, uint16_t loop);
// A line naming what the loaded set holds, for the refresh loop's sound screens.
void port_sound_print_set_summary();

// ---- errors ------------------------------------------------------------------------
// The one way out for errors the running game cannot go on from.
[[noreturn]] void port_fatal(const char* message);
// printf-style convenience for messages with values.
[[noreturn]] void port_fatalf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The game reached a routine that is not converted yet.
[[noreturn]] void platform_unported(const char* what);

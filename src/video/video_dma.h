// The converted game's side of its video uploads: fixed uploads, decompress-then-upload,
// the upload queue that the refresh interrupt drains within a byte budget, and the
// screen-register block loader.
#pragma once
#include <cstdint>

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

// The upload queue (video/video_ram.h).
void vram_queue_push(uint16_t count, uint16_t vram, uint16_t offset, uint8_t bank);
// Sends queued entries until the queue is empty or the refresh's budget at $002C is
// spent; an entry larger than what is left goes in pieces over several refreshes.
void vram_queue_drain();

// The game's video uploads: VRAM uploads, fills and single words, colour and object
// uploads, and DMA streams set up channel by channel. Nothing keeps an image of VRAM;
// each call is passed on at once to the asset capture (video/asset_hooks.h) and colour
// uploads also to the colour table. Two pieces of video state are kept: the bounds of
// the VRAM address register and the left-over tile, VRAM words $5AB8-$5ABF.
//
// That tile is tile 343 of the race HUD's 2bpp layer (tile base $5000). Whatever upload
// happened to cover it last decides its contents, so it cannot be recognised as a
// graphic; it is copied byte for byte instead.
#pragma once
#include <cstdint>

inline constexpr uint32_t k_left_first = 0x5AB8;   // first VRAM word of the left-over tile
inline constexpr uint32_t k_left_last = 0x5ABF;

// All in the saved section.
extern uint8_t g_stream_target[8];   // B-bus register each DMA channel writes ($18/$19: VRAM data)
extern uint32_t g_stream_size[8];
extern uint32_t g_stream_src[8];     // 24-bit bus source
extern uint8_t g_vram_addr_known;
extern uint32_t g_vram_lo;           // lowest and highest word the VRAM address register can hold
extern uint32_t g_vram_hi;
extern uint8_t g_left_bytes[16];     // byte 2k low, 2k+1 high byte of word $5AB8+k
extern uint8_t g_left_known;

// The recorded calls. VRAM addresses are word addresses, sources 24-bit bus addresses.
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

// The left-over tile for the race renderer: true and the 16 bytes when known.
bool video_left_over_157(const uint8_t** bytes);

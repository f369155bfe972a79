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

#include "game/platform.h"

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


// The left-over tile for the race renderer: true and the 16 bytes when known.
bool video_left_over_157(const uint8_t** bytes);

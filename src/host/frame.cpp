#include "host/frame.h"

#include "host/state_section.h"

ZV_SAVED_BSS uint32_t g_frame_count;
uint32_t g_frame_limit;

uint32_t port_frame_number() { return g_frame_count; }

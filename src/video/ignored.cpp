/*
 * Expands the header's name list into empty functions, so those calls change nothing.
 */
#include "game/platform.h"

#define ZV_DEFINE_IGNORED(name) \
  void name(uint32_t) {}
ZV_IGNORED_CALLS(ZV_DEFINE_IGNORED)
#undef ZV_DEFINE_IGNORED

void platform_wait_vblank_start() {}
void platform_wait_coproc_start() {}
bool video_is_pal() { return false; }

/*
 * Expands ZORVEK_REAL_RELEASES into the release table and counts its rows.
 */
#include "cartridge/releases.h"

const RomReleaseEntry k_releases[] = {ZORVEK_REAL_RELEASES};
const size_t k_release_count = sizeof k_releases / sizeof k_releases[0];

// Converted code on another release: a map of the test's own, registered for an image of
// the test's own and installed as the loading code installs a release's map, so that
// zorvek_rom and rom_release_current answer as they would on that release. Removed, and
// the reads left as they were, when the object goes.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cartridge/rom.h"
#include "cartridge/rom_release.h"

class ReleaseMapInstall {
 public:
  ReleaseMapInstall()
      : saved_pieces_(g_rom_pieces), saved_count_(g_rom_piece_count), saved_release_(g_release) {}
  ReleaseMapInstall(const ReleaseMapInstall&) = delete;
  ReleaseMapInstall& operator=(const ReleaseMapInstall&) = delete;
  ~ReleaseMapInstall() {
    if (registered_) rom_release_unregister_map(&map_);
    rom_release_apply(nullptr, k_release_usa, nullptr, 0);
    g_rom_pieces = saved_pieces_;
    g_rom_piece_count = saved_count_;
    g_release = saved_release_;
  }

  // `ranges`: the map's lines, "start end release-start kind" in hex file offsets. The
  // image gets the release's header region byte; its checksum goes into the map.
  void install(std::vector<uint8_t>* image, uint32_t release, const std::string& ranges) {
    (*image)[k_region_byte] = release == k_release_japan ? 0 : 2;
    uint32_t hash = rom_fnv1a(image->data(), image->size());
    char head[32];
    std::snprintf(head, sizeof head, "# fnv1a %08X\n", hash);
    text_ = head + ranges;
    map_ = {release, "test_map.txt", text_.data(), text_.size(), hash};
    rom_release_register_map(&map_);
    registered_ = true;
    char detail[256] = "";
    ASSERT_TRUE(rom_release_apply(image->data(), release, detail, sizeof detail)) << detail;
    ASSERT_EQ(rom_release_current(), release);
  }

 private:
  static constexpr size_t k_region_byte = 0x7FD9;
  std::string text_;
  RomExtraMap map_{};
  bool registered_ = false;
  const RomPiece* saved_pieces_;
  int saved_count_;
  uint32_t saved_release_;
};

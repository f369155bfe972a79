// The internal header at $00:FFC0: a LoROM cartridge of the USA release.
#include <cstring>

#include "../cart_image.h"

static void build_header(CartImage& cart) {
  const char title[22] = "ZORVEK TEST CARTRIDGE";
  std::vector<uint8_t> h(title, title + 21);
  h.push_back(0x20);  // $FFD5 map mode: LoROM
  h.push_back(0x00);  // $FFD6 cartridge type
  h.push_back(0x0A);  // $FFD7 ROM size: 1 MiB
  h.push_back(0x00);  // $FFD8 RAM size
  h.push_back(0x01);  // $FFD9 region: North America
  h.push_back(0x00);  // $FFDA developer
  h.push_back(0x00);  // $FFDB version
  cart_place(cart, 0x00FFC0, h);
}
ZV_CART_AREA("header", 0, build_header);

// Room for each packed block of the game's layout: the block at each address must end
// before the next table the game reads in the same bank (or at the bank's end, where
// the decoder would wrap into work memory). Listed once here, so an area that places a
// block learns at once that it is too large, before the neighbour's area exists.
#include "cart_image.h"

namespace {

struct Room {
  uint32_t address;   // block start
  uint32_t limit;     // next table read in the bank (exclusive end); 0 = the bank's end
};

const Room k_rooms[] = {
    {0x85FA8B, 0},                   // menu background arrangement
    {0x878000, 0x878190},            // shop BG2 map
    {0x878190, 0x8786BE},            // championship object font
    {0x8786BE, 0x87898E},            // championship object graphics
    {0x87898E, 0x878B3D},            // championship gears object tiles
    {0x878B3D, 0x878C10},            // race HUD map
    {0x878C10, 0x878E04},            // VS HUD tiles
    {0x878E04, 0x87F367},            // VS object tiles B
    {0x87F367, 0x87F5BC},            // credits BG1 map
    {0x87F5BC, 0x87F861},            // title object drawings
    {0x87F861, 0},                   // title text drawings
    {0x888000, 0x888601},            // shop BG tiles B
    {0x888601, 0x888C7D},            // password text drawings
    {0x888C7D, 0x88929A},            // ticker mode-7 tiles (track colours follow)
    {0x88F87F, 0x88FEC3},            // menu text B
    {0x88FEC3, 0},                   // menu text A
    {0x89FAA9, 0},                   // ending objects B
    {0x8ADBFF, 0x8AE7F0},            // ending tiles A
    {0x8AE7F0, 0x8AF1E8},            // ending ship background
    {0x8AF1E8, 0x8AF3F0},            // ending tiles B
    {0x8AF3F0, 0x8AF546},            // ending ship objects (object colours follow)
    {0x8AF662, 0x8AF72A},            // ending map A (its first 4 bytes are colours)
    {0x8C8000, 0x8C8B54},            // championship name tiles
    {0x8C8B54, 0x8C95C3},            // championship gears tiles (colours follow)
    {0x8D8000, 0x8D895F},            // intro text drawings = shop BG tiles A
    {0x8D895F, 0x8D8B70},            // shop object icons (race colours follow)
    {0x8DF696, 0},                   // VS background drawings
    {0x8F8000, 0x8F83CC},            // shop list: paint
    {0x8F83CC, 0x8F852E},            // championship BG tiles A
    {0x8F852E, 0x8F85F5},            // race HUD map, mode 1
    {0x8F85F5, 0},                   // race HUD font
    {0x90C320, 0x90C343},            // championship object bar
    {0x90C343, 0x90C454},            // intro mode-7 map
    {0x90C454, 0},                   // track set 7
    {0x91AADF, 0},                   // results stars drawings
    {0x9280B2, 0},                   // race-start pack
    {0x938401, 0x93C1BE},            // track set 1
    {0x93C1BE, 0},                   // track set 3
    {0x948020, 0x948856},            // intro mode-7 drawings
    {0x948856, 0x94C36A},            // track set 4
    {0x94C36A, 0},                   // credits BG1 tiles
    {0x958000, 0x958CAB},            // ticker mode-7 map
    {0x958CAB, 0x95C634},            // track set 0
    {0x95C634, 0},                   // track set 5
    {0x968109, 0x96B9FE},            // track set 2
    {0x96B9FE, 0x96EE52},            // track set 6
    {0x96EE52, 0},                   // menu background drawings
    {0x978000, 0x97A24D},            // shop list: special
    {0x988000, 0x989FEB},            // championship BG/object tiles B
    {0x989FEB, 0},                   // race backdrop
    {0x998000, 0x9997E4},            // shop list: engine
    {0x99B3D5, 0},                   // race object dots
    {0x9AEB44, 0},                   // title pack
    {0x9B8080, 0x9B8125},            // VS HUD map
    {0x9B8125, 0x9BDE33},            // VS object tiles
    {0x9BDE33, 0},                   // track set 8
    {0x9C8040, 0x9C8FC3},            // shop list: gearbox
    {0x9C8FC3, 0x9C9093},            // race-start shutter maps
    {0x9C9093, 0x9CA04F},            // race object tiles C
    {0x9CA04F, 0},                   // race object tiles B
    {0x9D8000, 0x9D8F55},            // shop list: tires
    {0x9D8F55, 0x9D9F2A},            // shop list: boost
    {0x9D9F2A, 0},                   // race object tiles
    {0x9E8000, 0},                   // shop list: armor
    {0x9F8000, 0x9FF422},            // championship control tiles
    {0x9FF422, 0},                   // ending beam
};

}  // namespace

uint32_t cart_packed_room(uint32_t bus_address) {
  uint32_t a = bus_address | 0x800000;
  uint32_t bank_end = (a & 0xFF0000) + 0x10000;
  for (const Room& r : k_rooms)
    if (r.address == a) return r.limit ? r.limit : bank_end;
  return bank_end;
}

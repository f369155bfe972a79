// What the options screen and its menus read: the five menus with their items and
// string lists, the list of menus whose states are set when the screen opens, the
// pad-dependent items and their masks, the glow offsets of the text rows and the
// highlighted row's colour cycle. (The qualify-failed screen's two lines are the tails
// of the European card's first two lines: the title area places them.)
#include <string>
#include <vector>

#include "../cart_gen.h"
#include "../cart_image.h"
#include "game/menus_measured.h"
#include "game/menus_ram.h"

namespace {

using namespace menus_measured;

// The string lists live in a free stretch of bank $8A.
constexpr uint32_t k_strings = 0x8AD000;
constexpr uint32_t k_strings_end = 0x8AD400;

struct ItemSpec {
  std::vector<const char*> choices;
  uint16_t action;
  uint16_t offset;
  uint16_t initial;
};

constexpr uint16_t k_focused = menus_ram::k_state_focus | menus_ram::k_state_highlight;

// Places the strings of every item (codes 32-90 only) and the menu that names them;
// the menu must fit the room the game's layout leaves it.
void place_menu(CartImage& cart, uint32_t& strings, uint32_t at, uint32_t room, uint16_t row,
                const std::vector<ItemSpec>& items) {
  std::vector<uint8_t> menu;
  cart_append_word(menu, row);
  cart_append_word(menu, k_no_item_before);
  for (const ItemSpec& item : items) {
    std::vector<uint8_t> list;
    for (const char* c : item.choices) {
      for (const char* p = c; *p; p++) {
        if (*p < 32 || *p > 90) cart_fail("menu string \"%s\": a character outside the menu font", c);
        list.push_back(uint8_t(*p));
      }
      list.push_back(0);
    }
    if (item.initial == k_no_item_before) cart_fail("menu at $%06X: an initial state of $FFFF", at);
    cart_place(cart, strings, list);
    cart_append_word(menu, uint16_t(strings));
    cart_append_word(menu, item.action);
    cart_append_word(menu, item.offset);
    cart_append_word(menu, item.initial);
    strings += uint32_t(list.size());
  }
  cart_append_word(menu, 0);
  if (menu.size() > room) cart_fail("menu at $%06X: %zu bytes, room %u", at, menu.size(), room);
  if (strings > k_strings_end) cart_fail("menu strings past their stretch");
  cart_place(cart, at, menu);
}

void build_menus(CartImage& cart) {
  uint32_t strings = k_strings;
  // Items are printed every 3 rows from the header's row; rows 10 + 3k meet the centring
  // table's bands.
  place_menu(cart, strings, k_main_menu, 43, 13,
             {{{"ONE PLAYER"}, k_start_one_player, 0x00, k_focused},
              {{"MORE GAMES"}, k_open_game_menu, 0x02, 0},
              {{"OPTIONS"}, k_open_options, 0x04, 0}});
  place_menu(cart, strings, k_game_menu, 115, 10,
             {{{"SPLIT SCREEN"}, k_start_split, 0x06, k_focused},
              {{"TWO PLAYERS"}, k_start_two_players, 0x08, 0},
              {{"VS RACE"}, k_open_vs_menu, 0x0A, 0},
              {{"PASSWORD"}, k_password, 0x0C, 0},
              {{"BACK"}, k_leave, 0x0E, 0}});
  place_menu(cart, strings, k_options_menu, 104, 13,
             {{{"EASY", "NORMAL", "HARD"}, k_cycle_difficulty, k_difficulty_offset, k_focused},
              {{"MUSIC A", "MUSIC B"}, k_cycle_music, k_music_offset, 0},
              {{"EXIT"}, k_leave, 0x14, 0}});
  place_menu(cart, strings, k_vs_menu, 46, 13,
             {{{"TWO"}, uint16_t(k_vs_one + k_vs_step), 0x16, k_focused},
              {{"THREE"}, uint16_t(k_vs_one + 2 * k_vs_step), 0x18, 0},
              {{"FOUR"}, uint16_t(k_vs_one + 3 * k_vs_step), 0x1A, 0},
              {{"BACK"}, k_leave, 0x1C, 0}});
  place_menu(cart, strings, k_password_menu, 62, 16,
             {{{"ENTER"}, k_password, 0x1E, k_focused}, {{"BACK"}, k_leave_reset, 0x20, 0}});

  // The menus set from their initial states when the screen opens.
  std::vector<uint8_t> list;
  for (uint32_t menu : {k_main_menu, k_game_menu, k_options_menu, k_vs_menu}) cart_append_word(list, uint16_t(menu));
  cart_append_word(list, 0);
  cart_place(cart, k_menu_list, list);

  // Three and four players need as many pads.
  std::vector<uint8_t> pad_items;
  for (uint16_t offset : {uint16_t(0x18), uint16_t(0x1A), k_pad_items_end}) cart_append_word(pad_items, offset);
  cart_place(cart, k_pad_items, pad_items);
  cart_place(cart, k_pad_masks, {0x00, 0x00, 0x00, 0x01, 0x03});

  // Rows 10-31: the glow byte of the row's band (the first band ends at line 76, then a
  // band every 3 rows).
  std::vector<uint8_t> glow;
  for (uint16_t row = k_glow_first_row; row < k_glow_first_row + k_glow_rows; row++) {
    uint32_t band = (row - 7u) / 3u;
    if (band > menus_ram::k_bands - 1) band = menus_ram::k_bands - 1;
    glow.push_back(uint8_t(band * menus_ram::k_glow_entry_bytes + 1));
  }
  cart_place(cart, k_glow_offsets, glow);
  std::vector<uint8_t> cycle;
  for (int k = 0; k < k_glow_cycle_length; k++) cycle.push_back(uint8_t(k < 16 ? k : 31 - k));
  cart_place(cart, k_glow_cycle, cycle);
}

}  // namespace

ZV_CART_AREA("menus", 55, build_menus);

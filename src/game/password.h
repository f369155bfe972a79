// Passwords: the championship packed into letters at a system's end, and typed back on
// the entry screen, with the special codes the entry screen knows.
#pragma once
#include <cstdint>

// ---- the bit buffer ----
void password_bits_clear();
// Pushes the low n bits of value, lowest first, each added to the check sum.
void password_bits_push(uint16_t value, unsigned n);
// Takes n bits off the bottom; the first taken is the result's most significant.
uint16_t password_bits_pull(unsigned n);
void password_checksum_add();

// ---- packing and letters ----
// Packs the cartridge's fields into the buffer; returns the bits pushed.
uint16_t password_pack();
// Writes the buffer as letters at $0D40: bits / 5 + 1 data letters, two check letters,
// a zero. `length` and `check` (may be null) receive the letters written and the sum.
void password_encode(uint16_t bits, uint16_t* length, uint16_t* check);
// Reads the typed letters back into the buffer: false when the text is too short or a
// letter is not in the alphabet (the text then cannot pass the check).
bool password_decode();
bool password_checksum_ok();
// Writes the fields back from the buffer, the last field first.
void password_unpack();

// ---- the show screen ----
void password_show();
void password_show_open();
void password_show_graphics();
void password_show_text();
void password_show_wait();
// $0D60: the password at $0D40 with a blank between every four letters.
void string_space_fours();

// ---- the entry screen ----
void password_entry();
void password_screen_open();
void password_screen_close();
void password_entry_open();
void password_entry_pads();
// A confirmation on the grid or the command column; true when it was END.
bool password_press_a();
void password_entry_check();
// The typed text among the codes: its handler as a USA address in bank $8A, or 0.
uint16_t password_code_find();
void password_code_run(uint16_t code);
void password_type_char(uint8_t ch);
void password_delete();
void password_text_draw();
void password_caret_place();
void password_caret_blink();
void password_pad_left();
void password_pad_right();
void password_pad_up();
void password_pad_down();
void password_cursor_left();
void password_cursor_right();
void password_cursor_up();
void password_cursor_down();

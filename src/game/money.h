// Prize money: the championship pays in BCD, eight digits kept as two words, low word
// first, so that every money line prints digit by digit.
#pragma once
#include <cstdint>

// The console's 16-bit decimal add: nibble by nibble with carries; `carry_out`
// receives the carry out of the top digit.
uint16_t adc_decimal16(uint16_t a, uint16_t b, unsigned carry_in, unsigned* carry_out);

// Pays one player: the place's prize and each bonus award whose bit is set. The three
// arguments are game-memory addresses (place word, money, bonus word); `carry` comes in
// from the caller and the final carry goes to `out` (may be null).
void prize_one(uint32_t place, uint32_t money, uint32_t bonus, unsigned carry, unsigned* out);
// Pays both players after a championship race; the first's carry goes into the second.
void prize_money_award(unsigned carry, unsigned* out);
// The bonus for one track skipped by entering the championship at a later system: only
// when the game mode says so; player 2's money follows player 1's.
void money_skip_bonus(unsigned* out);

// Both players' money between eight BCD digits and a 16-bit count of whole thousands, as
// a password carries it: `money_from_bcd` leaves the count in each player's low money
// word (the high word 0), `money_to_bcd` turns it back into digits.
void money_from_bcd();
void money_to_bcd();
// Eight BCD digits (low word first as one 32-bit value) less their last three, and the
// five digits of a count back into eight (x 1000).
uint32_t money_shift_down12(uint32_t bcd);
uint32_t money_shift_up12(uint32_t bcd5);
// Five BCD digits to binary by the cartridge's powers of ten, held at 65,535; binary
// back to five digits by subtracting the powers from 10,000 down.
uint16_t bcd_to_binary(uint32_t bcd5);
uint32_t binary_to_bcd5(uint16_t value);
// The lowest BCD digit of `bcd`, taken off it.
unsigned bcd_digit_take(uint32_t* bcd);

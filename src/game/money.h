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

// The track tables and the road ahead.
#pragma once
#include <cstdint>

// Both return the number of list entries examined; track_snap pays the skip bonus
// (money_skip_bonus(out)) for every entry it passes.
unsigned track_snap(unsigned* out);
unsigned track_next();

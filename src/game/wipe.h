// The column wipe between menu screens: the picture closes one column a refresh, and
// opens again the same way once the next screen is in place.
#pragma once
#include <cstdint>

void wipe_columns();
// One column more shut (closing) or open (opening); true when the wipe is complete.
bool wipe_columns_step(bool closing);

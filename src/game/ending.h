// The ending sequence and its three refresh parts.
#pragma once
#include <cstdint>

void ending_run(unsigned which);
void ending_frame_a();
void ending_frame_b();
void ending_frame_c();

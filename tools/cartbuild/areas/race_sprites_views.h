// The head of the track graphics sets unpacked at $7F:0000: the race sprites' seven car
// view words and the tables of car part lists (bank $86) they lead to, by size offset.
#pragma once
#include <cstdint>
#include <vector>

std::vector<uint8_t> race_sprites_car_views();

// The one random generator every scriplet draws from: a 32-bit linear congruential state
// (s := s * 214013 + 2531011) whose draws are (s >> 16) & 0x7FFF, 0..32767.
#pragma once

#include <cstdint>

void seedSharedRandom(uint32_t seed);
int32_t nextSharedRandom();

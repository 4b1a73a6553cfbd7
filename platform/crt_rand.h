#pragma once
// The C runtime's random generator, reproduced so that Linux and Windows
// builds draw the same numbers: the linear congruential sequence of the
// Windows C runtime (state = state * 214013 + 2531011, result bits 16..30).
// One process-wide state, seeded with 1; host thread only.

#include <cstdint>

// Largest value CrtRand returns.
constexpr int32_t kCrtRandMax = 0x7FFF;

// Next value in 0..kCrtRandMax.
int32_t CrtRand();

// Restarts the sequence from seed.
void CrtSrand(uint32_t seed);

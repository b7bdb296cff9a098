// The one random generator of the run: seeded once, uniform over inclusive ranges. The same seed
// gives the same sequence on every machine.
#pragma once

#include <cstdint>

void SeedRandom(std::int32_t seed);
// The generator as the process starts with it, as if seeded with 0.
void ResetRandom();
// A uniform integer in [lo, hi], both included; lo when hi < lo.
int RandomInt(int lo, int hi);

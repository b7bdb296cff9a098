// The run's random generator: PCG32 (64-bit state, XSH-RR output), written out here so that the
// same seed gives the same sequence with every compiler and standard library.
#include "platform/random.h"

struct RandomState {
    std::uint64_t state;
    std::uint64_t increment;  // odd; fixed, so only the seed picks the sequence
};

static constexpr std::uint64_t pcgMultiplier = 6364136223846793005ULL;
static constexpr std::uint64_t pcgIncrement = 1442695040888963407ULL;

// Advances the state and returns the next 32 random bits.
static constexpr std::uint32_t NextRandom32(RandomState& r) {
    std::uint64_t old = r.state;
    r.state = old * pcgMultiplier + r.increment;
    std::uint32_t xorShifted = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
    std::uint32_t rot = static_cast<std::uint32_t>(old >> 59);
    return (xorShifted >> rot) | (xorShifted << ((32 - rot) & 31));
}

// The standard PCG seeding: step once, add the seed, step again, so nearby seeds diverge.
static constexpr RandomState SeededState(std::int32_t seed) {
    RandomState r{0, pcgIncrement};
    NextRandom32(r);
    r.state += static_cast<std::uint64_t>(static_cast<std::int64_t>(seed));
    NextRandom32(r);
    return r;
}

// Before any seeding the generator behaves as if seeded with 0.
static RandomState randomState = SeededState(0);

void SeedRandom(std::int32_t seed) {
    randomState = SeededState(seed);
}

void ResetRandom() {
    SeedRandom(0);
}

// Rejection sampling keeps every value of the range equally likely: draws below the threshold
// would make the low values of r % span more common, so they are thrown away.
int RandomInt(int lo, int hi) {
    if (hi <= lo) return lo;
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
    if (span > 0xFFFFFFFFULL) {
        // The whole int range: every 32-bit value is one result.
        return static_cast<int>(static_cast<std::int64_t>(lo) + NextRandom32(randomState));
    }
    std::uint32_t span32 = static_cast<std::uint32_t>(span);
    std::uint32_t threshold = (0u - span32) % span32;  // 2^32 mod span
    for (;;) {
        std::uint32_t r = NextRandom32(randomState);
        if (r >= threshold) return static_cast<int>(static_cast<std::int64_t>(lo) + r % span32);
    }
}

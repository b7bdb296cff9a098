// The random generator: reproducible from its seed, and uniform over inclusive ranges.
#include "platform/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

std::vector<int> Draws(std::int32_t seed, int count, int lo, int hi) {
    SeedRandom(seed);
    std::vector<int> out;
    for (int i = 0; i < count; i++) out.push_back(RandomInt(lo, hi));
    return out;
}

// Seeding again replays the same sequence; other seeds give other sequences.
TEST(Random, SameSeedSameSequence) {
    for (std::int32_t seed : {0, 1, 42, -7, INT32_MAX, INT32_MIN}) {
        const std::vector<int> first = Draws(seed, 500, -1000, 1000);
        EXPECT_EQ(Draws(seed, 500, -1000, 1000), first) << seed;
    }
    EXPECT_NE(Draws(0, 50, 0, 1000000), Draws(1, 50, 0, 1000000));
    EXPECT_NE(Draws(1, 50, 0, 1000000), Draws(2, 50, 0, 1000000));
    EXPECT_NE(Draws(-1, 50, 0, 1000000), Draws(1, 50, 0, 1000000));
}

// The sequence is part of the program's behaviour (a pose varied after the same title screen
// must come out the same on every machine), so it is pinned here.
TEST(Random, SequenceIsPinned) {
    EXPECT_EQ(Draws(0, 8, 0, 99), (std::vector<int>{22, 73, 54, 88, 53, 39, 21, 37}));
    EXPECT_EQ(Draws(300, 8, -3, 3), (std::vector<int>{1, 3, -3, 1, -1, -3, -1, 3}));
}

// Seed 0 is an ordinary seed: the draws vary and cover the range.
TEST(Random, SeedZeroWorks) {
    const std::vector<int> draws = Draws(0, 200, 1, 6);
    std::map<int, int> seen;
    for (int d : draws) seen[d]++;
    EXPECT_EQ(seen.size(), 6u);
}

struct RangeCase {
    int lo;
    int hi;
};

void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << "[" << c.lo << ", " << c.hi << "]";
}

class RandomRange : public ::testing::TestWithParam<RangeCase> {};

// Every draw lies in [lo, hi] and both ends come up.
TEST_P(RandomRange, StaysInsideAndHitsBothEnds) {
    const int lo = GetParam().lo, hi = GetParam().hi;
    SeedRandom(12345);
    bool sawLo = false, sawHi = false;
    for (int i = 0; i < 5000; i++) {
        const int r = RandomInt(lo, hi);
        ASSERT_GE(r, lo);
        ASSERT_LE(r, hi);
        sawLo |= r == lo;
        sawHi |= r == hi;
    }
    EXPECT_TRUE(sawLo) << lo;
    EXPECT_TRUE(sawHi) << hi;
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomRange,
                         ::testing::Values(RangeCase{0, 1}, RangeCase{-1, 1}, RangeCase{1, 6},
                                           RangeCase{-5, 5}, RangeCase{-30, -20}, RangeCase{0, 59},
                                           RangeCase{7, 7}),
                         [](const auto& info) {
                             auto part = [](int v) {
                                 return (v < 0 ? "minus" : "") + std::to_string(v < 0 ? -v : v);
                             };
                             return part(info.param.lo) + "to" + part(info.param.hi);
                         });

// Degenerate and extreme ranges: a reversed range gives lo, the full int range works.
TEST(Random, DegenerateAndExtremeRanges) {
    SeedRandom(3);
    for (int i = 0; i < 100; i++) {
        EXPECT_EQ(RandomInt(5, 5), 5);
        EXPECT_EQ(RandomInt(10, 4), 10);
    }
    bool negative = false, positive = false;
    for (int i = 0; i < 200; i++) {
        const int r = RandomInt(INT_MIN, INT_MAX);
        negative |= r < 0;
        positive |= r > 0;
        const int big = RandomInt(INT_MAX - 1, INT_MAX);
        EXPECT_TRUE(big == INT_MAX - 1 || big == INT_MAX);
        const int low = RandomInt(INT_MIN, INT_MIN + 1);
        EXPECT_TRUE(low == INT_MIN || low == INT_MIN + 1);
    }
    EXPECT_TRUE(negative);
    EXPECT_TRUE(positive);
}

// Each value of a small range comes up about equally often (a modulo bias or a broken
// generator shows here); 60000 draws of a die give 10000 each, give or take about 5 sigma.
TEST(Random, SmallRangeIsUniform) {
    SeedRandom(99);
    std::map<int, int> counts;
    for (int i = 0; i < 60000; i++) counts[RandomInt(1, 6)]++;
    ASSERT_EQ(counts.size(), 6u);
    for (const auto& [value, n] : counts) {
        EXPECT_NEAR(n, 10000, 500) << value;
    }
}

// A range that does not divide 2^32 evenly and is large enough for a plain modulo to be biased:
// with 3 * 2^30 values, the lowest third would come up half the time without rejection.
TEST(Random, LargeRangeIsUnbiased) {
    SeedRandom(7);
    const int lo = INT_MIN, hi = (1 << 30) - 1;
    const int lowThirdEnd = INT_MIN + (1 << 30);
    int lowThird = 0;
    const int n = 30000;
    for (int i = 0; i < n; i++) {
        if (RandomInt(lo, hi) < lowThirdEnd) lowThird++;
    }
    EXPECT_NEAR(lowThird, n / 3, 500);
}

}  // namespace

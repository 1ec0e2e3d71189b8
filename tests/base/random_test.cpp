#include "base/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace hv {
namespace {

// Published outputs of the reference implementations (Vigna's splitmix64.c and
// xoshiro128plusplus.c), as the rand_xoshiro crate's tests record them.
TEST(RandomEnginesTest, MatchTheReferenceImplementations) {
    SplitMix64 splitMix(1477776061723855037u);
    const std::uint64_t splitMixExpected[] = {1985237415132408290u, 2979275885539914483u,
                                              13511426838097143398u, 8488337342461049707u,
                                              15141737807933549159u};
    for (std::uint64_t expected : splitMixExpected) {
        EXPECT_EQ(splitMix.Next(), expected);
    }

    Xoshiro128PlusPlus xoshiro({1, 2, 3, 4});
    const std::uint32_t xoshiroExpected[] = {641u,       1573767u,    3222811527u, 3517856514u,
                                             836907274u, 4247214768u, 3867114732u, 1355841295u,
                                             495546011u, 621204420u};
    for (std::uint32_t expected : xoshiroExpected) {
        EXPECT_EQ(xoshiro.Next(), expected);
    }
}

// A seed is expanded by SplitMix64 into the engine's state, and a draw is the top 24 bits of an
// output: the whole chain pinned, so a changed sequence (which changes every seeded result of the
// program) cannot go unnoticed.
TEST(RandomGeneratorTest, DrawsAreTheTop24BitsOfTheSeededEngine) {
    for (std::uint32_t seed : {0u, 1u, 1234u, 0xffffffffu}) {
        SplitMix64 expander(seed);
        const std::uint64_t first = expander.Next();
        const std::uint64_t second = expander.Next();
        const Xoshiro128PlusPlus::State state = Xoshiro128PlusPlus::StateFromSeed(seed);
        EXPECT_EQ(state, (Xoshiro128PlusPlus::State{static_cast<std::uint32_t>(first),
                                                    static_cast<std::uint32_t>(first >> 32),
                                                    static_cast<std::uint32_t>(second),
                                                    static_cast<std::uint32_t>(second >> 32)}));
        Xoshiro128PlusPlus engine(state);
        RandomGenerator random(seed);
        RandomGenerator whole(seed);
        for (int i = 0; i < 20; ++i) {
            const std::uint32_t bits = engine.Next() >> 8;
            EXPECT_EQ(random.Next(), static_cast<float>(bits) / 16777216.0f) << "seed " << seed;
            EXPECT_EQ(whole.NextWhole24(), bits) << "seed " << seed;
        }
    }
    // Seed 1's first draws, recorded when this generator was introduced: every stored seed of the
    // tests and every reproducible run relies on them staying the same.
    RandomGenerator random(1);
    for (std::uint32_t expected : {8386445u, 10098434u, 14336295u, 9984489u}) {
        EXPECT_EQ(random.NextWhole24(), expected);
    }
}

TEST(RandomGeneratorTest, SameSeedSameDraws) {
    RandomGenerator first(1234);
    RandomGenerator second(1234);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(first.Next(), second.Next());
    }
    first.Reseed(99);
    second.Reseed(99);
    EXPECT_EQ(first.Next(), second.Next());
    RandomGenerator fresh(99);
    RandomGenerator reseeded(5);
    reseeded.Next();
    reseeded.Reseed(99);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(fresh.Next(), reseeded.Next()) << "a reseed starts the sequence afresh";
    }
}

TEST(RandomGeneratorTest, DrawsLieInTheHalfOpenUnitIntervalAndSpreadEvenly) {
    RandomGenerator random(7);
    int buckets[10] = {};
    constexpr int kDraws = 1000000;
    double sum = 0;
    double sumOfSquares = 0;
    double lagProducts = 0;
    double previous = 0.5;
    for (int i = 0; i < kDraws; ++i) {
        const float value = random.Next();
        ASSERT_GE(value, 0.0f);
        ASSERT_LT(value, 1.0f);
        ++buckets[static_cast<int>(value * 10)];
        sum += value;
        sumOfSquares += static_cast<double>(value) * value;
        lagProducts += (value - 0.5) * (previous - 0.5);
        previous = value;
    }
    for (int count : buckets) {
        EXPECT_NEAR(count, kDraws / 10, kDraws / 200) << "uneven spread";
    }
    // Uniform on [0, 1): mean 1/2, variance 1/12; successive draws uncorrelated. The bounds are
    // about five standard errors of 1e6 draws.
    const double mean = sum / kDraws;
    const double variance = sumOfSquares / kDraws - mean * mean;
    EXPECT_NEAR(mean, 0.5, 0.0015);
    EXPECT_NEAR(variance, 1.0 / 12.0, 0.0005);
    EXPECT_NEAR(lagProducts / kDraws / (1.0 / 12.0), 0.0, 0.005);
}

TEST(RandomGeneratorTest, TheLargestDrawStaysBelowOne) {
    // The top 24 bits all set give the largest draw: 1 - 2^-24, never 1 (a float of more bits
    // would round up to 1).
    EXPECT_LT(static_cast<float>(0xffffffu) * (1.0f / 16777216.0f), 1.0f);
    RandomGenerator random(3);
    std::uint32_t largest = 0;
    for (int i = 0; i < 1000000; ++i) {
        largest = std::max(largest, random.NextWhole24());
    }
    EXPECT_LT(largest, 1u << 24);
    EXPECT_GT(largest, (1u << 24) - 1000) << "the top of the range is reached";
}

}  // namespace
}  // namespace hv

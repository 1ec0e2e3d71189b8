#include "base/random.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

TEST(RandomGeneratorTest, SameSeedSameDraws) {
    RandomGenerator first(1234);
    RandomGenerator second(1234);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(first.Next(), second.Next());
    }
    first.Reseed(99);
    second.Reseed(99);
    EXPECT_EQ(first.Next(), second.Next());
}

TEST(RandomGeneratorTest, DrawsLieInTheHalfOpenUnitIntervalAndSpreadEvenly) {
    RandomGenerator random(7);
    int buckets[10] = {};
    constexpr int kDraws = 100000;
    for (int i = 0; i < kDraws; ++i) {
        const float value = random.Next();
        ASSERT_GE(value, 0.0f);
        ASSERT_LT(value, 1.0f);
        ++buckets[static_cast<int>(value * 10)];
    }
    for (int count : buckets) {
        EXPECT_NEAR(count, kDraws / 10, kDraws / 100) << "uneven spread";
    }
}

}  // namespace
}  // namespace hv

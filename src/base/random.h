#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace hv {

/// SplitMix64 (Steele, Lea and Flood; Vigna's splitmix64.c): a 64-bit counter passed through a
/// bijective mixer. It expands a small seed into a generator's state: consecutive outputs never
/// repeat within 2^64 steps, so two of them are never both zero.
class SplitMix64 {
  public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15u);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        return z ^ (z >> 31);
    }

  private:
    std::uint64_t state_;
};

/// xoshiro128++ 1.0 (Blackman and Vigna, "Scrambled linear pseudorandom number generators",
/// 2021): 128 bits of state, period 2^128 - 1, 32-bit outputs that pass BigCrush and PractRand.
/// A handful of shifts, rotations and additions per output, with no table, so a draw costs about
/// a nanosecond, and the same state gives the same outputs on every platform. The state must not
/// be all zero.
class Xoshiro128PlusPlus {
  public:
    using State = std::array<std::uint32_t, 4>;

    explicit Xoshiro128PlusPlus(const State& state) : s_(state) {}

    std::uint32_t Next() {
        const std::uint32_t result = std::rotl(s_[0] + s_[3], 7) + s_[0];
        const std::uint32_t t = s_[1] << 9;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = std::rotl(s_[3], 11);
        return result;
    }

    /// The state a 32-bit seed gives: the first two outputs of SplitMix64 started at the seed,
    /// low half first. Never all zero.
    static State StateFromSeed(std::uint32_t seed) {
        SplitMix64 expander(seed);
        const std::uint64_t first = expander.Next();
        const std::uint64_t second = expander.Next();
        return {static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(first >> 32),
                static_cast<std::uint32_t>(second), static_cast<std::uint32_t>(second >> 32)};
    }

  private:
    State s_;
};

/// The program's one pseudo-random generator. Every random draw of every sampler, reduction and
/// simulation comes from the instance the application owns (and hands down by reference), in
/// the order the operations state (x before y). Seed it for reproducible runs: a seed gives the
/// same draws on every platform and build. The application seeds it from the clock at start-up.
///
/// The engine is xoshiro128++ (see above); a draw takes the top 24 bits of one output.
class RandomGenerator {
  public:
    explicit RandomGenerator(std::uint32_t seed)
        : engine_(Xoshiro128PlusPlus::StateFromSeed(seed)) {}

    /// A generator seeded from the clock and the system's entropy source.
    static RandomGenerator FromClock();

    void Reseed(std::uint32_t seed) {
        engine_ = Xoshiro128PlusPlus(Xoshiro128PlusPlus::StateFromSeed(seed));
    }

    /// A uniform single-precision real in [0, 1): 24 random bits, so 1 is never returned.
    float Next() { return static_cast<float>(NextWhole24()) * (1.0f / 16777216.0f); }

    /// The same draw as Next() scaled by 2^24: a whole number in [0, 2^24). For callers that sum
    /// many draws exactly in integers; it advances the generator exactly as Next() does.
    std::uint32_t NextWhole24() { return engine_.Next() >> 8; }

  private:
    Xoshiro128PlusPlus engine_;
};

}  // namespace hv

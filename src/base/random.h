#pragma once

#include <cstdint>
#include <random>

namespace hv {

/// The program's one pseudo-random generator. Every random draw of every sampler, reduction and
/// simulation comes from the instance the application owns (and hands down by reference), in
/// the order the operations state (x before y). Seed it for reproducible runs; the application
/// seeds it from the clock at start-up.
class RandomGenerator {
public:
    explicit RandomGenerator(std::uint32_t seed) : engine_(seed) {}

    /// A generator seeded from the clock and the system's entropy source.
    static RandomGenerator FromClock();

    void Reseed(std::uint32_t seed) { engine_.seed(seed); }

    /// A uniform single-precision real in [0, 1): 24 random bits, so 1 is never returned.
    float Next() { return static_cast<float>(engine_() >> 8) * (1.0f / 16777216.0f); }

private:
    std::mt19937 engine_;
};

}  // namespace hv

/*
 * Seeds a generator with the steady clock's low 32 tick bits XORed with one std::random_device
 * value.
 */
#include "base/random.h"

#include <chrono>
#include <random>

namespace hv {

RandomGenerator RandomGenerator::FromClock() {
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    std::random_device device;
    return RandomGenerator(static_cast<std::uint32_t>(ticks) ^ device());
}

}  // namespace hv

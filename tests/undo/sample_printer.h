#pragma once

#include <ostream>

#include "core/sample.h"

namespace hv {

/// Readable failure messages for samples and solutions.
inline void PrintTo(const Sample& sample, std::ostream* out) {
    *out << "(" << sample.x << ", " << sample.y << ", " << (sample.unlocked ? 1 : 0) << ")";
}

}  // namespace hv

#pragma once

#include <string>

namespace hv {

/// The shortest decimal text that reads back as exactly `value` ("0.1", "1e-07", "3"), in the
/// C locale whatever the process locale: rig files travel between machines.
std::string ExactNumberText(double value);

/// `value` to a float's precision (9 significant digits), in the C locale.
std::string FloatNumberText(double value);

}  // namespace hv

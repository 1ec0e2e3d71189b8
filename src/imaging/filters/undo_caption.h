#pragma once

#include <string>
#include <string_view>

namespace hv::filters {

/// An undo caption: `word` + "." + the number in plain decimal digits, with up to `decimals`
/// decimals (rounded halves to even), no trailing zeros and always "." as decimal separator,
/// whatever the user's locale: ("gamma", 1.35, 2) gives "gamma.1.35", ("gamma", 2, 2) "gamma.2",
/// ("intensity", -5, 0) "intensity.-5".
std::string UndoCaption(std::string_view word, double value, int decimals = 0);

}  // namespace hv::filters

#pragma once

#include <string>
#include <string_view>

namespace hv {

/// Pads or cuts `text` to exactly `width` characters (bytes: callers pass ASCII keys and digits).
///
/// Left-aligned (`alignRight` false): the first `width` characters of `text`, padded on the right
/// with the first character of `padChar`; a longer text is cut on the right.
/// Right-aligned (`alignRight` true): the last `width` characters of `width` pad characters
/// followed by `text`; a longer text is cut on the left.
///
/// The settings file pads its keys with (key, 18, " ", false); the solution undo files number
/// themselves with (number, 5, "0", true), giving "00007". A `width` of 0 or less gives "", and
/// an empty `padChar` pads with spaces.
std::string PadField(std::string_view text, int width, std::string_view padChar, bool alignRight);

}  // namespace hv

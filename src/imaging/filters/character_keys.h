#pragma once

#include <string>

#include "imaging/image_buffer.h"

namespace hv {

/// Applies the image adjustment of a character key of the main window, recording one image
/// undo level under the key's undo text, and returns true; returns false (and changes nothing)
/// for every other key. Upper case raises, lower case lowers:
///
/// - "+" and "-": intensity +5 % and -5 %; undo "Intensify" and "Detensify".
/// - "1" ... "9", ":" and ";" (codes 49-59): Gaussian blur of strength (code - 48)^3, that is
///   1, 8, 27 ... 1331 (sigma 0.1 ... 133 pixels); undo "Blur".
/// - "B" / "b": brightness +10 / -10 %; undo "Contrast".
/// - "C" / "c": contrast +10 / -10 %; undo "Contrast".
/// - "R" / "r" and "G" / "g": red or green +10 / -10 % of itself; undo "Red" and "Green".
/// - "H" / "h": hue +10 / -10 on the 240 scale; undo "Hue".
/// - "S" / "s": saturation +10 / -10 on the 240 scale; undo "Saturation".
///
/// There is no key for blue. "?" (the help message) and Enter (crop) are the window's own.
/// The window turns the buffer's FireProgressEvent off and disables itself around the call.
/// On an empty buffer an adjustment key changes nothing and records nothing, but still counts
/// as an adjustment key.
bool ApplyCharacterKey(ImageBuffer& buffer, char key);

/// What the adjustment of `key` did, for the status line: "Intensity raised by 5%",
/// "Gaussian blur 27 applied", "Contrast lowered by 10%", ...; empty for a key without an
/// adjustment.
std::string CharacterKeyNotice(char key);

}  // namespace hv

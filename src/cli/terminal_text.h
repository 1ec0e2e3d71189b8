#pragma once

#include <string>
#include <string_view>

namespace hv::cli {

/// `text` made safe to print on a terminal: file names come from the command line and from list
/// files, and a name holding an escape sequence could move the cursor, retitle the window or
/// hide the rest of the line. Control characters (bytes 0-31 and 127, and the C1 controls
/// U+0080-U+009F) become visible escapes: "\n", "\r", "\t", "\e" (escape), "\x07", "\u009b";
/// a byte that is no part of valid UTF-8 becomes "\xff". Everything else, printable UTF-8
/// included, stays as it is, so ordinary names read as they were written.
std::string TerminalSafe(std::string_view text);

}  // namespace hv::cli

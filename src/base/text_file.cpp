/*
 * Reads a text file as untrusted input into lines, within a byte budget, and joins lines for
 * writing. ReadTextFileLines checks the path's kind and size before opening the file. It reads at
 * most maxBytes, splits on LF and drops one CR before each LF. It refuses the whole file if any
 * line holds a NUL byte.
 */
#include "base/text_file.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "base/path_kind.h"

namespace hv {
namespace fs = std::filesystem;

TextFileLines ReadTextFileLines(const fs::path& path, std::size_t maxBytes, std::size_t maxLines) {
    TextFileLines result;
    if (const std::string reason = UnreadableFileReason(path); !reason.empty()) {
        result.error = "\"" + path.string() + "\" " + reason + ".";
        return result;
    }
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (error) {
        result.error = "Cannot read \"" + path.string() + "\": " + error.message() + ".";
        return result;
    }
    const bool onlyTheHead = maxLines != kAllLines;
    // Without a line limit the whole file must fit in the budget; with a limit, a larger file is
    // read up to the budget and judged after splitting.
    if (size > maxBytes && !onlyTheHead) {
        result.error = "\"" + path.string() + "\" is too large (" + std::to_string(size) +
                       " bytes; at most " + std::to_string(maxBytes) + " are read).";
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.error = "Cannot open \"" + path.string() + "\".";
        return result;
    }
    const std::size_t toRead = static_cast<std::size_t>(std::min<std::uintmax_t>(size, maxBytes));
    std::string content(toRead, '\0');
    in.read(content.data(), static_cast<std::streamsize>(toRead));
    // gcount gives the bytes actually read, so cut is true whenever fewer bytes arrived than
    // file_size reported.
    content.resize(static_cast<std::size_t>(in.gcount()));
    const bool cut = content.size() < size;

    std::size_t start = 0;
    // A final LF ends the loop without an extra empty line, while text after the last LF becomes a
    // last line, unless the read was cut.
    while (start < content.size() && result.lines.size() < maxLines) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos) {
            if (cut) {
                break;  // the line goes on past what was read
            }
            end = content.size();
        }
        std::size_t lineEnd = end;
        if (lineEnd > start && content[lineEnd - 1] == '\r') {
            --lineEnd;
        }
        const std::string_view line(content.data() + start, lineEnd - start);
        // A NUL marks binary data; the lines collected so far are cleared so that no partial
        // result comes back with the error.
        if (line.find('\0') != std::string_view::npos) {
            result.lines.clear();
            result.error = "\"" + path.string() + "\" is not a text file.";
            return result;
        }
        result.lines.emplace_back(line);
        start = end + 1;
    }
    // A cut read is accepted only when all maxLines lines were found in it; with maxLines 3 and
    // only 2 complete lines in the first maxBytes bytes, it fails.
    if (cut && result.lines.size() < maxLines) {
        result.lines.clear();
        result.error = "\"" + path.string() + "\" is too large (its first " +
                       std::to_string(maxLines) + " lines hold more than " +
                       std::to_string(maxBytes) + " bytes).";
    }
    return result;
}

std::string JoinWithCrLf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

}  // namespace hv

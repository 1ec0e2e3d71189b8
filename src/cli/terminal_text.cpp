#include "cli/terminal_text.h"

#include <cstdint>
#include <cstdio>

namespace hv::cli {
namespace {

// Backslash, x and two lowercase hex digits, e.g. 0x07 gives "\x07"; the 8-byte buffer fits those
// four characters and the terminator.
std::string ByteEscape(unsigned char byte) {
    char text[8];
    std::snprintf(text, sizeof text, "\\x%02x", byte);
    return text;
}

/// The length of the valid UTF-8 sequence at `at` (1-4), or 0 when the bytes there form none
/// (a stray continuation byte, an overlong form, a surrogate, beyond U+10FFFF, cut short).
std::size_t Utf8Length(std::string_view text, std::size_t at, std::uint32_t& codePoint) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    std::uint32_t smallest = 0;
    // Leads 0xC0 and 0xC1 could only start overlong two-byte forms, and 0xF5 and up only code
    // points beyond U+10FFFF, so they fall to the final branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1Fu;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0Fu;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07u;
        smallest = 0x10000;
    } else {
        return 0;
    }
    // Checking this before the loop keeps byte(i) inside the text when a sequence is cut short.
    if (at + length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0u) != 0x80u) {
            return 0;
        }
        codePoint = (codePoint << 6) | (byte(i) & 0x3Fu);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // E0 80 80 decodes to 0, below 0x800, and is rejected as overlong; ED A0 80 gives surrogate
    // 0xD800.
    if (codePoint < smallest || codePoint > 0x10FFFF || surrogate) {
        return 0;
    }
    return length;
}

}  // namespace

std::string TerminalSafe(std::string_view text) {
    std::string safe;
    safe.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c >= 0x20 && c < 0x7F) {
            safe += static_cast<char>(c);
            ++at;
            continue;
        }
        if (c < 0x80) {
            switch (c) {
                case '\n':
                    safe += "\\n";
                    break;
                case '\r':
                    safe += "\\r";
                    break;
                case '\t':
                    safe += "\\t";
                    break;
                case 0x1B:
                    safe += "\\e";
                    break;
                default:
                    safe += ByteEscape(c);
            }
            ++at;
            continue;
        }
        std::uint32_t codePoint = 0;
        const std::size_t length = Utf8Length(text, at, codePoint);
        // Only the lead byte is escaped and the bytes after it are read afresh, so "\xC3" then "A"
        // becomes "\xc3A".
        if (length == 0) {
            safe += ByteEscape(c);
            ++at;
        } else if (codePoint < 0xA0) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(codePoint));
            safe += escape;
            at += length;
        } else {
            safe.append(text.substr(at, length));
            at += length;
        }
    }
    return safe;
}

}  // namespace hv::cli

#include "base/text_file.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <system_error>

namespace hv {
namespace fs = std::filesystem;

namespace {

fs::path TemporarySibling(const fs::path& path) {
    std::random_device device;
    return path.parent_path() /
           ("." + path.filename().string() + ".tmp" + std::to_string(device() % 1000000));
}

}  // namespace

std::string WriteFileAtomically(const fs::path& path, std::string_view content) {
    const fs::path temporary = TemporarySibling(path);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            return "Cannot create \"" + temporary.string() + "\".";
        }
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        out.flush();
        if (!out) {
            out.close();
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return "Cannot write \"" + path.string() + "\" (is the disk full?).";
        }
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return "Cannot replace \"" + path.string() + "\": " + error.message() + ".";
    }
    return {};
}

TextFileLines ReadTextFileLines(const fs::path& path, std::size_t maxBytes) {
    TextFileLines result;
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        result.error = "\"" + path.string() + "\" does not exist or is not a file.";
        return result;
    }
    const auto size = fs::file_size(path, error);
    if (error) {
        result.error = "Cannot read \"" + path.string() + "\": " + error.message() + ".";
        return result;
    }
    if (size > maxBytes) {
        result.error = "\"" + path.string() + "\" is too large (" + std::to_string(size) +
                       " bytes; at most " + std::to_string(maxBytes) + " are read).";
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.error = "Cannot open \"" + path.string() + "\".";
        return result;
    }
    std::string content(static_cast<std::size_t>(size), '\0');
    in.read(content.data(), static_cast<std::streamsize>(size));
    content.resize(static_cast<std::size_t>(in.gcount()));
    if (content.find('\0') != std::string::npos) {
        result.error = "\"" + path.string() + "\" is not a text file.";
        return result;
    }
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        const bool lastWithoutEnd = end == std::string::npos;
        if (lastWithoutEnd) {
            end = content.size();
        }
        std::size_t lineEnd = end;
        if (lineEnd > start && content[lineEnd - 1] == '\r') {
            --lineEnd;
        }
        result.lines.emplace_back(content, start, lineEnd - start);
        start = end + 1;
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

/*
 * Turns a --list file into image paths. The file is read with a byte cap, a leading UTF-8
 * byte-order mark is removed, and each line is trimmed; blank lines and '#' lines are skipped.
 * Relative paths are joined to the list file's folder. A single over-long line fails the whole
 * list.
 */
#include "cli/image_list.h"

#include <string_view>

#include "base/text_file.h"

namespace hv::cli {
namespace fs = std::filesystem;

namespace {

std::string_view Trimmed(std::string_view line) {
    constexpr std::string_view kBlanks = " \t";
    const std::size_t first = line.find_first_not_of(kBlanks);
    // A line of only blanks becomes empty, so the caller skips it.
    if (first == std::string_view::npos) {
        return {};
    }
    // For "\t a.png ", first is 2 and the last non-blank is at 6, giving length 5: "a.png".
    return line.substr(first, line.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

ImageList ReadImageList(const fs::path& file) {
    ImageList list;
    TextFileLines text = ReadTextFileLines(file, kMaxImageListBytes);
    if (!text.ok()) {
        list.error = "cannot read the list: " + text.error;
        return list;
    }
    // Editors on some systems start a UTF-8 file with a byte-order mark; it is no part of the
    // first path.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (!text.lines.empty() && text.lines.front().starts_with(kByteOrderMark)) {
        text.lines.front().erase(0, kByteOrderMark.size());
    }
    const fs::path folder = file.parent_path();
    for (std::size_t i = 0; i < text.lines.size(); ++i) {
        const std::string_view entry = Trimmed(text.lines[i]);
        if (entry.empty() || entry.front() == '#') {
            continue;
        }
        if (entry.size() > kMaxImageListLine) {
            // Paths gathered before the bad line are dropped so that no partial list comes back
            // with the error.
            list.images.clear();
            list.error = "the list \"" + file.string() + "\", line " + std::to_string(i + 1) +
                         ": a path of more than " + std::to_string(kMaxImageListLine) +
                         " bytes; is this a list of images?";
            return list;
        }
        const fs::path image(entry);
        // A list named without a folder has an empty parent, so its relative entries stay relative
        // to the working directory.
        list.images.push_back(image.is_absolute() || folder.empty() ? image : folder / image);
    }
    return list;
}

}  // namespace hv::cli

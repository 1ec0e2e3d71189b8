#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/prompter.h"
#include "core/sample.h"
#include "core/solution_holder.h"
#include "files/lighting_file.h"

namespace hv {

class ImageBuffer;

/// Shows a step of a long operation on the status line: percent 0-100 and the detail text.
using StatusProgress = std::function<void(int percent, std::string_view detail)>;

/// The most bytes a lighting data file may have: room for kMaxLightingFileSamples blocks whose
/// lines carry a value of up to 20 characters, plus the header. Larger files are refused unread.
inline constexpr std::size_t kMaxLightingFileBytes = 4096 + kMaxLightingFileSamples * 7 * 32;

/// A sample read from a file: its whole-pixel position (before any clamp into the image) and the
/// colour the file gives it.
struct ImportedSample {
    double x = 0.0;
    double y = 0.0;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

/// A lighting data file read and checked in full, or the reason it cannot be used.
struct ParsedLightingFile {
    std::vector<ImportedSample> samples;
    std::string error;  ///< names the file and the line; empty on success
    bool ok() const { return error.empty(); }
};

/// Reads `path` as untrusted input, by its layout: line 5 holds a sample count of 1 ...
/// kMaxLightingFileSamples, each block is an empty line and six value lines, and colours lie in
/// 0-255 (after rounding, halves to even); a file that ends before its last block is refused.
/// Values are read from fixed positions, from character 11 on (the labels are not checked); a
/// value that is no number, or a line too short to hold one, reads as 0. Lines 1-4 and whatever
/// follows the last block (the end line) are not read. Each direction becomes the pixel
/// DirectionToPixel gives, rounded halves to even. Nothing is allocated on the strength of an
/// unchecked count.
ParsedLightingFile ParseLightingFile(const std::filesystem::path& path);

/// Paints each sample's colour into `image` as a soft blob centred on its position: seven passes
/// over all samples, from large faint discs to small opaque ones, recording no undo level.
/// Reports "Sample background" with the percentage before each pass and 100 after the last.
/// Progress events of the buffer itself stay off while it paints.
void PaintSampleColours(ImageBuffer& image, std::span<const ImportedSample> samples,
                        const StatusProgress& progress);

/// Reads the lighting data file `path` into `solution`. The file is checked in full first; a
/// missing or faulty file is reported through `prompter` and changes nothing. Then the user is
/// asked whether to paint the samples' colours into the image as well (Yes paints, No does not,
/// Cancel stops with nothing changed). With Yes or No the image records one undo level
/// "Solution colours", the solution is replaced by the file's samples (unlocked) and clamped
/// into the image. No solution undo level is recorded. `progress` may be empty.
LightingResult ReadLightingFile(const std::filesystem::path& path, ImageBuffer& image,
                                SolutionHolder& solution, Prompter& prompter,
                                const StatusProgress& progress);

}  // namespace hv

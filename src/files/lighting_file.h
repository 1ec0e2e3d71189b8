#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <locale>
#include <span>
#include <string>
#include <string_view>

#include "base/prompter.h"
#include "core/dome_map.h"
#include "core/sample.h"

namespace hv {

class ImageBuffer;

/// The most samples a lighting data file carries: its readers take every value from a fixed
/// character position, which holds for four-digit sample numbers.
inline constexpr std::size_t kMaxLightingFileSamples = 9999;

/// Decimal places of the direction components in the file.
inline constexpr int kLightingFileDecimals = 4;

/// The outcome of a lighting data operation that may ask the user. `message` says why a file was
/// not written or read (naming the file and, for reading, the line); it is empty on success.
/// Cancelled: the user closed a file dialog or a question without choosing, nothing was tried.
/// Declined: the user chose a file but answered No to overwriting it, so the save did not happen.
struct LightingResult {
    enum class Outcome { Done, Cancelled, Declined, Failed };
    Outcome outcome = Outcome::Done;
    std::string message;

    bool ok() const { return outcome == Outcome::Done; }
    static LightingResult Done() { return {}; }
    static LightingResult Cancelled(std::string why) {
        return {Outcome::Cancelled, std::move(why)};
    }
    static LightingResult Declined(std::string why) { return {Outcome::Declined, std::move(why)}; }
    static LightingResult Failed(std::string why) { return {Outcome::Failed, std::move(why)}; }
};

/// The date and time a file is stamped with, as the texts the file shows.
struct FileTimestamp {
    std::string date;  ///< short date of the user's regional format, e.g. "03/14/2024"
    std::string time;  ///< time of the user's regional format, e.g. "13:45:07"
};

/// Where the writer takes "now" from; tests hand in a fixed moment.
using TimestampSource = std::function<FileTimestamp()>;

/// `moment` in the short date ("%x") and time ("%X") formats of `locale`.
FileTimestamp FormatTimestamp(const std::tm& moment, const std::locale& locale);

/// The current local date and time in the formats of the process locale (the user's regional
/// settings, std::locale("")); the classic "C" formats when that locale cannot be made.
FileTimestamp CurrentTimestamp();

/// One sample as the file carries it: a direction and the colour of the image under the sample.
struct LightingRecord {
    Direction direction;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

/// The sample number as the file writes it: padded with zeros to four digits ("0001", "1000");
/// five or more digits stand as they are.
std::string SampleNumberText(std::size_t number);

/// The record of `sample`: its position rounded to whole pixels (halves to even), the direction
/// of that pixel with each component rounded to four decimals, and the image's colour there (the
/// position is clamped into the image for the colour only).
LightingRecord RecordOfSample(const Sample& sample, const ImageBuffer& image);

/// The whole text of a lighting data file for `records`, CR LF after every line (the last one
/// too): 7 N + 7 lines. `version` is the program version of the first line. Callers keep N
/// within 1 ... kMaxLightingFileSamples.
std::string FormatLightingFile(std::span<const LightingRecord> records, std::string_view version,
                               const FileTimestamp& stamp);

/// Writes the lighting data file `folder`/`file` for `solution`, with the colours of `image`
/// under the samples. Fails, writing nothing, when the solution is empty, holds more than
/// kMaxLightingFileSamples samples or a position that is no number, when the folder does not
/// exist or the target is a folder. An existing file is replaced only after the user agrees
/// through `prompter` (No gives Declined); the new file is written beside it and renamed over
/// it, so a failed write keeps the old file whole. `clock` may be empty (the current time).
LightingResult WriteLightingFile(const std::filesystem::path& folder, const std::string& file,
                                 const Solution& solution, const ImageBuffer& image,
                                 std::string_view version, Prompter& prompter,
                                 const TimestampSource& clock);

/// A sample's colour given to the writer in place of the image's (the file's layout is the same).
struct LightingColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

/// WriteLightingFile with each sample's colour taken from `colours` (one per sample, in the
/// solution's order) instead of the image: the light energies scaled to 8 bits, say. Empty
/// `colours` take the image's; a list of another length than the solution's writes nothing.
LightingResult WriteLightingFile(const std::filesystem::path& folder, const std::string& file,
                                 const Solution& solution, const ImageBuffer& image,
                                 std::string_view version, Prompter& prompter,
                                 const TimestampSource& clock,
                                 std::span<const LightingColour> colours);

}  // namespace hv

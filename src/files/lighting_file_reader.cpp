#include "files/lighting_file_reader.h"

#include <array>
#include <cmath>
#include <optional>
#include <system_error>

#include "base/path_kind.h"
#include "base/rounding.h"
#include "base/text_file.h"
#include "core/dome_map.h"
#include "core/solution_ops.h"
#include "files/decimal_text.h"
#include "imaging/image_buffer.h"

namespace hv {
namespace fs = std::filesystem;

namespace {

// Values start after "SampleCount: " on line 5 and after prefixes such as "L{0001} X;".
constexpr std::size_t kCountColumn = 13;
constexpr std::size_t kValueColumn = 10;

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string_view FromColumn(std::string_view line, std::size_t column) {
    return line.size() > column ? line.substr(column) : std::string_view();
}

// A line quoted in a message, shortened so that a hostile file cannot flood the message box.
std::string Quoted(std::string_view line) {
    constexpr std::size_t kShown = 40;
    if (line.size() > kShown) {
        return "\"" + std::string(line.substr(0, kShown)) + "...\"";
    }
    return "\"" + std::string(line) + "\"";
}

class LineChecker {
  public:
    LineChecker(const fs::path& path, const std::vector<std::string>& lines)
        : path_(path), lines_(lines) {}

    // Line `number` (1-based), or nullopt with the error set when the file ends before it.
    std::optional<std::string_view> Line(std::size_t number, std::size_t count) {
        if (number > lines_.size()) {
            Fail(number,
                 "the line is missing; the file ends after line " + std::to_string(lines_.size()) +
                     (count > 0 ? ", but line 5 announces " + std::to_string(count) + " samples."
                                : "."));
            return std::nullopt;
        }
        return std::string_view(lines_[number - 1]);
    }

    // The leading number of the line's text from `column` on, or nullopt with the error set.
    std::optional<double> Number(std::size_t number, std::string_view line, std::size_t column) {
        const std::string_view text = Trimmed(FromColumn(line, column));
        const std::optional<double> value = LeadingNumber(text);
        if (!value) {
            Fail(number, "the number " + Quoted(text) + " is out of range.");
        }
        return value;
    }

    void Fail(std::size_t number, const std::string& problem) {
        error_ = "\"" + path_.string() + "\", line " + std::to_string(number) + ": " + problem;
    }
    const std::string& error() const { return error_; }

  private:
    const fs::path& path_;
    const std::vector<std::string>& lines_;
    std::string error_;
};

// Reads the six value lines of the block that starts at `first`; nullopt with the error set.
std::optional<ImportedSample> ReadBlock(LineChecker& checker, std::size_t first,
                                        std::size_t count) {
    std::array<double, 6> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::size_t number = first + i;
        const std::optional<std::string_view> line = checker.Line(number, count);
        if (!line) {
            return std::nullopt;
        }
        // A line shorter than its ten-character prefix holds no value: it reads as 0.
        const std::optional<double> value = checker.Number(number, *line, kValueColumn);
        if (!value) {
            return std::nullopt;
        }
        values[i] = *value;
        if (i >= 3) {
            values[i] = RoundHalfEven(values[i]);
            if (values[i] < 0.0 || values[i] > 255.0) {
                checker.Fail(number, "the colour value " +
                                         Quoted(Trimmed(FromColumn(*line, kValueColumn))) +
                                         " is outside 0-255.");
                return std::nullopt;
            }
        }
    }
    const PixelPosition pixel = DirectionToPixel({values[0], values[1], values[2]});
    if (!std::isfinite(pixel.x) || !std::isfinite(pixel.y)) {
        checker.Fail(first, "the direction gives no position on the image.");
        return std::nullopt;
    }
    return ImportedSample{
        RoundHalfEven(pixel.x), RoundHalfEven(pixel.y), static_cast<std::uint8_t>(values[3]),
        static_cast<std::uint8_t>(values[4]), static_cast<std::uint8_t>(values[5])};
}

}  // namespace

ParsedLightingFile ParseLightingFile(const fs::path& path) {
    ParsedLightingFile parsed;
    const TextFileLines read = ReadTextFileLines(path, kMaxLightingFileBytes);
    if (!read.ok()) {
        parsed.error = read.error;
        return parsed;
    }
    LineChecker checker(path, read.lines);
    const auto failed = [&] {
        parsed.error = checker.error();
        return parsed;
    };

    const std::optional<std::string_view> countLine = checker.Line(5, 0);
    if (!countLine) {
        return failed();
    }
    const std::optional<double> countValue = checker.Number(5, *countLine, kCountColumn);
    if (!countValue) {
        return failed();
    }
    // Compared as a real first: a huge count must not wrap or saturate on its way to a whole
    // number, and the message quotes what the file says.
    const bool inRange = *countValue > -1e15 && *countValue < 1e15;
    const std::int64_t count = inRange ? RoundToInt64(*countValue) : 0;
    if (count < 1 || count > static_cast<std::int64_t>(kMaxLightingFileSamples)) {
        checker.Fail(5, "the sample count " +
                            Quoted(Trimmed(FromColumn(*countLine, kCountColumn))) +
                            " is not a count of 1 to " + std::to_string(kMaxLightingFileSamples) +
                            " samples, which a lighting data file holds.");
        return failed();
    }
    const auto samples = static_cast<std::size_t>(count);

    parsed.samples.reserve(samples);
    for (std::size_t k = 0; k < samples; ++k) {
        // Each block follows an empty line: line 6 before the first, the block's own last line
        // before the next.
        const std::size_t gap = 7 * k + 6;
        const std::optional<std::string_view> gapLine = checker.Line(gap, samples);
        if (!gapLine) {
            return failed();
        }
        if (!Trimmed(*gapLine).empty()) {
            checker.Fail(gap, "expected an empty line before sample " + std::to_string(k + 1) +
                                  ", found " + Quoted(*gapLine) + ".");
            return failed();
        }
        const std::optional<ImportedSample> sample = ReadBlock(checker, gap + 1, samples);
        if (!sample) {
            return failed();
        }
        parsed.samples.push_back(*sample);
    }

    // The end line is for people: like the lines 1 to 4, it is never read, so a file without it
    // (or with another one) reads as well.
    return parsed;
}

void PaintSampleColours(ImageBuffer& image, std::span<const ImportedSample> samples,
                        const StatusProgress& progress) {
    struct Pass {
        int percentBefore;
        double radius;
        int antialias;
        std::uint8_t opacity;
    };
    // Large faint discs first, small opaque ones last: each colour ends as a soft blob.
    static constexpr std::array<Pass, 7> kPasses{{{0, 40, 200, 80},
                                                  {15, 35, 180, 100},
                                                  {30, 30, 150, 120},
                                                  {45, 25, 120, 150},
                                                  {60, 18, 100, 180},
                                                  {75, 7, 80, 220},
                                                  {90, 3, 60, 255}}};
    const auto report = [&](int percent) {
        if (progress) {
            progress(percent, "Sample background");
        }
    };
    const bool fireProgress = image.FireProgressEvent();
    image.SetFireProgressEvent(false);
    for (const Pass& pass : kPasses) {
        report(pass.percentBefore);
        DrawStyle style;
        style.antialias = pass.antialias;
        style.alpha = pass.opacity;
        style.fill = FillStyle::Solid;
        for (const ImportedSample& sample : samples) {
            style.foreColour = sample.red + 256 * sample.green + 65536 * sample.blue;
            image.DrawEllipse(sample.x, sample.y, pass.radius, pass.radius, style, kNoUndo);
        }
    }
    report(100);
    image.SetFireProgressEvent(fireProgress);
}

LightingResult ReadLightingFile(const fs::path& path, ImageBuffer& image, SolutionHolder& solution,
                                Prompter& prompter, const StatusProgress& progress) {
    if (const std::string reason = UnreadableFileReason(path); !reason.empty()) {
        const std::string text = "No *.5am file could be retrieved from the specified location...";
        prompter.Tell(text, "Error in FileSystemObject", PromptIcon::None);
        // The result says what the path is, for callers that show more than the box.
        return LightingResult::Failed(text + " (\"" + path.string() + "\" " + reason + ")");
    }
    const ParsedLightingFile parsed = ParseLightingFile(path);
    std::string problem = parsed.error;
    if (problem.empty() && image.IsEmpty()) {
        problem = "There is no image to place the samples of \"" + path.string() + "\" on.";
    }
    if (!problem.empty()) {
        prompter.Tell(problem, "Import existing lighting solution", PromptIcon::Warning);
        return LightingResult::Failed(problem);
    }

    const PromptAnswer answer = prompter.Ask(
        "The current solution will be overwritten if you proceed...\r\nDo you want to add the "
        "lighting-colours as well?",
        "Overwrite image?", PromptButtons::YesNoCancel, PromptIcon::Question);
    if (answer != PromptAnswer::Yes && answer != PromptAnswer::No) {
        return LightingResult::Cancelled("The import was cancelled.");
    }

    // Recorded with either answer, so Undo after an import always finds this level.
    image.UndoAddLevel("Solution colours");
    if (answer == PromptAnswer::Yes) {
        PaintSampleColours(image, parsed.samples, progress);
    }
    Solution samples;
    samples.reserve(parsed.samples.size());
    for (const ImportedSample& sample : parsed.samples) {
        samples.push_back({sample.x, sample.y, true});
    }
    solution.SetSolution(std::move(samples));
    ClampSolution(solution, image.Width(), image.Height());
    return LightingResult::Done();
}

}  // namespace hv

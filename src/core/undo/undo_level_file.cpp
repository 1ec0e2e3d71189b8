/*
 * Writes and reads the text of solution undo level files, and maps levels to file names and back.
 * FormatUndoLevel writes positions with PlainDecimal; ParseUndoLevel reads them back through
 * ParseSampleLine, which splits a line at its bars, parses each part with ParseNumber and rounds
 * it. UndoLevelFileName and UndoLevelFromFileName are inverses on canonical names only.
 */
#include "core/undo/undo_level_file.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

#include "base/rounding.h"

namespace hv {
namespace {

constexpr std::string_view kExtension = ".2pm";
constexpr std::string_view kNoSolutionLine = "0 samples in solution...";
constexpr std::string_view kEndLine = "end of undo-data";
constexpr std::size_t kMinNameDigits = 5;

// Blanks are spaces and tabs only; an all-blank line becomes empty, so it matches no marker line.
std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

/// Quotes a piece of a damaged line for a message, shortened so a huge line stays readable.
std::string Quoted(std::string_view text) {
    constexpr std::size_t kShown = 40;
    // Example: a 50-character part shows its first 40 characters followed by "...".
    if (text.size() > kShown) {
        return "\"" + std::string(text.substr(0, kShown)) + "...\"";
    }
    return "\"" + std::string(text) + "\"";
}

/// A part of a sample line as a number: the whole part (blanks around it allowed) must be a
/// finite plain decimal number.
std::optional<double> ParseNumber(std::string_view text) {
    // Trimming is needed because std::from_chars accepts no leading blanks; it accepts no leading
    // plus sign either, so "+3" is not a number.
    text = TrimBlanks(text);
    if (text.empty()) {
        return std::nullopt;
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole trimmed text must be used, so "3x" fails; "inf" and "nan" do parse but isfinite
    // refuses them.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

/// A sample from one line, or the reason the line is not a sample line.
struct SampleLine {
    std::optional<Sample> sample;
    std::string fault;
};

SampleLine ParseSampleLine(std::string_view line) {
    const auto bar1 = line.find('|');
    // With no first bar, bar2 stays npos and fails the check below; a third bar fails too, so only
    // lines with exactly two bars split.
    const auto bar2 = bar1 == std::string_view::npos ? bar1 : line.find('|', bar1 + 1);
    if (bar2 == std::string_view::npos || line.find('|', bar2 + 1) != std::string_view::npos) {
        return {std::nullopt, Quoted(line) + " is not a sample line x|y|flag"};
    }
    const std::string_view parts[] = {line.substr(0, bar1), line.substr(bar1 + 1, bar2 - bar1 - 1),
                                      line.substr(bar2 + 1)};
    double rounded[3] = {};
    for (int i = 0; i < 3; ++i) {
        const std::optional<double> value = ParseNumber(parts[i]);
        if (!value) {
            return {std::nullopt, Quoted(parts[i]) + " is not a number"};
        }
        // + 0.0 turns a rounded -0.4 (negative zero) into plain 0.
        rounded[i] = RoundHalfEven(*value) + 0.0;
    }
    // The check runs after rounding, so 1000000.4 passes as 1000000.
    if (std::fabs(rounded[0]) > kMaxUndoCoordinate || std::fabs(rounded[1]) > kMaxUndoCoordinate) {
        return {std::nullopt,
                "the position lies beyond " + PlainDecimal(kMaxUndoCoordinate) + " pixels"};
    }
    // The flag is rounded too, so 0.6 reads as 1, while 1.5 rounds to 2 and fails.
    if (rounded[2] != 0.0 && rounded[2] != 1.0) {
        return {std::nullopt, "the lock flag is not 0 or 1"};
    }
    return {Sample{rounded[0], rounded[1], rounded[2] == 1.0}, {}};
}

}  // namespace

std::optional<std::string> UndoLevelFileName(long level) {
    if (level < 0) {
        return std::nullopt;
    }
    std::string digits = std::to_string(level);
    // Example: level 7 becomes "00007"; 123456 keeps its six digits.
    if (digits.size() < kMinNameDigits) {
        digits.insert(0, kMinNameDigits - digits.size(), '0');
    }
    return digits + std::string(kExtension);
}

std::optional<long> UndoLevelFromFileName(std::string_view name) {
    if (name.size() <= kExtension.size() || !name.ends_with(kExtension)) {
        return std::nullopt;
    }
    const std::string_view digits = name.substr(0, name.size() - kExtension.size());
    long level = 0;
    // A minus sign parses here, but level < 0 refuses it.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), level);
    if (error != std::errc() || end != digits.data() + digits.size() || level < 0) {
        return std::nullopt;
    }
    // Only the one canonical spelling counts, so two files never stand for the same level.
    if (UndoLevelFileName(level) != name) {
        return std::nullopt;
    }
    return level;
}

std::string PlainDecimal(double value) {
    // Negative zero compares equal to 0.0 here, so it is written "0" rather than the "-0" that
    // to_chars would give.
    if (value == 0.0) {
        return "0";
    }
    // Fixed notation of the largest double has 309 digits; the smallest subnormal needs 327
    // characters with its sign.
    std::array<char, 400> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::fixed);
    if (error != std::errc()) {
        return "0";
    }
    return std::string(buffer.data(), end);
}

std::string FormatUndoLevel(const Solution& solution, long level, std::string_view stamp,
                            std::string_view version) {
    std::string text;
    // The reserve is only an estimate of about 16 characters per sample line; longer lines simply
    // grow the string.
    text.reserve(128 + solution.size() * 16);
    const auto line = [&text](std::string_view content) {
        text += content;
        text += "\r\n";
    };
    line("Selection modification undo-data for level: " + std::to_string(level));
    line("Created on " + std::string(stamp) + " by Halvane " + std::string(version));
    // ParseUndoLevel compares this line only against kNoSolutionLine, so for an empty solution it
    // must read exactly "0 samples in solution...".
    line(std::to_string(solution.size()) + " samples in solution...");
    line("");
    for (const Sample& sample : solution) {
        line(PlainDecimal(sample.x) + "|" + PlainDecimal(sample.y) + "|" +
             (sample.unlocked ? "1" : "0"));
    }
    // Must equal kEndLine; without it ParseUndoLevel reports the file as damaged.
    line("end of undo-data");
    return text;
}

UndoLevelContent ParseUndoLevel(const std::vector<std::string>& lines) {
    constexpr std::size_t kCountLine = 2;
    constexpr std::size_t kFirstSampleLine = 4;
    UndoLevelContent content;
    // Even a file with only a count line and its empty line passes this check; with fewer lines
    // nothing is read.
    if (lines.size() < kFirstSampleLine) {
        content.problem = "the file ends before its sample lines";
        return content;
    }
    // Only this exact line skips the samples; any other count line, even a wrong one, goes on to
    // read sample lines.
    if (TrimBlanks(lines[kCountLine]) == kNoSolutionLine) {
        return content;
    }
    for (std::size_t i = kFirstSampleLine; i < lines.size(); ++i) {
        if (TrimBlanks(lines[i]) == kEndLine) {
            return content;
        }
        // Checked before parsing, so the limit is reported only when another line that is not the
        // end marker follows the last allowed sample.
        if (content.solution.size() == kMaxSolutionSamples) {
            content.problem = "it holds more than " + std::to_string(kMaxSolutionSamples) +
                              " samples; the rest is left out";
            return content;
        }
        SampleLine parsed = ParseSampleLine(lines[i]);
        if (!parsed.sample) {
            content.problem = "line " + std::to_string(i + 1) + ": " + parsed.fault;
            return content;
        }
        content.solution.push_back(*parsed.sample);
    }
    // Reached when the lines run out before the end marker; the samples read so far are kept.
    content.problem = "the file ends without its line \"" + std::string(kEndLine) + "\"";
    return content;
}

}  // namespace hv

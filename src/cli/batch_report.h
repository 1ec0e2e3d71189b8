#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "cli/batch_run.h"

namespace hv::cli {

// The lines of the text report, as the run prints them on standard output one by one.

/// "Image: sky.jpg, fitted to 600 x 300 (full dome)"
std::string ImageLine(const BatchReport& report);
/// "Seed: 42" or "Seed: 123456789 (from the clock)"
std::string SeedLine(const BatchReport& report);
/// "Solution: start.5am, 25 samples"
std::string SolutionLine(const BatchReport& report);
/// "Step 2 blur:200: Gaussian-blur filter applied... (105 samples)", with the operation's
/// notice after " - " when it has one. `number` counts from 1.
std::string StepLine(std::size_t number, const StepReport& step);
/// "Output: out.5am, 105 samples"
std::string OutputLine(const BatchReport& report);

/// The JSON summary of a run: one object with the keys program, version, ok, exitCode, error,
/// image {path, width, height}, dome ("full" or "half"), seed, seedFromClock, solution
/// ({path, samples} or null), steps [{step, value, ok, status, notice, samples}], samples,
/// output, exportedImage, settingsWritten (paths or null), meter (the fidelity meter's figures,
/// or null without --meter and --json or without a solution), rigs (the rig files written),
/// preview (path or null) and notes, in that order.
nlohmann::ordered_json SummaryJson(const BatchReport& report);

/// SummaryJson as text on one line (a space after each ':' and ','), ending with a line break.
std::string FormatJson(const BatchReport& report);

/// `text` as a JSON string literal, quotes included. Bytes that are not valid UTF-8 become
/// U+FFFD, so the summary stays valid JSON whatever a file name holds.
std::string JsonString(std::string_view text);

}  // namespace hv::cli

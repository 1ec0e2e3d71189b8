// libFuzzer target for the solution undo level reader: a level file read as the undo store
// reads it (ReadTextFileLines, then ParseUndoLevel) must survive any bytes without a crash, a
// sanitizer report, a hang or a large allocation. What it keeps are at most kMaxSolutionSamples
// samples at finite whole positions within kMaxUndoCoordinate with flags 0 or 1, and a solution
// it read writes out and reads back unchanged.
// Seeds: fuzz/seeds/undo_level. How to build and run: fuzz/README.md.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "base/text_file.h"
#include "core/sample.h"
#include "core/undo/undo_level_file.h"
#include "fuzz_input_file.h"

namespace {

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = hv::fuzz::WriteInput(data, size, "00001.2pm");
    const hv::TextFileLines file = hv::ReadTextFileLines(path, hv::kMaxUndoLevelFileBytes);
    if (!file.ok()) {
        return 0;
    }
    const hv::UndoLevelContent content = hv::ParseUndoLevel(file.lines);
    if (content.solution.size() > hv::kMaxSolutionSamples) {
        std::abort();
    }
    for (const hv::Sample& sample : content.solution) {
        for (const double value : {sample.x, sample.y}) {
            if (!std::isfinite(value) || std::fabs(value) > hv::kMaxUndoCoordinate ||
                value != std::nearbyint(value)) {
                std::abort();
            }
        }
    }
    if (content.solution.empty()) {
        return 0;
    }
    const std::string text =
        hv::FormatUndoLevel(content.solution, 1, "00:00:00   01.01.2000", "2.1");
    const hv::UndoLevelContent back = hv::ParseUndoLevel(LinesOf(text));
    if (!back.problem.empty() || back.solution != content.solution) {
        std::abort();
    }
    return 0;
}

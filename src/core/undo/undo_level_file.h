#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/sample.h"

namespace hv {

// The text of one solution undo level file ("00007.2pm"):
//
//   Selection modification undo-data for level: 7
//   Created on <time>   <date> by Halvane <version>
//   <n> samples in solution...
//   <empty>
//   x|y|flag            (n lines, in solution order)
//   end of undo-data
//
// every line ended by CR LF. Lines 1 and 2 are for people; the reader skips them.

/// The most bytes a level file may have to be read: a full solution of kMaxSolutionSamples
/// samples with the longest shortest-form reals stays under 2 MB.
inline constexpr std::size_t kMaxUndoLevelFileBytes = 4 * 1024 * 1024;

/// The largest position magnitude, in pixels, a level file may hold. Far beyond any image the
/// program handles; a larger value (1e300) marks a damaged file.
inline constexpr double kMaxUndoCoordinate = 1.0e6;

/// The file name of a level: the number with at least five digits, padded with zeros on the
/// left ("00000.2pm", "00007.2pm", "99999.2pm"); from 100000 on the name simply grows
/// ("100000.2pm"), so names never repeat. Negative levels have no file: nullopt.
std::optional<std::string> UndoLevelFileName(long level);

/// The level a file name stands for, when it is exactly the name UndoLevelFileName gives that
/// level; nullopt for every other name (so "7.2pm", "00007.txt" and "0000007.2pm" are no level
/// files).
std::optional<long> UndoLevelFromFileName(std::string_view name);

/// A real in plain decimal: whole values without a point, others with "." and the fewest digits
/// that read back as the same double, never an exponent, whatever the locale ("123.5", "40",
/// "-0.125"). Negative zero is written "0".
std::string PlainDecimal(double value);

/// The whole text of a level file. `stamp` is the "<time>   <date>" part of line 2.
std::string FormatUndoLevel(const Solution& solution, long level, std::string_view stamp,
                            std::string_view version);

/// What a level file holds: its samples and, for a damaged file, what is wrong with it.
struct UndoLevelContent {
    Solution solution;    ///< empty = no solution
    std::string problem;  ///< empty for a sound file; else names the line and the fault
};

/// Reads the lines of a level file (line ends already removed). Line 3, trimmed of blanks,
/// reading "0 samples in solution..." means no solution; its count is otherwise never used.
/// Samples are read from line 5 on, their positions and flags rounded to whole numbers (halves
/// to even), as the store has always restored them. The read stops at "end of undo-data" (a
/// sound file) or at any other line that is not a sample line: one that does not split at "|"
/// into exactly three parts, has a part that is not a plain finite number, a position beyond
/// kMaxUndoCoordinate or a flag other than 0 or 1. It also stops at the last line and after
/// kMaxSolutionSamples samples. On any stop but "end of undo-data" the samples read so far are
/// kept and `problem` says why the file is damaged; a file of fewer than four lines holds no
/// solution and is damaged too.
UndoLevelContent ParseUndoLevel(const std::vector<std::string>& lines);

}  // namespace hv

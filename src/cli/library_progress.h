#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>

namespace hv::cli {

/// The progress of a run over several maps on one line of a terminal:
///   "[#########---------------]  74/200 maps  2.3 maps/s  0:55 left"
/// redrawn in place at most ten times a second. Off the terminal (a log file, a pipe) it writes
/// nothing at all, so logs hold only the report. Whoever prints other text to the same terminal
/// calls Hide() first; the next Update() draws the line again.
class LibraryProgress {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    /// `isTerminal`: whether `out` is a terminal (the caller asks the system; tests say so).
    LibraryProgress(std::ostream& out, bool isTerminal, std::size_t total,
                    Clock clock = &std::chrono::steady_clock::now);

    /// `done` of the maps have ended. Draws when the line is hidden or has not been drawn for a
    /// tenth of a second.
    void Update(std::size_t done);
    /// Wipes the line, if it shows.
    void Hide();

    /// The line for `done` maps after `elapsed`; public for the tests.
    static std::string Line(std::size_t done, std::size_t total,
                            std::chrono::steady_clock::duration elapsed);

  private:
    std::ostream& out_;
    bool isTerminal_;
    std::size_t total_;
    Clock clock_;
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point drawn_;
    bool shown_ = false;
};

}  // namespace hv::cli

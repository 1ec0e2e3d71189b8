/*
 * Draws TerminalProgress's single line: Begin wipes any line left by the previous step and
 * restarts the clock, Advance redraws only after the quiet start and then at most once per redraw
 * interval, and End wipes the line.
 */
#include "cli/step_progress.h"

#include <algorithm>

namespace hv::cli {
namespace {

constexpr std::chrono::milliseconds kQuietStart{1000};
constexpr std::chrono::milliseconds kRedrawInterval{100};
// Carriage return and "erase to the end of the line": the line is drawn over in place.
constexpr std::string_view kWipeLine = "\r\033[K";

}  // namespace

TerminalProgress::TerminalProgress(std::ostream& out, Clock clock)
    : out_(out), clock_(std::move(clock)) {}

void TerminalProgress::Begin(std::string_view step) {
    End();
    step_ = std::string(step);
    started_ = clock_();
}

void TerminalProgress::Advance(int done, int total, std::string_view unit) {
    // A total of 0 or less gives no percentage, so nothing is drawn.
    if (total <= 0) {
        return;
    }
    const auto now = clock_();
    if (now - started_ < kQuietStart || (shown_ && now - drawn_ < kRedrawInterval)) {
        return;
    }
    done = std::clamp(done, 0, total);
    // Computed in long long so 100 × done cannot overflow an int; pass 74 of 200 gives 37.
    const long long percent = 100LL * done / total;
    out_ << kWipeLine << step_ << ": " << percent << " %";
    if (!unit.empty()) {
        out_ << " (" << unit << " " << done << " of " << total << ")";
    }
    out_ << std::flush;
    drawn_ = now;
    shown_ = true;
}

void TerminalProgress::End() {
    if (shown_) {
        out_ << kWipeLine << std::flush;
        shown_ = false;
    }
}

}  // namespace hv::cli

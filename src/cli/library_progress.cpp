/*
 * Draws a one-line progress bar for a run over several maps on a terminal. Update redraws at most
 * once per kRedrawInterval, writing the wipe sequence and then Line's text, while Hide clears the
 * line so that other output can be printed cleanly. Line depends only on its arguments and the
 * clock is injected, so both can be tested alone. Off a terminal, Update returns at once and
 * shown_ stays false, so Hide writes nothing either.
 */
#include "cli/library_progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

namespace hv::cli {
namespace {

constexpr std::chrono::milliseconds kRedrawInterval{100};
constexpr std::size_t kBarWidth = 24;
// Carriage return and "erase to the end of the line": the line is drawn over in place.
constexpr std::string_view kWipeLine = "\r\033[K";

/// "0:55", "12:03", "2:05:40"
std::string Duration(double seconds) {
    // Rounded up, so 54.2 seconds shows as "0:55"; 3725 seconds gives "1:02:05".
    const auto whole = static_cast<long long>(std::ceil(seconds));
    char text[48];
    if (whole >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                      whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    }
    return text;
}

}  // namespace

LibraryProgress::LibraryProgress(std::ostream& out, bool isTerminal, std::size_t total, Clock clock)
    : out_(out), isTerminal_(isTerminal), total_(total), clock_(std::move(clock)) {
    // Elapsed time, and with it the rate, is measured from construction, not from the first
    // Update.
    started_ = clock_();
}

std::string LibraryProgress::Line(std::size_t done, std::size_t total,
                                  std::chrono::steady_clock::duration elapsed) {
    done = std::min(done, total);
    // Integer division: 74 of 200 gives 74*24/200 = 8 hashes. A total of zero draws a full bar
    // instead of dividing by zero.
    const std::size_t filled = total == 0 ? kBarWidth : done * kBarWidth / total;
    std::string line = "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '-') + "] ";
    const std::string count = std::to_string(total);
    std::string doneText = std::to_string(done);
    // Pads done to the width of total, so 7 of 200 reads "  7/200" and the line keeps its length.
    // The clamp above keeps the padding from going negative.
    line += std::string(count.size() - doneText.size(), ' ') + doneText + "/" + count + " maps";
    const double seconds = std::chrono::duration<double>(elapsed).count();
    // A rate needs a map done and some time: before that, nothing is said rather than a guess.
    if (done > 0 && seconds > 0.0) {
        const double rate = static_cast<double>(done) / seconds;
        char text[64];
        // One decimal below 10 maps/s, none above: 2.34 reads "2.3", 12.6 reads "13".
        std::snprintf(text, sizeof text, "  %.*f maps/s", rate < 10.0 ? 1 : 0, rate);
        line += text;
        if (done < total) {
            // Assumes the rate so far holds: 126 maps left at 2.3 maps/s is 54.8 s, shown as
            // "0:55".
            line += "  " + Duration(static_cast<double>(total - done) / rate) + " left";
        }
    }
    return line;
}

void LibraryProgress::Update(std::size_t done) {
    if (!isTerminal_) {
        return;
    }
    const auto now = clock_();
    // The first draw always happens; after that, calls within 100 ms of the last draw are dropped,
    // not queued.
    if (shown_ && now - drawn_ < kRedrawInterval) {
        return;
    }
    out_ << kWipeLine << Line(done, total_, now - started_) << std::flush;
    drawn_ = now;
    shown_ = true;
}

void LibraryProgress::Hide() {
    if (shown_) {
        out_ << kWipeLine << std::flush;
        shown_ = false;
    }
}

}  // namespace hv::cli

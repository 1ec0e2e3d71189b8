#include "base/progress_phases.h"

#include <algorithm>

namespace hv {

PercentCallback ProgressPhases::Phase(int from, int to) {
    from = std::clamp(from, 0, 100);
    to = std::clamp(to, from, 100);
    return [this, from, to](int percent) {
        // Whole percents rounded down, so the phase reaches `to` only when it is done.
        Report(from + (to - from) * std::clamp(percent, 0, 100) / 100);
    };
}

void ProgressPhases::Report(int percent) {
    percent = std::clamp(percent, 0, 100);
    if (percent <= last_) {
        return;
    }
    last_ = percent;
    if (report_) {
        report_(percent);
    }
}

}  // namespace hv

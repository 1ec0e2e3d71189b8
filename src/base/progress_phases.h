#pragma once

#include <functional>

namespace hv {

/// Tells a percent of work done, 0-100.
using PercentCallback = std::function<void(int percent)>;

/// The progress of work made of consecutive phases (read a file, fit it, read it again), told
/// to one callback as a single percent that never goes back.
///
/// Each phase gets its own callback, Phase(from, to), which maps the phase's 0-100 onto that
/// span of the whole. A percent is passed on only when it is above the last one passed on, so
/// the whole callback hears at most 101 calls however often the phases report: its caller
/// may repaint at every call. Finish() reports 100 when the phases have not.
///
/// The phases' callbacks refer to this object, which must outlive them. An empty `report`
/// makes every call a no-op.
class ProgressPhases {
  public:
    explicit ProgressPhases(PercentCallback report) : report_(std::move(report)) {}
    ProgressPhases(const ProgressPhases&) = delete;
    ProgressPhases& operator=(const ProgressPhases&) = delete;

    /// The callback of the phase covering `from`-`to` percent of the whole (0 <= from <= to <=
    /// 100); the phase's own percents outside 0-100 count as 0 or 100.
    PercentCallback Phase(int from, int to);
    /// Tells `percent` of the whole (kept within 0-100) if it is above the last one told.
    void Report(int percent);
    /// Tells 100 unless it was told already.
    void Finish() { Report(100); }
    /// The last percent told; -1 before the first.
    int Last() const { return last_; }

  private:
    PercentCallback report_;
    int last_ = -1;
};

}  // namespace hv

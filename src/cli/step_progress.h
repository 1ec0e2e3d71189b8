#pragma once

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace hv::cli {

/// Hears how far a step of the batch has come.
class StepProgress {
  public:
    virtual ~StepProgress() = default;
    /// A step starts; `step` is its text on the command line ("converge:200").
    virtual void Begin(std::string_view step) = 0;
    /// `done` of `total` units of the running step are done; `unit` names one ("pass"), or is
    /// empty when the figures are a percentage.
    virtual void Advance(int done, int total, std::string_view unit) = 0;
    /// The running step has ended.
    virtual void End() = 0;
};

/// Shows the progress of a long step on one terminal line, so a step of minutes does not look
/// like a hang: "converge:200: 37 % (pass 74 of 200)". Nothing shows for a step's first second,
/// so quick steps leave no trace; then the line is redrawn in place at most ten times a second
/// and wiped when the step ends, before its report line is printed.
class TerminalProgress : public StepProgress {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit TerminalProgress(std::ostream& out, Clock clock = &std::chrono::steady_clock::now);

    void Begin(std::string_view step) override;
    void Advance(int done, int total, std::string_view unit) override;
    void End() override;

  private:
    std::ostream& out_;
    Clock clock_;
    std::string step_;
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point drawn_;
    bool shown_ = false;
};

}  // namespace hv::cli

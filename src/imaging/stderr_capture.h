#pragma once

#include <string>

namespace hv {

/// Catches what the process writes to its standard error while the object lives, so that a
/// library that prints its own complaints there (libpng's "libpng error: ...") cannot add lines
/// before the program's one message; Text() gives what was caught (at most a few kilobytes).
/// The standard error is restored when the object goes. In builds with the address sanitizer
/// nothing is caught, so that its reports always reach the terminal.
class StderrCapture {
  public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    /// What was written so far, with its line ends; empty when nothing was caught.
    std::string Text() const;

  private:
    int savedStderr_ = -1;
    int capture_ = -1;
};

}  // namespace hv

#pragma once

#include <mutex>
#include <string>

namespace hv {

/// Held by every StderrCapture while it lives, so that the captures of two threads never overlap
/// (the second would save the first one's file as the standard error and restore that for
/// good). A thread that writes to the standard error while other threads may be reading images
/// holds it too, so that its lines reach the standard error instead of another thread's capture.
std::mutex& StandardErrorMutex();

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
    std::unique_lock<std::mutex> lock_;
    int savedStderr_ = -1;
    int capture_ = -1;
};

}  // namespace hv

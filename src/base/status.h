#pragma once

#include <string>
#include <utility>

namespace hv {

/// Success, or a failure with a message for the user. The model reports failure as a value
/// (never by exceptions crossing into the window layer); the message names what went wrong and,
/// for files, the file and the line.
class [[nodiscard]] Status {
public:
    Status() = default;
    static Status Ok() { return Status(); }
    static Status Error(std::string message) { return Status(std::move(message), true); }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& message() const { return message_; }

private:
    Status(std::string message, bool failed) : message_(std::move(message)), failed_(failed) {}
    std::string message_;
    bool failed_ = false;
};

}  // namespace hv

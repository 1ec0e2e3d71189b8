/*
 * Redirects the standard error descriptor into an unnamed temporary file while a capture lives,
 * under one process-wide mutex so that captures never overlap; the destructor restores the saved
 * descriptor, and Text() reads the file back.
 */
#include "imaging/stderr_capture.h"

#include <stdio.h>
#include <unistd.h>

#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
#define HV_KEEP_STDERR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HV_KEEP_STDERR 1
#endif
#endif

namespace hv {

namespace {
constexpr std::size_t kMaxCaught = 4096;
}

std::mutex& StandardErrorMutex() {
    static std::mutex mutex;
    return mutex;
}

StderrCapture::StderrCapture() : lock_(StandardErrorMutex()) {
#ifndef HV_KEEP_STDERR
    std::fflush(stderr);
    FILE* file = std::tmpfile();
    if (file == nullptr) {
        return;
    }
    capture_ = ::dup(::fileno(file));
    std::fclose(file);  // the duplicate keeps the unnamed file
    savedStderr_ = ::dup(STDERR_FILENO);
    // On any failure both descriptors are closed and reset to -1, so the destructor restores
    // nothing and Text() returns empty.
    if (capture_ < 0 || savedStderr_ < 0 || ::dup2(capture_, STDERR_FILENO) < 0) {
        if (savedStderr_ >= 0) {
            ::close(savedStderr_);
            savedStderr_ = -1;
        }
        if (capture_ >= 0) {
            ::close(capture_);
            capture_ = -1;
        }
    }
#endif
}

StderrCapture::~StderrCapture() {
    if (savedStderr_ >= 0) {
        std::fflush(stderr);
        ::dup2(savedStderr_, STDERR_FILENO);
        ::close(savedStderr_);
    }
    if (capture_ >= 0) {
        ::close(capture_);
    }
}

std::string StderrCapture::Text() const {
    if (capture_ < 0) {
        return {};
    }
    std::fflush(stderr);
    std::string text(kMaxCaught, '\0');
    // pread reads from the start without moving the shared file offset, so later writes keep
    // appending after what was read.
    const ssize_t read = ::pread(capture_, text.data(), text.size(), 0);
    text.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
    return text;
}

}  // namespace hv

#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/sampling/operation_callbacks.h"
#include "imaging/image_buffer.h"

namespace hv::testing {

/// Records what an operation writes to the status line and how often it yields.
struct StatusRecorder {
    struct Line {
        std::string message;
        std::string detail;
        int percent = 0;
    };
    std::vector<Line> lines;
    int yields = 0;
    int shownImages = 0;

    OperationCallbacks Callbacks() {
        OperationCallbacks callbacks;
        callbacks.status = [this](std::string_view message, std::string_view detail, int percent) {
            lines.push_back({std::string(message), std::string(detail), percent});
        };
        callbacks.yield = [this] { ++yields; };
        callbacks.showWorkingImage = [this](const ImageBuffer&) { ++shownImages; };
        return callbacks;
    }

    std::vector<std::string> Notices() const {
        std::vector<std::string> notices;
        for (const Line& line : lines) {
            if (!line.message.empty()) {
                notices.push_back(line.message);
            }
        }
        return notices;
    }
    std::vector<int> Progress(const std::string& detail) const {
        std::vector<int> percents;
        for (const Line& line : lines) {
            if (line.detail == detail) {
                percents.push_back(line.percent);
            }
        }
        return percents;
    }
};

/// A grey image: every channel `level`, so every pixel's luminance is `level`.
inline ImageBuffer GreyImage(int width, int height, std::uint8_t level) {
    return ImageBuffer::Filled(width, height, level, level, level);
}

/// Fills the rectangle left, top, width x height with grey `level`.
inline void FillGrey(ImageBuffer& image, int left, int top, int width, int height,
                     std::uint8_t level) {
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            image.SetPixel(x, y, level, level, level);
        }
    }
}

/// Whether two images hold the same size and the same bytes.
inline ::testing::AssertionResult SameImage(const ImageBuffer& expected,
                                            const ImageBuffer& actual) {
    if (expected.Width() != actual.Width() || expected.Height() != actual.Height()) {
        return ::testing::AssertionFailure() << "size changed";
    }
    const auto a = expected.Pixels();
    const auto b = actual.Pixels();
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            return ::testing::AssertionFailure() << "byte " << i << " changed";
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace hv::testing

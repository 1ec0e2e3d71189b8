#pragma once

#include <functional>
#include <string_view>

namespace hv {

class ImageBuffer;

/// How a long sampler or reduction talks to the window while it runs. Every member may be left
/// empty: an empty callback is skipped, so tests and benchmarks run without a screen. The
/// operations call them on the caller's thread, in the order their steps state.
struct OperationCallbacks {
    /// Writes to the status line: `message` for the message zone, `detail` for the detail zone
    /// and `percent` (0-100) for the progress bar, where 0 draws no bar. An empty text leaves its
    /// zone as it is.
    std::function<void(std::string_view message, std::string_view detail, int percent)> status;
    /// A step is done: let pending window events run so the screen catches up.
    std::function<void()> yield;
    /// The paint-splatter sampler's working image after each new splatter, for the viewport to
    /// show. The reference is valid only during the call; the wrapper image is never passed.
    std::function<void(const ImageBuffer& workingImage)> showWorkingImage;

    /// A notice on the status line: the text in the message zone and a one-percent bar.
    void Notify(std::string_view text) const {
        if (status) {
            status(text, {}, 1);
        }
    }
    /// A progress step: the step's short name in the detail zone and its percentage.
    void Progress(std::string_view step, int percent) const {
        if (status) {
            status({}, step, percent);
        }
    }
    void Yield() const {
        if (yield) {
            yield();
        }
    }
    void ShowWorkingImage(const ImageBuffer& workingImage) const {
        if (showWorkingImage) {
            showWorkingImage(workingImage);
        }
    }
};

}  // namespace hv

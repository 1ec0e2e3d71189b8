#include "imaging/filters/filter_procedures.h"

#include <string>

#include "imaging/filters/blur_filters.h"
#include "imaging/filters/colour_filters.h"
#include "imaging/filters/effect_filters.h"
#include "imaging/filters/histogram_filters.h"
#include "imaging/filters/tone_filters.h"
#include "imaging/filters/undo_caption.h"

namespace hv {
namespace {

constexpr int kAllColourChannels = 7;

/// Runs `operations` (which pass "No Undo" to the buffer) after recording the one undo level
/// of this use under `caption`; nothing at all on an empty buffer.
template <typename Operations>
std::string Run(ImageBuffer& buffer, const std::string& caption, std::string_view notice,
                Operations operations) {
    if (!buffer.IsEmpty()) {
        buffer.UndoAddLevel(caption);
        operations();
    }
    return std::string(notice);
}

/// While alive, the buffer's progress reports land in the span `from`-`to` of the caller's
/// whole percent; the buffer's own callback comes back afterwards.
class ProgressPart {
  public:
    ProgressPart(ImageBuffer& buffer, int from, int to)
        : buffer_(buffer), saved_(buffer.ProgressCallback()) {
        if (saved_) {
            buffer_.SetProgressCallback(
                [whole = saved_, from, to](int percent, std::string_view description) {
                    whole(from + (to - from) * percent / 100, description);
                });
        }
    }
    ~ProgressPart() { buffer_.SetProgressCallback(saved_); }
    ProgressPart(const ProgressPart&) = delete;
    ProgressPart& operator=(const ProgressPart&) = delete;

  private:
    ImageBuffer& buffer_;
    ImageProgressCallback saved_;
};

}  // namespace

std::string ApplyGaussianBlur(ImageBuffer& buffer, int strength) {
    return Run(buffer, filters::UndoCaption("blur", strength), "Gaussian-blur filter applied...",
               [&] { filters::BlurGaussian(buffer, strength, kNoUndo); });
}

std::string ApplyDirectionalBlur(ImageBuffer& buffer, int strength, double angle) {
    return Run(buffer, filters::UndoCaption("wind", strength), "Wind-filter applied...", [&] {
        const double firstAngle = angle == 90.0 ? 89.0 : angle;
        // Two blurs, one progress: each reports into its half, so the bar never starts over.
        {
            const ProgressPart firstHalf(buffer, 0, 50);
            filters::MotionBlur(buffer, 1.33 * strength, strength, firstAngle, kNoUndo);
        }
        const ProgressPart secondHalf(buffer, 50, 100);
        filters::MotionBlur(buffer, -static_cast<double>(strength), strength, angle, kNoUndo);
    });
}

std::string ApplySharpen(ImageBuffer& buffer, int radius) {
    return Run(buffer, filters::UndoCaption("sharpen", radius), "Sharpen filter applied...",
               [&] { filters::Sharpen(buffer, 50, radius, kNoUndo); });
}

std::string ApplyUnsharpMask(ImageBuffer& buffer, int aperture) {
    return Run(buffer, filters::UndoCaption("sharpen", aperture), "Unsharp mask filter applied...",
               [&] { filters::UnsharpMask(buffer, 10, aperture, 1.0, kNoUndo); });
}

std::string ApplyGamma(ImageBuffer& buffer, double gamma) {
    return Run(buffer, filters::UndoCaption("gamma", gamma, 2),
               "Gamma channel adjustment applied...",
               [&] { filters::Gamma(buffer, gamma, kNoUndo); });
}

std::string ApplyIntensity(ImageBuffer& buffer, int amount) {
    return Run(buffer, filters::UndoCaption("intensity", amount),
               "Intensity channel adjustment applied...",
               [&] { filters::Intensify(buffer, amount, kNoUndo); });
}

std::string ApplyHistogramStretch(ImageBuffer& buffer, int percent) {
    return Run(
        buffer, filters::UndoCaption("stretch", percent), "Histogram stretch filter applied...",
        [&] { filters::HistogramStretch(buffer, percent, percent, kAllColourChannels, kNoUndo); });
}

std::string ApplyHistogramEqualize(ImageBuffer& buffer) {
    return Run(buffer, "equalize", "Histogram equalize filter applied...",
               [&] { filters::HistogramEqualize(buffer, 0, 255, kAllColourChannels, kNoUndo); });
}

std::string ApplyMosaic(ImageBuffer& buffer, int tileSize, bool completeSphere) {
    return Run(buffer, filters::UndoCaption("mosaic", tileSize), "Mosaic filter applied...", [&] {
        filters::Mosaic(buffer, tileSize, tileSize, kAllColourChannels, kNoUndo);
        // The mosaic keeps the size (and a resize to the same size copies), so this only
        // matters for an image that came in with another size.
        const Status resized =
            buffer.Resize(filters::kWrapperWidth, filters::WrapperHeight(completeSphere),
                          ResizeMethod::CatmullRom, kNoUndo);
        static_cast<void>(resized);  // fails only on an empty buffer, excluded above
    });
}

std::string ApplyFindTransitions(ImageBuffer& buffer, int darkness, int scribbleFilter) {
    return Run(buffer, "scribble", "Scribble filter applied...", [&] {
        filters::Scribble(buffer, darkness, filters::ScribbleFilterFromSetting(scribbleFilter),
                          kNoUndo);
    });
}

std::string ApplyChannelShift(ImageBuffer& buffer, int distance) {
    return Run(buffer, filters::UndoCaption("shift", distance), "Channels shifted...", [&] {
        // Only the distance round the image matters; reducing it first keeps -distance in range.
        const int turn = distance % buffer.Width();
        filters::Shift(buffer, 1, -turn, 0, kNoUndo);
        filters::Shift(buffer, 2, turn, 0, kNoUndo);
    });
}

std::string ApplyNegative(ImageBuffer& buffer, PackedColour mirror) {
    return Run(buffer, "negative", "Negative colour filter applied...",
               [&] { filters::Negative(buffer, mirror, kNoUndo); });
}

std::string ApplyColorize(ImageBuffer& buffer, PackedColour colour,
                          filters::ColorizeChannels channels) {
    return Run(buffer, "colorize", "Colorize filter applied...",
               [&] { filters::Colorize(buffer, colour, channels, kNoUndo); });
}

std::string ApplyDuotone(ImageBuffer& buffer, PackedColour colour) {
    return Run(buffer, "duotone", "Duotone filter applied...",
               [&] { filters::Duotone(buffer, colour, kNoUndo); });
}

}  // namespace hv

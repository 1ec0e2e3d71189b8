/*
 * Implements the pixel access, whole-image replacement, brightness histogram, undo and redo, and
 * progress members of the RGBA wrapper image. Every change that records history calls UndoAddLevel
 * before touching width_, height_ or pixels_, so each level holds the image as it was just before
 * that change. Undo and Redo swap snapshots between two deques, which share the radiance map by
 * pointer rather than copying it.
 */
#include "imaging/image_buffer.h"

#include <algorithm>

#include "base/rounding.h"

namespace hv {

std::uint8_t Luminance(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    // Integer weights summing to 1000 keep the sum exact, so the halves-to-even rule is applied
    // to the true value and not to a binary approximation of it.
    const int scaled = 299 * red + 587 * green + 114 * blue;
    int whole = scaled / 1000;
    const int remainder = scaled % 1000;
    // A remainder of exactly 500 rounds to the even neighbour: red 70, green 0, blue 5 gives
    // 21500, so whole is 21, which is odd and becomes 22.
    if (remainder > 500 || (remainder == 500 && whole % 2 == 1)) {
        ++whole;
    }
    return static_cast<std::uint8_t>(whole);
}

ImageBuffer ImageBuffer::Filled(int width, int height, std::uint8_t red, std::uint8_t green,
                                std::uint8_t blue) {
    ImageBuffer image;
    if (width < 1 || height < 1) {
        return image;
    }
    image.width_ = width;
    image.height_ = height;
    image.pixels_.resize(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < image.pixels_.size(); i += 4) {
        image.pixels_[i] = red;
        image.pixels_[i + 1] = green;
        image.pixels_[i + 2] = blue;
        // Filled images start fully opaque whatever colour is given.
        image.pixels_[i + 3] = 255;
    }
    return image;
}

PixelColour ImageBuffer::GetPixel(int x, int y) const {
    PixelColour colour;
    if (IsEmpty()) {
        return colour;
    }
    // GetPixel clamps but SetPixel ignores out-of-range points, so reading (-5, 3) returns column
    // 0 while writing there does nothing.
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const std::size_t at = (static_cast<std::size_t>(y) * width_ + x) * 4;
    colour.red = pixels_[at];
    colour.green = pixels_[at + 1];
    colour.blue = pixels_[at + 2];
    colour.alpha = pixels_[at + 3];
    colour.lum = Luminance(colour.red, colour.green, colour.blue);
    return colour;
}

void ImageBuffer::SetPixel(int x, int y, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                           std::uint8_t alpha) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    const std::size_t at = (static_cast<std::size_t>(y) * width_ + x) * 4;
    pixels_[at] = red;
    pixels_[at + 1] = green;
    pixels_[at + 2] = blue;
    pixels_[at + 3] = alpha;
}

bool ImageBuffer::Assign(int width, int height, std::vector<std::uint8_t> rgba,
                         std::string_view undoText) {
    // The size check comes before UndoAddLevel, so a rejected call leaves the history untouched;
    // width or height 0 with an empty vector is accepted and empties the image.
    if (width < 0 || height < 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        return false;
    }
    UndoAddLevel(undoText);
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    return true;
}

std::array<std::uint32_t, 256> ImageBuffer::BrightnessHistogram() const {
    std::array<std::uint32_t, 256> counts{};
    // The i + 3 bound skips any trailing bytes that do not make a whole pixel.
    for (std::size_t i = 0; i + 3 < pixels_.size(); i += 4) {
        ++counts[Luminance(pixels_[i], pixels_[i + 1], pixels_[i + 2])];
    }
    return counts;
}

void ImageBuffer::SetUndoLevels(int levels) {
    // Negative counts act as 0; the loop drops the oldest levels from the front, and at 0 the redo
    // levels go too.
    undoLevels_ = std::max(levels, 0);
    while (static_cast<int>(undoStack_.size()) > undoLevels_) {
        undoStack_.pop_front();
    }
    if (undoLevels_ == 0) {
        redoStack_.clear();
    }
}

std::string ImageBuffer::UndoText() const {
    return undoStack_.empty() ? std::string() : undoStack_.back().text;
}

std::string ImageBuffer::RedoText() const {
    return redoStack_.empty() ? std::string() : redoStack_.back().text;
}

void ImageBuffer::UndoAddLevel(std::string_view text) {
    // A new level starts a new branch, so every redo level is discarded once one is recorded.
    if (text == kNoUndo || undoLevels_ == 0) {
        return;
    }
    undoStack_.push_back(TakeSnapshot(std::string(text)));
    while (static_cast<int>(undoStack_.size()) > undoLevels_) {
        undoStack_.pop_front();
    }
    redoStack_.clear();
}

bool ImageBuffer::Undo() {
    if (undoStack_.empty()) {
        return false;
    }
    Snapshot previous = std::move(undoStack_.back());
    undoStack_.pop_back();
    // The current image is saved under the same name, so Redo can bring it back and RedoText shows
    // what Undo took.
    redoStack_.push_back(TakeSnapshot(previous.text));
    RestoreSnapshot(std::move(previous));
    return true;
}

bool ImageBuffer::Redo() {
    if (redoStack_.empty()) {
        return false;
    }
    Snapshot next = std::move(redoStack_.back());
    redoStack_.pop_back();
    undoStack_.push_back(TakeSnapshot(next.text));
    // UndoLevels may have been lowered since these levels were undone.
    while (static_cast<int>(undoStack_.size()) > undoLevels_) {
        undoStack_.pop_front();
    }
    RestoreSnapshot(std::move(next));
    return true;
}

ImageBuffer::Snapshot ImageBuffer::TakeSnapshot(std::string text) const {
    // The pixel vector is copied into the snapshot, while the radiance is only shared through its
    // pointer.
    return Snapshot{std::move(text), width_, height_, pixels_, radiance_};
}

void ImageBuffer::RestoreSnapshot(Snapshot snapshot) {
    width_ = snapshot.width;
    height_ = snapshot.height;
    pixels_ = std::move(snapshot.pixels);
    radiance_ = std::move(snapshot.radiance);
}

void ImageBuffer::ReportProgress(int percent, std::string_view description) const {
    // Both the flag and a set callback are needed; either one alone reports nothing.
    if (fireProgressEvent_ && progress_) {
        progress_(percent, description);
    }
}

}  // namespace hv

#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"
#include "radiance/radiance_map.h"

namespace hv {

/// The undo text that records no image undo level. Every image-changing member takes a final
/// undo text: "No Undo" records nothing, any other text names one undo level.
inline constexpr std::string_view kNoUndo = "No Undo";

/// Brightness of an 8-bit RGB colour, 0-255: Rec. 601 luma, 0.299 R + 0.587 G + 0.114 B,
/// rounded halves to even. This one formula is the `Lum` of every pixel and the measure of the
/// brightness histogram, the samplers and the simulations.
std::uint8_t Luminance(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

/// One pixel as the buffer hands it out.
struct PixelColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 255;
    std::uint8_t lum = 0;  ///< Luminance(red, green, blue)

    /// The packed colour red + 256 green + 65536 blue.
    std::int32_t Color() const { return red + 256 * green + 65536 * blue; }
};

/// Resampling filters of Resize, numbered as the program's settings and commands number them.
enum class ResizeMethod { Lanczos3 = 13, Sinc = 15, CatmullRom = 18 };

/// File types of SaveToFile, numbered as the export code numbers them.
enum class ImageFileType { Jpeg = 1, Png = 2, Tiff = 3, Pcx = 4, Tga = 5, Bmp = 6 };

/// How Draw* fills a shape: 6 is solid; anything else draws only the outline.
enum class FillStyle { Outline = 1, Solid = 6 };

/// The drawing tool's state: colour and opacity of the pen, edge softening and fill.
struct DrawStyle {
    std::int32_t foreColour = 0;  ///< packed red + 256 green + 65536 blue
    std::uint8_t alpha = 255;     ///< opacity of the colour, 0 (invisible) to 255 (opaque)
    int antialias = 0;  ///< edge softness; 0 is a hard edge, 100 a one-pixel ramp, 200 two pixels
    FillStyle fill = FillStyle::Solid;
    int thickness = 1;  ///< outline width in pixels
};

/// Reports progress of long operations: percent 0-100 and a short description.
using ImageProgressCallback = std::function<void(int percent, std::string_view description)>;

/// The wrapper image: an 8-bit RGBA image with an image undo history, pixel access, file
/// transfer, resizing, cropping, drawing and (in imaging/filters) the filters. Pixels are kept
/// row-major, tightly packed, four bytes per pixel (R, G, B, A), row 0 at the top.
///
/// Coordinates handed to GetPixel are clamped into the image; drawing is clipped to it. The
/// buffer never throws: operations that can fail return a Status and leave the image unchanged.
class ImageBuffer {
  public:
    ImageBuffer() = default;

    /// A width x height image filled with one colour; sizes below 1 give an empty buffer.
    static ImageBuffer Filled(int width, int height, std::uint8_t red, std::uint8_t green,
                              std::uint8_t blue);

    bool IsEmpty() const { return width_ == 0 || height_ == 0; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    /// The pixel at (x, y), clamped into the image; black when the buffer is empty.
    PixelColour GetPixel(int x, int y) const;
    /// Sets one pixel without recording undo; outside the image nothing happens.
    void SetPixel(int x, int y, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                  std::uint8_t alpha = 255);

    /// Row-major RGBA bytes, Width() * Height() * 4 of them.
    std::span<const std::uint8_t> Pixels() const { return pixels_; }
    /// Writable pixels for operations that change the image in place. Callers record their undo
    /// level first with UndoAddLevel (unless their undo text is "No Undo").
    std::span<std::uint8_t> MutablePixels() { return pixels_; }

    /// Replaces the whole image (any size) after recording an undo level named undoText.
    /// `rgba` must hold width * height * 4 bytes; otherwise nothing changes and false is returned.
    bool Assign(int width, int height, std::vector<std::uint8_t> rgba, std::string_view undoText);

    // --- radiance ----------------------------------------------------------------------------

    /// The linear radiance of the picture, kept beside the 8-bit pixels at the wrapper's size.
    /// It follows only what moves pixels: Resize resamples it by area (radiance_resample.h),
    /// Crop crops it, and the undo levels carry it; filters, drawing and Assign leave it as it is,
    /// and LoadFromFile empties it. Empty until a caller sets it.
    const RadianceMap& Radiance() const;
    /// Replaces the radiance without recording an undo level (callers that bring in a new
    /// picture record theirs first, with the picture).
    void SetRadiance(RadianceMap radiance);
    /// Sets the radiance to the pixels decoded from sRGB, at the image's size: the radiance of
    /// a picture that has nothing better (a pasted image, the placeholder).
    void SetRadianceFromPixels();

    /// 256 counts: how many pixels have each luminance value.
    std::array<std::uint32_t, 256> BrightnessHistogram() const;

    // --- image undo history ------------------------------------------------------------------

    /// How many undo levels are kept (default 20). Setting it to 0 drops the whole history and
    /// switches recording off; lowering it drops the oldest levels.
    int UndoLevels() const { return undoLevels_; }
    void SetUndoLevels(int levels);
    int Undos() const { return static_cast<int>(undoStack_.size()); }
    int Redos() const { return static_cast<int>(redoStack_.size()); }
    /// Name of the level Undo() would take back, or "" when there is none.
    std::string UndoText() const;
    /// Name of the level Redo() would bring back, or "" when there is none.
    std::string RedoText() const;
    /// Records the current image as an undo level named text (nothing for "No Undo" or with
    /// UndoLevels 0) and discards the redo levels.
    void UndoAddLevel(std::string_view text);
    /// Steps back one level; false when there is none.
    bool Undo();
    /// Steps forward one level; false when there is none.
    bool Redo();

    // --- files -------------------------------------------------------------------------------

    /// Replaces the image with the file's first page, after recording an undo level named
    /// undoText. Reads every format OpenImageIO reads (JPEG, PNG, BMP, TIFF, TGA, PSD, HDR,
    /// EXR, ...) and PCX, by content rather than by name, into 8-bit RGBA (see
    /// image_file_reader.h; floating-point images are rendered with an automatic exposure, see
    /// float_rendering.h). Images over 16384 x 16384 or 100 megapixels (40 for floating-point
    /// images) are refused before decoding. On failure the message names the file and says
    /// why (does not exist, unreadable, unknown format, too large, damaged), and the image and
    /// its history stay exactly as they were. Reports progress ("Loading image") while decoding.
    Status LoadFromFile(const std::filesystem::path& path, std::string_view undoText);
    /// Writes the image as `type`, whatever the path's ending, keeping its own depth (24 bits,
    /// or 32 when some pixel is translucent and the format holds alpha). Written atomically:
    /// a failure keeps the old file.
    Status SaveToFile(const std::filesystem::path& path, ImageFileType type) const;
    /// As above with a depth: 24 (RGB), 32 (RGBA where the format holds alpha: PNG, TIFF, TGA,
    /// BMP; RGB in JPEG and PCX) or 0 (keep). JPEG is written at quality 95, PCX as 24-bit
    /// run-length encoded. Other depths fail, as does an empty image.
    Status SaveToFile(const std::filesystem::path& path, ImageFileType type,
                      int bitsPerPixel) const;

    // --- geometry ----------------------------------------------------------------------------

    /// Resamples the image to width x height with the given filter (OpenImageIO's "lanczos3",
    /// "sinc" or "catmull-rom" at their default widths, computed in floating point, rounded
    /// halves to even); the picture is stretched to that size. A resize to the current size
    /// keeps the pixels as they are (the undo level is still recorded). Reports progress
    /// ("Resizing image"). An empty image, sizes below 1 or over the image limits (16384 a
    /// side, 100 megapixels) and unknown methods fail and change nothing.
    Status Resize(int width, int height, ResizeMethod method, std::string_view undoText);
    /// Keeps the rectangle left, top, width, height (clipped to the image). An empty result
    /// fails and changes nothing.
    Status Crop(int left, int top, int width, int height, std::string_view undoText);

    // --- drawing -----------------------------------------------------------------------------

    /// Draws an ellipse centred on (centreX, centreY) with radii radiusX, radiusY in the style's
    /// colour, blended by its alpha, with soft edges by its antialias value; clipped to the image.
    ///
    /// Coordinates are pixel positions: pixel (x, y) is the point (x, y), so a disc centred on a
    /// pixel is symmetric about it and, with a hard edge, covers the pixels no farther than the
    /// radius from the centre. The edge is a linear ramp of antialias / 100 pixels centred on the
    /// outline (0: hard). Each covered pixel moves towards the colour by alpha / 255 times its
    /// coverage; the pixel's own alpha is composited "over" (opaque stays opaque). A solid fill
    /// covers the inside; any other fill style draws a ring of `thickness` pixels (at least 1)
    /// centred on the outline. Only pixels inside the image and the shape's bounding box are
    /// touched. Negative radii count as positive; a zero radius, a non-finite number or a
    /// negative colour (no colour) draws nothing and records no undo level; otherwise one undo
    /// level named undoText is recorded before drawing, even when the shape misses the image.
    void DrawEllipse(double centreX, double centreY, double radiusX, double radiusY,
                     const DrawStyle& style, std::string_view undoText);
    /// Draws the rectangle with corners (x1, y1) and (x2, y2), rounded by radiusX, radiusY,
    /// with the pen rules of DrawEllipse. As with the platform's rectangles the far edges are
    /// exclusive: with a hard edge the corners (0, i) and (600, i + 2) cover columns 0-599 of
    /// rows i and i + 1. Corner radii are limited to half the width and height.
    void DrawRectangle(double x1, double y1, double x2, double y2, double radiusX, double radiusY,
                       const DrawStyle& style, std::string_view undoText);

    // --- progress ----------------------------------------------------------------------------

    void SetProgressCallback(ImageProgressCallback callback) { progress_ = std::move(callback); }
    const ImageProgressCallback& ProgressCallback() const { return progress_; }
    bool FireProgressEvent() const { return fireProgressEvent_; }
    void SetFireProgressEvent(bool fire) { fireProgressEvent_ = fire; }
    /// Calls the progress callback when FireProgressEvent is on.
    void ReportProgress(int percent, std::string_view description) const;

  private:
    struct Snapshot {
        std::string text;
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> pixels;
        std::shared_ptr<const RadianceMap> radiance;
    };
    Snapshot TakeSnapshot(std::string text) const;
    void RestoreSnapshot(Snapshot snapshot);

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
    // Shared with the undo levels: filters do not change it, so most levels hold the same map.
    std::shared_ptr<const RadianceMap> radiance_;
    int undoLevels_ = 20;
    std::deque<Snapshot> undoStack_;  // oldest first
    std::deque<Snapshot> redoStack_;  // most recent undo last
    ImageProgressCallback progress_;
    bool fireProgressEvent_ = true;
};

}  // namespace hv

/*
 * Composes the viewport in memory on two RGB32 pictures: background_ is what a clear returns to,
 * and viewport_ is the background plus whatever was drawn since. RedrawViewport first fits both
 * pictures to the dome size, may rebuild and freeze a base picture, clears, then draws the
 * samples, grid and histogram onto viewport_. ShowBase caches the pale picture against a copy of
 * its source pixels. CopyPixels reuses owned storage where it can, and inverted circles and
 * rectangles go straight onto viewport_ until the next clear.
 */
#include "display/viewport_renderer.h"

#include <QPainter>
#include <algorithm>
#include <cstring>
#include <vector>

#include "display/brightness_histogram.h"
#include "display/circle_shape.h"
#include "display/display_palette.h"
#include "display/grid_overlay.h"
#include "display/placeholder.h"
#include "display/render_primitives.h"

namespace hv {
namespace {

QSize DomeSize(bool completeSphere) {
    return {kDomeWidth, DomeHeight(completeSphere)};
}

QImage BlankPicture(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(ToQRgb(kViewportBackground));
    return picture;
}

// Preview wins over ultrafast, so a mode with both flags set draws Preview.
SampleDrawing DrawingFor(RedrawMode mode) {
    if (mode.preview) {
        return SampleDrawing::Preview();
    }
    if (mode.ultrafast) {
        return SampleDrawing::Ultrafast();
    }
    return SampleDrawing::Full();
}

// Copies the pixels of `from` over `to` in place when both have the same size and `to` owns its
// storage; otherwise `to` becomes a deep copy.
void CopyPixels(const QImage& from, QImage& to) {
    // memcpy is used only when both pictures match byte for byte and `to` owns its pixels; any
    // other case takes a fresh deep copy.
    if (to.size() == from.size() && to.format() == from.format() && to.isDetached() &&
        to.sizeInBytes() == from.sizeInBytes()) {
        std::memcpy(to.bits(), from.constBits(), static_cast<std::size_t>(from.sizeInBytes()));
    } else {
        to = from.copy();
    }
}

}  // namespace

// Both pictures start as blank full-dome pictures, each built separately.
ViewportRenderer::ViewportRenderer()
    : background_(BlankPicture(DomeSize(true))), viewport_(BlankPicture(DomeSize(true))) {}

RedrawReport ViewportRenderer::RedrawViewport(const ViewportScene& scene, RedrawMode mode) {
    // An empty image returns a default report with drawn false, so the window changes nothing.
    if (scene.image.IsEmpty()) {
        return {};
    }
    // A copy: the window may flip its toggles while this redraw runs.
    const DisplayToggles toggles = scene.toggles;
    // Runs before any drawing so the background, viewport and pale picture all share the current
    // dome size.
    FitToDome(scene.settings.completeSphere);
    if (mode.rebuild) {
        if (toggles.heat) {
            ShowBase(scene.image, BaseView::Warmth);
            DrawHeatLegend(viewport_);
        } else if (toggles.intensity) {
            ShowBase(scene.image, BaseView::IntensityBands);
        } else if (!toggles.samples) {
            ShowBase(scene.image, BaseView::Plain);
        }
        // Freezing copies base picture plus heat legend into the background, so later clears keep
        // the legend.
        FreezeViewport();
    }
    // Drops hover circles, selection rectangles and earlier overlays.
    ClearViewport();

    RedrawReport report;
    report.drawn = true;
    if (!toggles.heat && toggles.samples) {
        if (!toggles.intensity) {
            ShowBase(scene.image, BaseView::Pale);
        }
        report.solutionInfo = DrawSamples(viewport_, scene.image, scene.solution, DrawingFor(mode),
                                          scene.settings.sampleRadius);
    }
    if (toggles.grid) {
        DrawGrid(viewport_, true);
    }
    if (!toggles.heat && toggles.histogram) {
        hv::RenderChannelHistogram(viewport_, scene.image, scene.settings.histogramBarAlpha, false);
    }
    // Computed on every non-empty redraw, whatever the toggles.
    report.refreshAnalysis = scene.settings.updateAnalysis && !scene.hideAnalysis;
    return report;
}

void ViewportRenderer::DrawPlaceholder(bool blnDecorate, const AppSettings& settings) {
    FitToDome(settings.completeSphere);
    hv::DrawPlaceholder(background_, blnDecorate, settings.completeSphere,
                        settings.histogramBarAlpha);
    ClearViewport();
}

bool ViewportRenderer::CaptureViewport(ImageBuffer& buffer) const {
    const QImage& picture = viewport_;
    if (picture.isNull()) {
        return false;
    }
    const int width = picture.width();
    const int height = picture.height();
    // Four bytes per pixel, e.g. 600 x 300 gives 720000 bytes.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    std::uint8_t* out = rgba.data();
    for (int y = 0; y < height; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < width; ++x, out += 4) {
            out[0] = static_cast<std::uint8_t>(qRed(row[x]));
            out[1] = static_cast<std::uint8_t>(qGreen(row[x]));
            out[2] = static_cast<std::uint8_t>(qBlue(row[x]));
            // RGB32 has no meaningful alpha, so every pixel is stored opaque.
            out[3] = 255;
        }
    }
    return buffer.Assign(width, height, std::move(rgba), kNoUndo);
}

bool ViewportRenderer::RenderChannelHistogram(const ImageBuffer& image, const AppSettings& settings,
                                              bool blnPanel) {
    return hv::RenderChannelHistogram(viewport_, image, settings.histogramBarAlpha, blnPanel);
}

void ViewportRenderer::InvertCircle(QPoint centre, int radius) {
    CircleShape(radius).Invert(viewport_, centre);
}

void ViewportRenderer::InvertRectangle(QPoint a, QPoint b) {
    DrawBox(viewport_, a, b, kInkBlack, LineStyle::Solid, true);
}

void ViewportRenderer::ShowBase(const ImageBuffer& image, BaseView view) {
    if (view != BaseView::Pale) {
        BuildBasePictureInto(image, view, background_);
        ClearViewport();
        return;
    }
    const std::span<const std::uint8_t> pixels = image.Pixels();
    // The width is compared as well as the bytes, because the same bytes can form a different
    // shape, e.g. 4 x 2 versus 2 x 4 pixels.
    const bool cached =
        pale_.size() == background_.size() && paleSourceWidth_ == image.Width() &&
        std::equal(pixels.begin(), pixels.end(), paleSource_.begin(), paleSource_.end());
    if (!cached) {
        // pale_ is reallocated only when its size differs from the background, e.g. after a dome
        // change.
        if (pale_.size() != background_.size()) {
            pale_ = BlankPicture(background_.size());
        }
        BuildBasePictureInto(image, BaseView::Pale, pale_);
        paleSource_.assign(pixels.begin(), pixels.end());
        paleSourceWidth_ = image.Width();
    }
    CopyPixels(pale_, background_);
    ClearViewport();
}

void ViewportRenderer::ClearViewport() {
    CopyPixels(background_, viewport_);
}

void ViewportRenderer::FreezeViewport() {
    CopyPixels(viewport_, background_);
}

void ViewportRenderer::FitToDome(bool completeSphere) {
    const QSize size = DomeSize(completeSphere);
    // No work when both pictures already have the dome size.
    if (background_.size() == size && viewport_.size() == size) {
        return;
    }
    // Draws the old picture at the top-left of a blank one: shrinking 300 to 150 rows crops the
    // lower half, and growing fills the new rows with the background colour.
    const auto refit = [size](const QImage& old) {
        QImage picture = BlankPicture(size);
        QPainter painter(&picture);
        painter.drawImage(QPoint(0, 0), old);
        return picture;
    };
    background_ = refit(background_);
    viewport_ = refit(viewport_);
}

}  // namespace hv

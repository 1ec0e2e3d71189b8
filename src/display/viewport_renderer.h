#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/sample.h"
#include "display/base_pictures.h"
#include "display/display_toggles.h"
#include "display/sample_overlay.h"
#include "imaging/image_buffer.h"
#include "settings/app_settings.h"

namespace hv {

/// Everything one redraw reads. The references must outlive the call only.
struct ViewportScene {
    const ImageBuffer& image;     ///< the wrapper image; only read
    const Solution& solution;     ///< empty: no solution
    const AppSettings& settings;  ///< sampleRadius, histogramBarAlpha, completeSphere, ...
    DisplayToggles toggles;       ///< the window's display toggles
    bool hideAnalysis = true;     ///< true while the analysis window is closed
};

/// What the window has to do after a redraw.
struct RedrawReport {
    /// False when the wrapper image is empty: nothing was drawn and nothing else is reported.
    bool drawn = false;
    /// Set when the samples were drawn (or found missing): the solution-info menu item's
    /// visibility and caption. Unset: leave the item as it is.
    std::optional<SolutionInfo> solutionInfo;
    /// Whether the analysis window is to reload itself (auto-update on and the window open).
    bool refreshAnalysis = false;
};

/// Composes the viewport picture: a base picture of the wrapper image (plain, pale, intensity
/// bands or heat diagram) with the samples, the angle grid, the heat legend and the brightness
/// histogram drawn over it. All drawing happens in memory on QImages; the widget that shows the
/// viewport blits Picture() and forwards mouse input, nothing more.
///
/// Two pictures are kept. The background is what a clear returns to: the last base picture
/// shown, or the frozen result of the last rebuilding redraw (base picture plus heat legend).
/// The viewport picture is the background plus everything drawn since the last clear; drawings
/// stay until the next redraw clears them.
///
/// The viewport is 600 pixels wide and 300 (full dome) or 150 (half dome) high, as
/// AppSettings.completeSphere says at the latest redraw or placeholder; its pixels are the
/// wrapper image's (the image is drawn at (0, 0)). Redraws only read the wrapper image: they
/// never change it, record an image undo level, write a file or report progress (callers that
/// switched the buffer's progress reports off switch them back on themselves). Only
/// CaptureViewport writes into a buffer.
///
/// Labels are only written while a QGuiApplication exists. Single-threaded, like the window that
/// owns it.
class ViewportRenderer {
  public:
    ViewportRenderer();

    /// The one redraw after every change, in three modes: RedrawMode::Full() after commands,
    /// Overlay() when the base picture stays, Dynamic() while samples move. In order:
    /// 1. with `mode.rebuild`, a new background: the heat diagram with its legend when the heat
    ///    toggle is on, else the intensity bands when that toggle is on, else the plain image
    ///    when the samples are off too (with the samples on, step 3 builds the pale picture);
    /// 2. clear back to the background;
    /// 3. heat off and samples on: without intensity the pale picture becomes the background
    ///    (rebuilt on every redraw); then the samples: preview, else ultrafast, else full;
    /// 4. grid toggle on: the grid, inverted, in every view;
    /// 5. heat off and histogram on: the brightness histogram over the picture.
    /// So the heat diagram hides the samples and the histogram, and the intensity view shows the
    /// samples over unpaled bands. The caller lets pending window events run afterwards.
    RedrawReport RedrawViewport(const ViewportScene& scene, RedrawMode mode);

    /// Draws the generated placeholder (see DrawPlaceholder in placeholder.h) as the new
    /// background, sized for the dome `settings` describe. Decorated only in a full dome.
    void DrawPlaceholder(bool blnDecorate, const AppSettings& settings);

    /// Turns the viewport picture into the wrapper image: `buffer` is replaced, recording no
    /// undo level, by the viewport's 600 x 300 (full dome) or 600 x 150 (half dome) pixels,
    /// opaque. This is how a start-up placeholder becomes the wrapper image.
    bool CaptureViewport(ImageBuffer& buffer) const;

    /// The brightness histogram on demand: over the viewport (`blnPanel` false) or on a white
    /// panel (`blnPanel` true) that stays until the next redraw. False when the image is empty.
    bool RenderChannelHistogram(const ImageBuffer& image, const AppSettings& settings,
                                bool blnPanel);

    /// Inverts the outline of a circle around `centre` (the hover highlight) on the viewport
    /// picture; the same call again removes it. Cleared by the next redraw.
    void InvertCircle(QPoint centre, int radius);
    /// Inverts the outline of the rectangle with corners `a` and `b` (the selection window) on
    /// the viewport picture; the same call again removes it. Cleared by the next redraw.
    void InvertRectangle(QPoint a, QPoint b);

    /// The composed viewport picture the widget shows (Format_RGB32).
    const QImage& Picture() const { return viewport_; }
    /// The picture a clear returns to.
    const QImage& Background() const { return background_; }
    QSize ViewportSize() const { return viewport_.size(); }

  private:
    /// Builds the base picture of `view` as the new background and shows it, dropping every
    /// drawing.
    void ShowBase(const ImageBuffer& image, BaseView view);
    /// Shows the background as it is, dropping every drawing (a clear).
    void ClearViewport();
    /// Makes the composed picture the background (the frozen viewport).
    void FreezeViewport();
    /// Resizes the pictures for the dome, keeping their top-left content.
    void FitToDome(bool completeSphere);

    // The two pictures never share their pixels, so that redraws copy into storage they own
    // instead of allocating a new picture for every change.
    QImage background_;
    QImage viewport_;

    // The pale picture of the image whose pixels paleSource_ holds. The pale picture is shown
    // on every redraw with the samples on, also while samples are dragged, so it is rebuilt only
    // when the wrapper image has changed.
    QImage pale_;
    std::vector<std::uint8_t> paleSource_;
    int paleSourceWidth_ = 0;
};

}  // namespace hv

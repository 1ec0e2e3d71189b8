#pragma once

#include "settings/app_settings.h"

namespace hv {

/// The five display toggles the main window owns and the commands flip. All are off after
/// start-up. The redraw only reads them.
struct DisplayToggles {
    bool grid = false;       ///< longitude/elevation grid with angle labels, drawn inverted
    bool intensity = false;  ///< the image as grey brightness bands instead of in colour
    bool samples = false;    ///< the samples of the lighting solution over a paler image
    bool heat = false;       ///< heat diagram; hides the intensity view, samples and histogram
    bool histogram = false;  ///< brightness histogram over the image

    friend bool operator==(const DisplayToggles&, const DisplayToggles&) = default;
};

/// How much a redraw rebuilds and how it draws the samples.
struct RedrawMode {
    bool preview = false;    ///< samples as crosses on white squares (cheap: no colour reads)
    bool ultrafast = false;  ///< samples as crosses only (ignored when preview is set)
    bool rebuild = true;     ///< build a new base picture from the wrapper image first

    /// After a command: new base picture, samples in their normal drawing.
    static constexpr RedrawMode Full() { return {false, false, true}; }
    /// The overlays only, over the base picture of the last full redraw.
    static constexpr RedrawMode Overlay() { return {false, false, false}; }
    /// While samples are dragged, brushed or simulated: the drawing the settings ask for.
    static RedrawMode Dynamic(const AppSettings& settings) {
        return {settings.previewMode, settings.ultrafastMode, false};
    }

    friend bool operator==(const RedrawMode&, const RedrawMode&) = default;
};

}  // namespace hv

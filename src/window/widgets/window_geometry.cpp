/*
 * Lays out the main window's controls by stacking them top-down with a running offset. The frame
 * size is derived from the bottom edge of the status line, and the client size from the frame
 * size.
 */
#include "window/widgets/window_geometry.h"

#include <algorithm>

namespace hv {

int ToolbarHeightOf(int storedHeight) {
    // Example: a stored 0 becomes 10, 100 becomes 52, and 30 is kept.
    return std::clamp(storedHeight, kToolbarFolded, kToolbarUnfolded);
}

MainWindowGeometry ComputeMainWindowGeometry(bool completeSphere, int fileDisplayHeight,
                                             int filtersEffectsHeight, int solutionHeight) {
    const int viewportHeight = completeSphere ? 304 : 154;
    MainWindowGeometry geometry;
    int top = kControlGap;
    // Each call returns the next rectangle at the current top and then moves top past it plus the
    // gap. The order of the calls below is therefore the top-to-bottom order of the controls.
    const auto place = [&top](int height) {
        const QRect rect(0, top, kControlWidth, height);
        top += height + kControlGap;
        return rect;
    };
    geometry.toolbarFileDisplay = place(ToolbarHeightOf(fileDisplayHeight));
    geometry.toolbarFiltersEffects = place(ToolbarHeightOf(filtersEffectsHeight));
    geometry.viewport = place(viewportHeight);
    geometry.toolbarSolution = place(ToolbarHeightOf(solutionHeight));
    geometry.statusbar = place(kStatusbarHeight);

    // Full dome with all toolbars unfolded: the toolbars start at 4, 60 and 424, the viewport at
    // 116, and the status line at 480, ending at 502. This gives an outer size of 612 x 549 and a
    // client size of 604 x 502.
    const int statusBottom = geometry.statusbar.top() + geometry.statusbar.height();
    geometry.outerSize =
        QSize(geometry.viewport.width() + kFrameExtraWidth, statusBottom + kFrameExtraHeight);
    // Subtracting the same extras that were added above leaves the viewport width by the status
    // line's bottom edge.
    geometry.clientSize = QSize(geometry.outerSize.width() - kFrameExtraWidth,
                                geometry.outerSize.height() - kFrameExtraHeight);
    return geometry;
}

MainWindowGeometry ComputeMainWindowGeometry(const AppSettings& settings) {
    return ComputeMainWindowGeometry(settings.completeSphere, settings.fdToolbarHeight,
                                     settings.feToolbarHeight, settings.scToolbarHeight);
}

}  // namespace hv

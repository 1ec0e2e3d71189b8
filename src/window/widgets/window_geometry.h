#pragma once

#include <QRect>
#include <QSize>

#include "settings/app_settings.h"

namespace hv {

/// Sizes of the main window's controls, in pixels of its client area. Every control is 604 px
/// wide: a 600 px drawing area inside a 2-px sunken border on each side.
inline constexpr int kControlWidth = 604;
/// The sunken border around every picture control.
inline constexpr int kControlBorder = 2;
/// Space between stacked controls, and above the first one.
inline constexpr int kControlGap = 4;
/// Toolbar heights: the whole 48-px strip, or only the fold strip.
inline constexpr int kToolbarUnfolded = 52;
inline constexpr int kToolbarFolded = 10;
/// The status line: an 18-px drawing area inside its border.
inline constexpr int kStatusbarHeight = 22;
/// What the platform's frame adds around the client area: a 4-px border left and right, and the
/// caption, the menu bar and the borders above and below (47 px together).
inline constexpr int kFrameExtraWidth = 8;
inline constexpr int kFrameExtraHeight = 47;

/// Where LayoutMainWindow puts the controls.
///
/// `outerSize` is the window's size as a frame of the classic desktop counts it (612 x 549 for
/// all toolbars unfolded and a full dome). Qt gets the frame, the caption and the menu bar from
/// the window manager and from QMainWindow, so what the window actually fixes is `clientSize`:
/// the area under the menu bar that holds the controls, outerSize less kFrameExtraWidth and
/// kFrameExtraHeight, which ends at the bottom edge of the status line.
struct MainWindowGeometry {
    QRect toolbarFileDisplay;
    QRect toolbarFiltersEffects;
    QRect viewport;
    QRect toolbarSolution;
    QRect statusbar;
    QSize outerSize;
    QSize clientSize;

    friend bool operator==(const MainWindowGeometry&, const MainWindowGeometry&) = default;
};

/// The toolbar height a settings field stands for, kept between folded and unfolded: a damaged
/// settings file must not give a control a negative or absurd height.
int ToolbarHeightOf(int storedHeight);

/// Stacks the File/Display toolbar, the Filters/Effects toolbar, the viewport (304 px tall for a
/// full dome, 154 for a half dome), the Solution toolbar and the status line from the top, each
/// 4 px below the one before (the first at 4), all at the left edge.
MainWindowGeometry ComputeMainWindowGeometry(bool completeSphere, int fileDisplayHeight,
                                             int filtersEffectsHeight, int solutionHeight);
/// The same from the settings: completeSphere and the three toolbar height fields.
MainWindowGeometry ComputeMainWindowGeometry(const AppSettings& settings);

}  // namespace hv

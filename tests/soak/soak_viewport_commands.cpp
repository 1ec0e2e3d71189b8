// Commands with the mouse on the viewport (the tools: add and delete, pinch and bulge, locking,
// the selection window, the Filters pop-up) and on the image buffer's own view (crop selection,
// the magnifier's wheel).

#include "soak_commands.h"
#include "window/main/image_buffer_view.h"
#include "window/main/viewport_widget.h"
#include "window/widgets/window_geometry.h"

namespace hv::soak {
namespace {

const char* ButtonName(Qt::MouseButton button) {
    return button == Qt::LeftButton ? "left" : button == Qt::RightButton ? "right" : "middle";
}

// If Below(10) gives 0 to 9, picks 0–5 give left, 6–8 right and the rest middle.
Qt::MouseButton RandomMouseButton(StepContext& context) {
    const int pick = context.Below(10);
    return pick < 6 ? Qt::LeftButton : pick < 9 ? Qt::RightButton : Qt::MiddleButton;
}

Qt::KeyboardModifiers RandomModifiers(StepContext& context) {
    // Shift, Ctrl or Alt for three of the eight values, no modifier for the other five.
    switch (context.Below(8)) {
        case 0:
            return Qt::ShiftModifier;
        case 1:
            return Qt::ControlModifier;
        case 2:
            return Qt::AltModifier;
        default:
            return Qt::NoModifier;
    }
}

// Reports only the first set modifier of Shift, Ctrl and Alt; with none the prefix is empty.
std::string ModifierName(Qt::KeyboardModifiers modifiers) {
    if (modifiers & Qt::ShiftModifier) {
        return "Shift+";
    }
    if (modifiers & Qt::ControlModifier) {
        return "Ctrl+";
    }
    if (modifiers & Qt::AltModifier) {
        return "Alt+";
    }
    return "";
}

/// A position on `widget` in widget pixels: mostly over the picture, now and then on the
/// border around it.
QPoint OnWidget(StepContext& context, const QWidget& widget) {
    // One time in twenty the point may lie anywhere, border included; otherwise it stays
    // kControlBorder pixels inside each edge.
    if (context.Chance(0.05)) {
        return {context.Between(0, widget.width() - 1), context.Between(0, widget.height() - 1)};
    }
    return {context.Between(kControlBorder, widget.width() - 1 - kControlBorder),
            context.Between(kControlBorder, widget.height() - 1 - kControlBorder)};
}

/// The next point of a drag: a step from `from`, sometimes out of the widget (the mouse stays
/// with the widget while a button is held).
QPoint Step(StepContext& context, QPoint from) {
    // No clamping: from (100, 50) a step of (-60, 40) gives (40, 90), and long strokes can leave
    // the widget.
    return from + QPoint(context.Between(-60, 60), context.Between(-40, 40));
}

std::string At(QPoint at) {
    // Takes off the border to report drawing-area coordinates, so border points show as negative
    // or past the picture.
    return "(" + std::to_string(at.x() - kControlBorder) + ", " +
           std::to_string(at.y() - kControlBorder) + ")";
}

/// A left click without modifier with the "AddDelete" tool adds a sample, also while the
/// samples are hidden.
bool AddsUnseen(StepContext& context, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    return context.Avoids("hidden-edits") && context.SamplesHidden() &&
           modifiers == Qt::NoModifier && button == Qt::LeftButton;
}

}  // namespace

std::string ViewportClickCommand(StepContext& context) {
    ViewportWidget* viewport = context.Window().Viewport();
    const Qt::MouseButton button = RandomMouseButton(context);
    const Qt::KeyboardModifiers modifiers = RandomModifiers(context);
    const QPoint at = OnWidget(context, *viewport);
    const std::string description = "viewport " + ModifierName(modifiers) + ButtonName(button) +
                                    " click at " + At(at) + " (tool " +
                                    context.Window().CurrentTool() + ")";
    context.describe(description);
    // Checked after describe, so an avoided click is still logged though no event is sent.
    if (AddsUnseen(context, button, modifiers)) {
        return description + " (avoided: samples hidden)";
    }
    SendMouse(viewport, QEvent::MouseButtonPress, at, button, button, modifiers);
    SendMouse(viewport, QEvent::MouseButtonRelease, at, button, Qt::NoButton, modifiers);
    return description;
}

std::string ViewportStrokeCommand(StepContext& context) {
    ViewportWidget* viewport = context.Window().Viewport();
    const Qt::MouseButton button = RandomMouseButton(context);
    const Qt::KeyboardModifiers modifiers = RandomModifiers(context);
    // The modifier may be let go before the release.
    const Qt::KeyboardModifiers releaseModifiers =
        context.Chance(0.7) ? modifiers : Qt::KeyboardModifiers();
    const QPoint start = OnWidget(context, *viewport);
    // start is path[0], so the moves sent below begin at index 1 and the release is at the last
    // point.
    std::vector<QPoint> path{start};
    const int moves = context.Between(1, 10);
    for (int i = 0; i < moves; ++i) {
        path.push_back(Step(context, path.back()));
    }
    const std::string description =
        "viewport " + ModifierName(modifiers) + ButtonName(button) + " stroke from " + At(start) +
        " through " + std::to_string(moves) + " moves to " + At(path.back()) + ", released" +
        (releaseModifiers == modifiers ? "" : " without the key") + " (tool " +
        context.Window().CurrentTool() + ")";
    context.describe(description);
    if (AddsUnseen(context, button, modifiers)) {
        return description + " (avoided: samples hidden)";
    }
    SendMouse(viewport, QEvent::MouseButtonPress, start, button, button, modifiers);
    for (std::size_t i = 1; i < path.size(); ++i) {
        // Each move reports the pressed button as held, with the modifier kept down.
        SendMouse(viewport, QEvent::MouseMove, path[i], Qt::NoButton, button, modifiers);
    }
    SendMouse(viewport, QEvent::MouseButtonRelease, path.back(), button, Qt::NoButton,
              releaseModifiers);
    return description;
}

std::string ViewportHoverCommand(StepContext& context) {
    ViewportWidget* viewport = context.Window().Viewport();
    const int moves = context.Between(1, 6);
    std::vector<QPoint> path;
    for (int i = 0; i < moves; ++i) {
        // Unrelated random points rather than steps, with no button held.
        path.push_back(OnWidget(context, *viewport));
    }
    const std::string description = "viewport hover over " + std::to_string(moves) +
                                    " points, last " + At(path.back()) + " (tool " +
                                    context.Window().CurrentTool() + ")";
    context.describe(description);
    for (const QPoint& at : path) {
        SendMouse(viewport, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    }
    return description;
}

// A wheel step or a left drag on the image view; while the view is hidden the same events go to
// the viewport.
std::string BufferViewCommand(StepContext& context) {
    ImageBufferView* view = context.Window().BufferView();
    const bool wheel = context.Chance(0.25);
    // Points come from the view's size even when the events go to the viewport.
    const QPoint start = OnWidget(context, *view);
    const QPoint end = context.Chance(0.2) ? start : Step(context, start);
    // 120 is one standard wheel step in Qt's angle units.
    const int delta = context.Chance(0.5) ? 120 : -120;
    const bool visible = view->isVisible();
    std::string description = wheel
                                  ? "image view wheel " + std::to_string(delta) + " at " + At(start)
                                  : "image view drag from " + At(start) + " to " + At(end);
    if (!visible) {
        // Out of sight the view gets no mouse: the user moves it over the viewport instead.
        description = "image view hidden: " + description + " goes to the viewport";
    }
    context.describe(description);
    QWidget* target = visible ? static_cast<QWidget*>(view) : context.Window().Viewport();
    if (wheel) {
        SendWheel(target, start, delta);
        return description;
    }
    // Only a drag sent to the viewport is checked against hidden samples; the wheel was sent above
    // either way.
    if (!visible && context.Avoids("hidden-edits") && context.SamplesHidden()) {
        return description + " (avoided: samples hidden)";
    }
    SendMouse(target, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    SendMouse(target, QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
    SendMouse(target, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
    return description;
}

}  // namespace hv::soak

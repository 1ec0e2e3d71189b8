/*
 * Turns the viewport's mouse signals into edits of the document's solution. A press is dispatched
 * in this order: the analysis panel, a held modifier, a right click with the samples hidden, then
 * the current tool. Moves update the selection window, the hover highlight or the brush. The
 * release closes the panel, applies the selection window or records a stroke's undo level, then
 * redraws the overlay. The press, moves and release share closingPanel_, strokeRunning_, the
 * document's selection corners "A" and "B", and the viewport tag, which is "NoGo" during a brush
 * step, "Nothing" when idle, or a hovered sample's index.
 */
#include "window/viewport_tools/viewport_tools.h"

#include <QAction>
#include <QMenu>
#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

#include "base/rounding.h"
#include "core/editing/pinch_bulge_brush.h"
#include "core/editing/sample_edits.h"
#include "core/solution_holder.h"
#include "display/display_toggles.h"
#include "window/document/lighting_document.h"
#include "window/document/window_services.h"
#include "window/main/viewport_widget.h"
#include "window/viewport_tools/viewport_cursor.h"

namespace hv {
namespace {

const QString kTagIdle = QStringLiteral("Nothing");
const QString kTagBusy = QStringLiteral("NoGo");

/// Tool names compared without regard to letter case.
bool ToolIs(std::string_view tool, std::string_view name) {
    // ranges::equal also requires equal lengths, so "pinchbulge" matches "PinchBulge" but "Add"
    // does not match "AddDelete".
    return std::ranges::equal(tool, name, [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

// "CropSelect" counts as known but does nothing on a press or a move.
bool IsKnownTool(std::string_view tool) {
    return ToolIs(tool, "Nothing") || ToolIs(tool, "AddDelete") || ToolIs(tool, "PinchBulge") ||
           ToolIs(tool, "CropSelect");
}

/// Shift, Ctrl or Alt: each turns a click into a lock or a selection window.
bool ModifierHeld(Qt::KeyboardModifiers modifiers) {
    return (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != 0;
}

PixelPosition ToPixel(QPoint point) {
    return {static_cast<double>(point.x()), static_cast<double>(point.y())};
}

}  // namespace

// The default popup function returns at once, so the press handler is never held up while the
// Filters menu is open.
ViewportTools::ViewportTools(LightingDocument& document, WindowServices& window,
                             ViewportRenderer& renderer, ViewportWidget& viewport)
    : QObject(&window.HostWidget()),
      document_(document),
      window_(window),
      viewport_(viewport),
      marks_(renderer, viewport),
      popup_([](QMenu& menu, QPoint globalPosition) { menu.popup(globalPosition); }) {
    connect(&viewport_, &ViewportWidget::MousePressed, this, &ViewportTools::MousePressed);
    connect(&viewport_, &ViewportWidget::MouseMoved, this, &ViewportTools::MouseMoved);
    connect(&viewport_, &ViewportWidget::MouseReleased, this, &ViewportTools::MouseReleased);
}

// Returns true even for an unknown name, after the message.
bool ViewportTools::AssignToolCursor(const std::string& strTool) {
    if (ToolIs(strTool, "Nothing")) {
        viewport_.setCursor(Qt::ArrowCursor);
    } else if (ToolIs(strTool, "AddDelete") || ToolIs(strTool, "PinchBulge")) {
        const char* file = ToolIs(strTool, "AddDelete") ? "AddDelete.cur" : "PinchBulge.cur";
        // Without its cursor file the tool still works: the viewport keeps the cursor it has.
        if (const std::optional<QCursor> cursor =
                LoadCursorFile(document_.Folder().CursorsFolder() / file)) {
            viewport_.setCursor(*cursor);
        }
    } else {
        // An unknown name only raises this message; the viewport cursor stays as it was.
        document_.UserPrompter().Tell(
            "Erroneous tool.cursor::assignment\r\ntool::code [" + strTool + "]",
            "Internal variable error", PromptIcon::None);
    }
    return true;
}

void ViewportTools::MousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                                 QPoint at) {
    // closingPanel_ stays set from this press until the release, so any second press in between is
    // swallowed too. The check comes before the modifiers, so a Shift-click that closes the panel
    // locks nothing.
    if (window_.HistogramPanelShown() || closingPanel_) {
        // The panel hides the samples; the user clicks it away and means nothing else by it.
        closingPanel_ = true;
        return;
    }
    // Modifiers take precedence over every tool, including "Nothing".
    if (ModifierHeld(modifiers)) {
        ModifierPress(at);
        return;
    }
    // Checked before the tool, so with the samples hidden a right click opens the Filters menu
    // whatever the tool is.
    if (button == Qt::RightButton && !document_.GetDisplaySettings().samples) {
        PopupFiltersMenu(at);
        return;
    }
    const std::string tool = window_.CurrentTool();
    if (ToolIs(tool, "Nothing") || ToolIs(tool, "CropSelect")) {
        return;
    }
    if (ToolIs(tool, "AddDelete")) {
        AddDeletePress(button, at);
    } else if (ToolIs(tool, "PinchBulge")) {
        // Other buttons, such as the middle one, start no brush step.
        if (button == Qt::LeftButton || button == Qt::RightButton) {
            PinchBulgeStep(button, at);
        }
    } else {
        document_.UserPrompter().Tell("Viewport_MouseDown::Illegal_tool [" + tool + "]", "Error",
                                      PromptIcon::None);
    }
}

void ViewportTools::MouseMoved(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                               QPoint at) {
    // Only no button, the left button alone, or the right button alone goes on. A left and right
    // chord is ignored.
    const bool noButton = buttons == Qt::NoButton;
    const bool leftAlone = buttons == Qt::LeftButton;
    const bool rightAlone = buttons == Qt::RightButton;
    // A brush step lets pending events run while it redraws; the moves that arrive meanwhile
    // would start a step inside the step.
    if (!(noButton || leftAlone || rightAlone) || viewport_.Tag() == kTagBusy) {
        return;
    }
    if (closingPanel_ || window_.HistogramPanelShown()) {
        return;
    }
    if (ModifierHeld(modifiers)) {
        // Corner "A" exists only after a modifier press on empty space. Without it, a modified
        // move falls through to the hover or brush handling below. "B" is refreshed on every move,
        // so the release sees both corners.
        if (const std::optional<QPoint> cornerA = document_.GetSelCorner("A")) {
            document_.SelCorner("B", at);
            marks_.ShowSelection(*cornerA, at);
            return;
        }
    }
    const DisplayToggles toggles = document_.GetDisplaySettings();
    const std::string tool = window_.CurrentTool();
    // Compared exactly, not through ToolIs. Moves with a button held under "AddDelete" fall
    // through and edit nothing.
    if (noButton && tool == "AddDelete" && toggles.samples && !toggles.heat) {
        HoverHighlight(at);
        return;
    }
    if (ToolIs(tool, "PinchBulge")) {
        if (!noButton) {
            // Under "PinchBulge" each move with a button held is a further brush step of the same
            // stroke.
            PinchBulgeStep(rightAlone ? Qt::RightButton : Qt::LeftButton, at);
            viewport_.SetTag(kTagIdle);
        }
    } else if (!IsKnownTool(tool)) {
        document_.UserPrompter().Tell("Viewport_MouseDown::Illegal_tool [" + tool + "]", "Error",
                                      PromptIcon::None);
    }
}

void ViewportTools::MouseReleased(Qt::MouseButton /*button*/, Qt::KeyboardModifiers modifiers,
                                  QPoint at) {
    // Clears both the busy tag and a hovered sample's index.
    viewport_.SetTag(kTagIdle);
    // Reads and clears the flag in one step, so the panel click ends here and a later release
    // behaves normally.
    if (std::exchange(closingPanel_, false)) {
        OverlayRedraw();  // closes the panel
        return;
    }
    // Cleared on every path, so a later release never records the same stroke again.
    const bool strokeEnded = std::exchange(strokeRunning_, false);
    // A modifier press on a sample clears the corners, so its release goes on to the plain path
    // below. A press on empty space followed by at least one modified move reaches this branch.
    if (ModifierHeld(modifiers) && document_.GetSelCorner("A") && document_.GetSelCorner("B")) {
        if (strokeEnded) {
            // The stroke's level is stored before the unlock, so each gets its own undo level.
            StoreUndoLevel();
        }
        ApplySelectionWindow(at);
        return;
    }
    const std::string tool = window_.CurrentTool();
    if (strokeEnded) {
        // One level for the whole stroke, however many steps it took.
        // The notice first: a warning of a failed undo write must not be covered by it.
        window_.ShowStatus(
            strokePinches_ ? QStringLiteral("Samples pinched") : QStringLiteral("Samples bulged"),
            QString(), 1);
        StoreUndoLevel();
    } else if (!IsKnownTool(tool)) {
        document_.UserPrompter().Tell("Error in tool assignment [" + tool + "]", "Error::Tool",
                                      PromptIcon::None);
    }
    // Also brings the samples back in their full drawing after a stroke drawn in a quick form.
    OverlayRedraw();
}

std::optional<std::size_t> ViewportTools::Pick(QPoint at) const {
    // The search uses the document's current solution and the snap radius from the settings.
    return NearestUnlockedSample(document_.GetSolution(), at.x(), at.y(),
                                 document_.Settings().snapRadius);
}

void ViewportTools::ModifierPress(QPoint at) {
    const std::optional<std::size_t> picked = Pick(at);
    if (!picked) {
        // A new window starts here: stale corners are cleared and "A" is set at the press, while
        // "B" comes from the moves.
        document_.ClearSelCorners();
        document_.SelCorner("A", at);
        return;
    }
    // The flag is flipped on a copy, which is then put back as a whole solution.
    Solution solution = document_.GetSolution();
    Sample& sample = solution[*picked];
    sample.unlocked = !sample.unlocked;
    // Pick looks for an unlocked sample, so in practice the flip locks it.
    const bool unlocked = sample.unlocked;
    document_.SetSolution(std::move(solution));
    OverlayRedraw();
    document_.ClearSelCorners();
    window_.ShowStatus(
        unlocked ? QStringLiteral("Sample unlocked") : QStringLiteral("Sample locked"), QString(),
        1);
    if (document_.Settings().selectionUndo) {
        StoreUndoLevel();
    }
}

void ViewportTools::AddDeletePress(Qt::MouseButton button, QPoint at) {
    QString notice;
    if (button == Qt::LeftButton) {
        // AddSample checks the point against the buffer's width and height on the holder's copy.
        // If it fails, its message is shown, and the document and the undo history stay unchanged.
        SolutionHolder holder;
        holder.SetSolution(document_.GetSolution());
        const Status added = AddSample(holder, at.x(), at.y(), document_.Buffer().Width(),
                                       document_.Buffer().Height());
        if (!added) {
            window_.ShowStatus(QString::fromStdString(added.message()), QString(), 1);
            return;
        }
        document_.SetSolution(holder.GetSolution());
        notice = QStringLiteral("Sample added");
    } else if (button == Qt::RightButton) {
        const Solution solution = document_.GetSolution();
        // Nothing to remove and no undo level. For example, a right click on an empty solution
        // leaves the status line as it was.
        if (solution.empty()) {
            return;
        }
        const std::optional<std::size_t> picked = Pick(at);
        if (!picked) {
            return;
        }
        document_.SetSolution(RemoveSample(solution, *picked));
        notice = QStringLiteral("Sample removed");
    } else {
        return;
    }
    window_.ShowStatus(notice, QString(), 1);
    // The undo level is stored only after a successful add or remove, and the redraw then shows
    // the edited samples.
    StoreUndoLevel();
    OverlayRedraw();
}

void ViewportTools::PinchBulgeStep(Qt::MouseButton button, QPoint at) {
    const Solution solution = document_.GetSolution();
    // With no samples the step sets neither the busy tag nor strokeRunning_, so the release
    // records no undo level.
    if (solution.empty()) {
        return;
    }
    // While this tag is set, MouseMoved returns at once, so moves delivered during the redraw
    // start no nested step.
    viewport_.SetTag(kTagBusy);
    const AppSettings& settings = document_.Settings();
    const BrushSettings brush =
        button == Qt::RightButton ? PinchBrush(settings) : BulgeBrush(settings);
    document_.SetSolution(
        PinchBulgeBrush(solution, at.x(), at.y(), brush, settings.completeSphere));
    // Set before the redraw: the release may arrive while the redraw lets events run.
    strokeRunning_ = true;
    strokePinches_ = button == Qt::RightButton;
    // The dynamic redraw uses the quick sample drawing. The release's overlay redraw brings back
    // the full drawing.
    window_.RedrawViewport(RedrawMode::Dynamic(settings));
    viewport_.SetTag(kTagIdle);
}

void ViewportTools::HoverHighlight(QPoint at) {
    // Removed first, so moving off every sample leaves no circle behind.
    marks_.RemoveHighlight();
    const std::optional<std::size_t> picked = Pick(at);
    if (!picked) {
        viewport_.SetTag(kTagIdle);
        return;
    }
    const Sample sample = document_.GetSolution()[*picked];
    // The tag carries the hovered sample's index as text, for example "3".
    viewport_.SetTag(QString::number(*picked));
    // Rounds halves to even: x = 12.5 draws at 12, and 13.5 at 14.
    const QPoint centre(static_cast<int>(RoundHalfEven(sample.x)),
                        static_cast<int>(RoundHalfEven(sample.y)));
    // The radius is the snap radius, so the circle shows how far a right click reaches.
    marks_.ShowHighlight(centre, document_.Settings().snapRadius);
}

void ViewportTools::ApplySelectionWindow(QPoint at) {
    // This redraw wipes the inverted selection rectangle. The marks notice the changed picture and
    // forget it.
    OverlayRedraw();
    document_.SelCorner("B", at);
    const QPoint cornerA = *document_.GetSelCorner("A");
    // Setting the flag to true unlocks every sample in the rectangle between corner "A" and the
    // release point.
    document_.SetSolution(
        SetFlagInRectangle(document_.GetSolution(), ToPixel(cornerA), ToPixel(at), true));
    OverlayRedraw();
    document_.ClearSelCorners();
    window_.ShowStatus(QStringLiteral("Samples in the rectangle unlocked"), QString(), 1);
    if (document_.Settings().selectionUndo) {
        StoreUndoLevel();
    }
}

void ViewportTools::PopupFiltersMenu(QPoint at) {
    // Nothing happens if the window has no "mnuFilters" action, the action has no menu, or the
    // popup function is empty.
    QAction* filters = window_.Action("mnuFilters");
    if (filters == nullptr || filters->menu() == nullptr || !popup_) {
        return;
    }
    // The press point is in drawing-area pixels and is turned into screen coordinates for the
    // menu.
    popup_(*filters->menu(), viewport_.GlobalPosition(at));
}

void ViewportTools::StoreUndoLevel() {
    document_.StoreSolutionUndoLevel();
}

void ViewportTools::OverlayRedraw() {
    // The overlay redraw also closes the analysis panel after a click on it.
    window_.RedrawViewport(RedrawMode::Overlay());
}

}  // namespace hv

#pragma once

#include <QObject>
#include <QPoint>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "window/viewport_tools/viewport_marks.h"

class QMenu;

namespace hv {

class LightingDocument;
class ViewportRenderer;
class WindowServices;
class ViewportWidget;

/// The viewport tools: turns the mouse on the viewport into edits of the solution according to
/// the main window's current tool (add and delete, pinch and bulge, locking and unlocking), and
/// sets the viewport's cursor for a tool.
///
/// - "AddDelete": a left click appends a sample, a right click removes the nearest unlocked
///   sample within AppSettings.snapRadius; each is one solution undo level. Moving without a
///   button circles the sample a right click would remove (samples shown, heat diagram off).
/// - "PinchBulge": every press and every move with the button held is one brush step at the
///   pointer (left bulges, right pinches), drawn in the quick sample drawing of the settings;
///   the release records one solution undo level for the whole stroke.
/// - With Shift, Ctrl or Alt held, whatever the tool: a click on a sample locks it; a press on
///   empty space starts a selection window that follows the pointer, and releasing with the key
///   still held unlocks every sample inside it (undo levels only with
///   AppSettings.selectionUndo).
/// - A right click while the samples are hidden opens the Filters menu at the pointer.
/// - While the intensity analysis panel covers the viewport, a click only closes it: its press,
///   its moves and its release edit nothing, and no sample is circled under the panel.
///
/// Positions are the viewport's drawing-area pixels, the wrapper image's pixels. Tool names are
/// compared without regard to letter case, except for the hover highlight, which needs exactly
/// "AddDelete" (the commands set the names exactly).
class ViewportTools : public QObject {
    Q_OBJECT
  public:
    /// Shows `menu` as a pop-up menu at `globalPosition` (screen coordinates).
    using PopupMenuFunction = std::function<void(QMenu& menu, QPoint globalPosition)>;

    /// Connects to the viewport's mouse signals. All four are borrowed; the tools are a child of
    /// the window's host widget. The marks (hover highlight, selection window) are drawn over
    /// `renderer`'s picture.
    ViewportTools(LightingDocument& document, WindowServices& window, ViewportRenderer& renderer,
                  ViewportWidget& viewport);

    /// Gives the viewport the cursor of `strTool` (any case): "Nothing" the arrow, "AddDelete"
    /// and "PinchBulge" the cursor files of the same names in the Cursors folder, with their
    /// hotspots. A missing or broken cursor file keeps the cursor the viewport had. Any other
    /// name changes nothing and tells of an internal error. Always true.
    bool AssignToolCursor(const std::string& strTool);

    /// Replaces how the Filters menu pops up (by default QMenu::popup, which returns at once).
    void SetPopupMenuFunction(PopupMenuFunction popup) { popup_ = std::move(popup); }

  private:
    void MousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at);
    void MouseMoved(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint at);
    void MouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at);

    /// The unlocked sample within the snap radius of `at` that is nearest to it.
    std::optional<std::size_t> Pick(QPoint at) const;
    /// A modifier-press: locks the picked sample, or starts a selection window on empty space.
    void ModifierPress(QPoint at);
    void AddDeletePress(Qt::MouseButton button, QPoint at);
    /// One pinch (right button) or bulge (left button) step of the brush at `at`.
    void PinchBulgeStep(Qt::MouseButton button, QPoint at);
    /// Moves the hover highlight of the "AddDelete" tool to the sample under the pointer.
    void HoverHighlight(QPoint at);
    /// A modifier-release after a selection window was dragged: unlocks the samples inside.
    void ApplySelectionWindow(QPoint at);
    void PopupFiltersMenu(QPoint at);
    /// Stores the solution as the next solution undo level.
    void StoreUndoLevel();
    void OverlayRedraw();

    LightingDocument& document_;
    WindowServices& window_;
    ViewportWidget& viewport_;
    ViewportMarks marks_;
    PopupMenuFunction popup_;
    // Set by a press that begins a brush stroke, so that its release records the stroke's one
    // undo level; releases that end no stroke (lock clicks, pop-up menus) record none.
    bool strokeRunning_ = false;
    // The button of the stroke's last step: the right one pinches, the left one bulges.
    bool strokePinches_ = false;
    // Set by a press on the intensity analysis panel: that click closes the panel and does
    // nothing else, up to and including its release.
    bool closingPanel_ = false;
};

}  // namespace hv

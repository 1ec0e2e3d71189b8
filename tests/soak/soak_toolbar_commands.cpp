// Commands on the three toolbars: clicks, drags and the Solution buttons that run a simulation
// while they are held down (with something else happening meanwhile).

#include <QApplication>
#include <QTimer>

#include "soak_commands.h"
#include "window/toolbars/held_simulation.h"
#include "window/toolbars/toolbar_widget.h"
#include "window/widgets/window_geometry.h"

namespace hv::soak {
namespace {

/// A held simulation still running this many passes after the release (or after Quit) will
/// not stop by itself.
constexpr int kPassesAfterEnd = 50;

// Solution breaks out of the switch, so it and any value outside the listed kinds reach the final
// return of "Solution".
const char* KindName(ToolbarKind kind) {
    switch (kind) {
        case ToolbarKind::FileDisplay:
            return "File/Display";
        case ToolbarKind::FiltersEffects:
            return "Filters/Effects";
        case ToolbarKind::Solution:
            break;
    }
    return "Solution";
}

const char* ButtonName(Qt::MouseButton button) {
    return button == Qt::LeftButton ? "left" : button == Qt::RightButton ? "right" : "middle";
}

// If Below(10) gives 0 to 9, the buttons are weighted 6:3:1: picks 0–5 are left, 6–8 right and the
// rest middle.
Qt::MouseButton RandomMouseButton(StepContext& context) {
    const int pick = context.Below(10);
    return pick < 6 ? Qt::LeftButton : pick < 9 ? Qt::RightButton : Qt::MiddleButton;
}

/// Widget pixels of a drawing-area position.
QPoint OnWidget(int x, int y) {
    // Shifts both coordinates by the control border, so (0, 0) of the drawing area is
    // (kControlBorder, kControlBorder) on the widget.
    return {x + kControlBorder, y + kControlBorder};
}

/// Folded, a toolbar is 10 pixels tall (52 unfolded): only its fold strip shows.
bool Folded(const ToolbarWidget& toolbar) {
    // Cutting at twice the strip height tells the two states apart without needing either exact
    // height.
    return toolbar.height() < 2 * ToolbarButtons::kFoldStripHeight;
}

int InRange(StepContext& context, const PixelRange& range) {
    return context.Between(range.first, range.last);
}

/// A drawing-area row under the fold strip (or in the strip when the toolbar is folded).
int ButtonRow(StepContext& context, const ToolbarWidget& toolbar) {
    // Folded, rows 0 to 5 lie in the strip; unfolded, rows run from the strip's lower edge to 47,
    // where buttons can be hit.
    return Folded(toolbar) ? context.Between(0, 5)
                           : context.Between(ToolbarButtons::kFoldStripHeight, 47);
}

/// Whether a release of `button` on `kind` would run a family left out now.
bool Avoided(StepContext& context, ToolbarKind kind, int button) {
    // Only button 12 of Filters/Effects is ever left out, and only while AvoidImageUndoNow says
    // so.
    return kind == ToolbarKind::FiltersEffects && button == 12 && AvoidImageUndoNow(context);
}

// Notes a dome switch only for File/Display buttons 10 and 11 on an enabled toolbar; any other
// release notes nothing.
void NoteDomeSwitch(StepContext& context, ToolbarKind kind, int button, bool enabled) {
    if (enabled && kind == ToolbarKind::FileDisplay && (button == 10 || button == 11)) {
        context.session.NoteDomeSwitch();
    }
}

}  // namespace

// Draws a toolbar, button, spot and mouse button, logs the description, then sends one press and
// one release; Solution simulation buttons go to HeldSolutionCommand, which draws its own choices.
std::string ToolbarClickCommand(StepContext& context) {
    ToolbarKind kind = ToolbarKind(context.Below(3));
    int button = context.Between(1, 12);
    // Redraws the kind and button at most 20 times while the pick is avoided; after 20 draws the
    // last pick is kept as it is.
    for (int retry = 0; retry < 20 && Avoided(context, kind, button); ++retry) {
        kind = ToolbarKind(context.Below(3));
        button = context.Between(1, 12);
    }
    // Values 3 to 19, 17 of the 20, are a plain press and release on the drawn button.
    const int where = context.Below(20);  // 0: fold strip, 1: a gap, 2: released elsewhere
    const Qt::MouseButton mouseButton = RandomMouseButton(context);
    ToolbarWidget* toolbar = context.Window().Toolbar(kind);
    // Buttons 7 to 10 start a held simulation only when pressed below the fold strip, so a strip
    // press (where 0) or a folded toolbar stays a plain click; the draws made so far are dropped.
    if (kind == ToolbarKind::Solution && button >= 7 && button <= 10 && where != 0 &&
        !Folded(*toolbar)) {
        // The press starts a simulation that runs until the release.
        return HeldSolutionCommand(context);
    }
    const ToolbarButton& geometry = ToolbarButtons::For(kind).Button(button);
    int x = InRange(context, geometry.pressRange);
    int y = ButtonRow(context, *toolbar);
    int releaseX = x;
    int releaseY = y;
    std::string description = std::string("toolbar ") + KindName(kind) + " ";
    // A folded toolbar overrides `where`: press and release both land on one strip row.
    if (where == 0 || Folded(*toolbar)) {
        y = context.Between(0, ToolbarButtons::kFoldStripHeight - 1);
        releaseY = y;
        description += "fold strip";
    } else if (where == 1) {
        // Any column from 0 to 599, so the press may fall on a gap or on another button; the
        // release is at the same point.
        x = context.Between(0, 599);
        releaseX = x;
        description += "x " + std::to_string(x);
        // Uses the press ranges, since what the press hits decides whether a simulation starts.
        const std::optional<int> pressed = ToolbarButtons::For(kind).ButtonAt(x, ToolbarUse::Press);
        if (kind == ToolbarKind::Solution && pressed && *pressed >= 7 && *pressed <= 10) {
            // The press would start a simulation: HeldSolutionCommand's business.
            return HeldSolutionCommand(context);
        }
    } else if (where == 2) {
        // The release may fall 20 pixels past either side and anywhere from y -30 to 80, so it can
        // miss every button.
        releaseX = context.Between(-20, 620);
        releaseY = context.Between(-30, 80);
        description += "button " + std::to_string(button) + " released at (" +
                       std::to_string(releaseX) + ", " + std::to_string(releaseY) + ")";
    } else {
        description += "button " + std::to_string(button);
    }
    description += std::string(" ") + ButtonName(mouseButton);
    context.describe(description);
    // What a click runs is looked up at the release point with the release ranges; rows above the
    // strip's lower edge hit no button.
    const std::optional<int> released =
        ToolbarButtons::For(kind).ButtonAt(releaseX, ToolbarUse::Release);
    if (released && releaseY >= ToolbarButtons::kFoldStripHeight) {
        // Returns before any event is sent; the description has already gone to describe.
        if (Avoided(context, kind, *released)) {
            return description + " (not released: avoided)";
        }
        // The enabled state is read before the events go out, so it is the state the click meets.
        NoteDomeSwitch(context, kind, *released, toolbar->isEnabled());
    }
    // The press lists its button among the held buttons; the release lists none, as Qt's buttons
    // state after a release leaves the released one out.
    SendMouse(toolbar, QEvent::MouseButtonPress, OnWidget(x, y), mouseButton, mouseButton);
    SendMouse(toolbar, QEvent::MouseButtonRelease, OnWidget(releaseX, releaseY), mouseButton,
              Qt::NoButton);
    return description;
}

// A left-button drag: a press on a button, one to four moves and a release at the last move, which
// may lie outside the toolbar.
std::string ToolbarDragCommand(StepContext& context) {
    const ToolbarKind kind = ToolbarKind(context.Below(3));
    ToolbarWidget* toolbar = context.Window().Toolbar(kind);
    const int button = context.Between(1, 12);
    const int x = InRange(context, ToolbarButtons::For(kind).Button(button).pressRange);
    const int y = ButtonRow(context, *toolbar);
    const int moves = context.Between(1, 4);
    std::vector<QPoint> path;
    for (int i = 0; i < moves; ++i) {
        // Points run from -20 to 620 across and -20 to 70 down; moves is at least 1, so
        // path.back() always exists.
        path.emplace_back(context.Between(-20, 620), context.Between(-20, 70));
    }
    std::string description = std::string("toolbar ") + KindName(kind) + " drag from button " +
                              std::to_string(button) + " to (" + std::to_string(path.back().x()) +
                              ", " + std::to_string(path.back().y()) + ")";
    context.describe(description);
    const std::optional<int> released =
        ToolbarButtons::For(kind).ButtonAt(path.back().x(), ToolbarUse::Release);
    const bool releasesButton = released && path.back().y() >= ToolbarButtons::kFoldStripHeight;
    // The avoided check comes before the Solution check, so an avoided release is reported even
    // when the press would have started a held simulation.
    if (releasesButton && Avoided(context, kind, *released)) {
        return description + " (avoided)";
    }
    // Unlike a click, the drag hands Solution buttons 7 to 10 on whether or not the toolbar is
    // folded.
    if (kind == ToolbarKind::Solution && button >= 7 && button <= 10) {
        // The press would start a simulation: HeldSolutionCommand's business.
        return HeldSolutionCommand(context);
    }
    if (releasesButton) {
        NoteDomeSwitch(context, kind, *released, toolbar->isEnabled());
    }
    SendMouse(toolbar, QEvent::MouseButtonPress, OnWidget(x, y), Qt::LeftButton, Qt::LeftButton);
    for (const QPoint& at : path) {
        SendMouse(toolbar, QEvent::MouseMove, OnWidget(at.x(), at.y()), Qt::NoButton,
                  Qt::LeftButton);
    }
    SendMouse(toolbar, QEvent::MouseButtonRelease, OnWidget(path.back().x(), path.back().y()),
              Qt::LeftButton, Qt::NoButton);
    return description;
}

namespace {

// Count is no interjection: it bounds the random pick in HeldPress::Run and Interject ignores it.
enum class Interjection {
    None,
    Key,
    ToggleSamples,
    DeleteUnlocked,
    SolutionUndo,
    DomeSwitch,
    ImageUndo,
    Quit,
    ReleaseOnDialog,
    Count
};

// Indexed by the enum's value, so the names must stay in enumerator order; there is one for each
// value before Count and none for Count.
const char* InterjectionName(Interjection interjection) {
    static const char* const kNames[] = {"nothing",
                                         "a character key",
                                         "F4 (samples)",
                                         "Delete unlocked",
                                         "Undo solution",
                                         "a dome switch",
                                         "image Undo",
                                         "Quit",
                                         "Preferences, released over the dialog"};
    return kNames[int(interjection)];
}

// Quit and release-on-dialog are left out by their own avoid keys, image Undo by
// AvoidImageUndoNow; the other interjections always run.
bool InterjectionAvoided(StepContext& context, Interjection interjection) {
    switch (interjection) {
        case Interjection::Quit:
            return context.Avoids("quit-held");
        case Interjection::ReleaseOnDialog:
            return context.Avoids("release-on-dialog");
        case Interjection::ImageUndo:
            return AvoidImageUndoNow(context);
        default:
            return false;
    }
}

/// A press and hold of one Solution simulation button, something done meanwhile and a release.
class HeldPress {
  public:
    // Holds a reference, so the context must outlive the object; HeldSolutionCommand keeps it
    // within one call.
    explicit HeldPress(StepContext& context) : context_(context) {}

    // Draws every choice, logs the description, then sends the press; the simulation runs within
    // that send and calls OnPass after each pass, which posts the interjection and the release.
    std::string Run() {
        MainWindow& window = context_.Window();
        toolbar_ = window.Toolbar(ToolbarKind::Solution);
        button_ = context_.Between(7, 10);
        mouseButton_ = RandomMouseButton(context_);
        passesBeforeRelease_ = context_.Between(1, 4);
        // Half the time nothing happens meanwhile; otherwise one of the eight interjections from
        // Key to ReleaseOnDialog is drawn.
        interjection_ = context_.Chance(0.5)
                            ? Interjection::None
                            : Interjection(context_.Between(1, int(Interjection::Count) - 1));
        // An avoided interjection becomes None rather than being redrawn, so the description says
        // "nothing".
        if (InterjectionAvoided(context_, interjection_)) {
            interjection_ = Interjection::None;
        }
        interjectionKey_ = RandomCharacter(context_);
        domeItem_ = context_.Chance(0.5) ? "mnu360Environment" : "mnu180Environment";
        const int where = context_.Below(20);
        const PixelRange range =
            ToolbarButtons::For(ToolbarKind::Solution).Button(button_).pressRange;
        pressAt_ =
            QPoint(context_.Between(range.first, range.last), ButtonRow(context_, *toolbar_));
        // Of 20 values, 0–13 release where pressed, 14–16 at another column of the same row, 17–18
        // above the toolbar (y -40 to -1) and 19 below it (y 52 to 200).
        releaseAt_ = where < 14   ? pressAt_
                     : where < 17 ? QPoint(context_.Between(0, 599), pressAt_.y())
                     : where < 19 ? QPoint(pressAt_.x(), context_.Between(-40, -1))
                                  : QPoint(pressAt_.x(), context_.Between(52, 200));
        std::string description =
            "hold Solution button " + std::to_string(button_) + " " + ButtonName(mouseButton_) +
            " for " + std::to_string(passesBeforeRelease_) + " passes, meanwhile " +
            InterjectionName(interjection_) + ", release at (" + std::to_string(releaseAt_.x()) +
            ", " + std::to_string(releaseAt_.y()) + ")";
        if (Folded(*toolbar_)) {
            description += " (toolbar folded: a press on the fold strip)";
        }
        context_.describe(description);

        // Moved after the description was built, so the log keeps the drawn point beside the
        // folded note.
        if (Folded(*toolbar_)) {
            releaseAt_ = pressAt_;
        }
        // Connected before the press because the passes, and so OnPass, run during the press send.
        HeldSimulation* held = window.findChild<HeldSimulation*>();
        QObject::connect(held, &HeldSimulation::PassFinished, &guard(),
                         [this](int passes) { OnPass(passes); });
        SendMouse(toolbar_, QEvent::MouseButtonPress, OnWidget(pressAt_.x(), pressAt_.y()),
                  mouseButton_, mouseButton_);
        // Here the press has returned: its simulation ended, or none ran (no solution).
        if (!interjected_) {
            // Runs here when the passes never reached passesBeforeRelease_ or no simulation ran.
            Interject();
        }
        if (!released_ && context_.session.WindowOpen()) {
            // Skipped when a posted release or the dialog handler already released, or when Quit
            // closed the window.
            Release();
        }
        return description;
    }

  private:
    void OnPass(int passes) {
        if (!context_.session.WindowOpen()) {
            // Equality makes the violation and stop request happen once, at the 50th pass after
            // the window closed; later passes only return.
            if (++passesAfterQuit_ == kPassesAfterEnd) {
                context_.violations.push_back(
                    {"quit-ends", "the simulation of Solution button " + std::to_string(button_) +
                                      " still ran " + std::to_string(kPassesAfterEnd) +
                                      " passes after Quit closed the window"});
                context_.Window().SetStopSimulation(true);
            }
            return;
        }
        // Counted only once released_ is set; at the 50th pass after it a violation is recorded
        // once and another release is posted.
        if (released_ && ++passesAfterRelease_ == kPassesAfterEnd) {
            context_.violations.push_back(
                {"held-release", "the simulation of Solution button " + std::to_string(button_) +
                                     " still ran " + std::to_string(kPassesAfterEnd) +
                                     " passes after the mouse button was released" +
                                     (releasedOnDialog_ ? " over the preferences dialog" : "")});
            // The user's next click on the toolbar ends it.
            QTimer::singleShot(0, &guard(), [this] { Release(); });
            return;
        }
        // Interjection and release are posted separately, so the release comes in a later turn of
        // the event loop, after the window is checked again.
        if (passes == passesBeforeRelease_ && !interjected_) {
            // Posted: they arrive while the next pass lets events run, as the user's would.
            QTimer::singleShot(0, &guard(), [this] {
                Interject();
                if (!released_ && context_.session.WindowOpen()) {
                    QTimer::singleShot(0, &guard(), [this] { Release(); });
                }
            });
        }
        // With passesBeforeRelease_ 3 the cap trips at pass 404; stopped_ keeps it to one
        // violation and one stop request.
        if (passes > 400 + passesBeforeRelease_ && !stopped_) {
            stopped_ = true;
            context_.violations.push_back({"held-release", "the simulation of Solution button " +
                                                               std::to_string(button_) +
                                                               " ran more than 400 passes"});
            context_.Window().SetStopSimulation(true);
        }
    }

    // Context for the connection and the posted calls: Qt drops them when guardObject_ is
    // destroyed with this object, so no lambda reaches a destroyed HeldPress.
    QObject& guard() { return guardObject_; }

    void Release() {
        // Set before the event goes out, so passes run from here on count as after the release.
        released_ = true;
        SendMouse(toolbar_, QEvent::MouseButtonRelease, OnWidget(releaseAt_.x(), releaseAt_.y()),
                  mouseButton_, Qt::NoButton);
    }

    void Interject() {
        // Set even when the window is closed, so Run does not try again.
        interjected_ = true;
        if (!context_.session.WindowOpen()) {
            return;
        }
        switch (interjection_) {
            case Interjection::None:
            case Interjection::Count:
                break;
            case Interjection::Key:
                PressCharacter(context_, interjectionKey_);
                break;
            case Interjection::ToggleSamples:
                TriggerMenuItem(context_, "mnuToggleSolution");
                break;
            case Interjection::DeleteUnlocked:
                // Delete and Undo solution are skipped when hidden edits are avoided and the
                // samples are hidden.
                if (!(context_.Avoids("hidden-edits") && context_.SamplesHidden())) {
                    TriggerMenuItem(context_, "mnuDeleteSelection");
                }
                break;
            case Interjection::SolutionUndo:
                if (!(context_.Avoids("hidden-edits") && context_.SamplesHidden())) {
                    TriggerMenuItem(context_, "mnuSolutionUndo");
                }
                break;
            case Interjection::DomeSwitch:
                TriggerMenuItem(context_, domeItem_);  // notes the switch
                break;
            case Interjection::ImageUndo:
                TriggerMenuItem(context_, "mnuUndo");
                break;
            case Interjection::Quit:
                TriggerMenuItem(context_, "mnuQuit");
                break;
            case Interjection::ReleaseOnDialog:
                // Registered before Preferences is triggered, so it is in place when the dialog
                // opens; it sets released_, so no release goes to the toolbar.
                context_.session.Modals().OnNextModal([this](QWidget* dialog) {
                    released_ = true;
                    releasedOnDialog_ = true;
                    SendMouse(dialog, QEvent::MouseButtonRelease, dialog->rect().center(),
                              mouseButton_, Qt::NoButton);
                });
                TriggerMenuItem(context_, "mnuPreferences");
                break;
        }
    }

    StepContext& context_;
    QObject guardObject_;
    // Each of these is set in Run before the press.
    ToolbarWidget* toolbar_ = nullptr;
    int button_ = 7;
    Qt::MouseButton mouseButton_ = Qt::LeftButton;
    int passesBeforeRelease_ = 1;
    Interjection interjection_ = Interjection::None;
    char interjectionKey_ = '+';
    std::string domeItem_;
    QPoint pressAt_;
    QPoint releaseAt_;
    // Flags and counters shared by OnPass, Release and Interject across the passes.
    bool interjected_ = false;
    bool released_ = false;
    bool releasedOnDialog_ = false;
    bool stopped_ = false;
    int passesAfterRelease_ = 0;
    int passesAfterQuit_ = 0;
};

}  // namespace

// The HeldPress lives only for this call; destroying it drops its connection and pending posted
// calls.
std::string HeldSolutionCommand(StepContext& context) {
    return HeldPress(context).Run();
}

}  // namespace hv::soak

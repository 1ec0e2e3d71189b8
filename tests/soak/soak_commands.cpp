// The command catalogue and the commands on menus, keys, the clipboard and the window itself.

#include "soak_commands.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>

#include "window/main/main_menus.h"

namespace hv::soak {
namespace {

// One kind of random step. Its weight sets how often it is picked against the others, and run
// performs the step and returns its description.
struct CommandKind {
    int weight;
    std::string (*run)(StepContext& context);
};

// The weights add up to 207, so a menu command comes in 60 draws of 207 and closing another window
// in 2.
constexpr CommandKind kCatalogue[] = {
    {60, MenuCommand},           {20, CharacterKeyCommand}, {50, ToolbarClickCommand},
    {8, ToolbarDragCommand},     {12, HeldSolutionCommand}, {20, ViewportClickCommand},
    {14, ViewportStrokeCommand}, {6, ViewportHoverCommand}, {8, BufferViewCommand},
    {4, ClipboardCommand},       {3, QuitCommand},          {2, CloseOtherWindowCommand},
};

/// The Solution menu's items of the radiance road, added after the menu table's own: the
/// energy-balanced samplers, the relaxation and the energy fit (the last two run on a worker
/// thread while the window keeps painting).
constexpr const char* kRadianceItems[] = {"mnuMedianCut", "mnuVarianceMinimisation",
                                          "mnuRelaxLights", "mnuFitLightEnergies"};

/// Every menu item of the menu table by control name, but Quit (QuitCommand's) and the menus
/// themselves; with `radiance`, the radiance road's items after them.
const std::vector<std::string>& MenuItems(bool radiance) {
    // Built once, on the first call, from the menu table. Being static keeps the list and its
    // order the same for every later draw.
    static const std::vector<std::string> tableItems = [] {
        std::vector<std::string> names;
        for (const MenuDeclaration& menu : MainMenuTable()) {
            if (menu.items.empty()) {
                // A menu with no items is itself the clickable entry, so the menu's own name is
                // listed.
                names.emplace_back(menu.name);  // the solution-info item on the menu bar
            }
            for (const MenuItemDeclaration& item : menu.items) {
                if (item.name != nullptr && std::string(item.name) != "mnuQuit") {
                    names.emplace_back(item.name);
                }
            }
        }
        return names;
    }();
    static const std::vector<std::string> allItems = [] {
        std::vector<std::string> names = tableItems;
        names.insert(names.end(), std::begin(kRadianceItems), std::end(kRadianceItems));
        return names;
    }();
    // The radiance items come last, so the table items keep their indexes whether radiance is on
    // or not.
    return radiance ? allItems : tableItems;
}

/// Menu items that change the solution without showing the samples.
bool ChangesSolutionUnseen(const std::string& name) {
    return name == "mnuDeleteSelection" || name == "mnuSolutionUndo" || name == "mnuSolutionRedo";
}

}  // namespace

// Samples count as hidden when their toggle is off or the heat view is on.
bool StepContext::SamplesHidden() {
    const DisplayToggles toggles = Window().GetDisplaySettings();
    return !toggles.samples || toggles.heat;
}

std::string RunRandomCommand(StepContext& context) {
    int total = 0;
    for (const CommandKind& kind : kCatalogue) {
        total += kind.weight;
    }
    // Subtracts weights in catalogue order until the pick falls inside one. With pick 85: 85 - 60
    // = 25, then 25 - 20 = 5, and 5 is below 50, so a toolbar click runs.
    int pick = context.Below(total);
    for (const CommandKind& kind : kCatalogue) {
        if (pick < kind.weight) {
            return kind.run(context);
        }
        pick -= kind.weight;
    }
    // Reached only if the pick is not below the total; the first kind then runs.
    return kCatalogue[0].run(context);
}

bool IsDomeSwitchItem(const std::string& name) {
    return name == "mnu360Environment" || name == "mnu180Environment";
}

// Image undo is avoided only when the dome-undo family is left out and a dome switch already
// happened in this run.
bool AvoidImageUndoNow(StepContext& context) {
    return context.Avoids("dome-undo") && context.session.DomeSwitchedThisRun();
}

void TriggerMenuItem(StepContext& context, const std::string& name) {
    QAction* action = context.Window().Action(name);
    if (action == nullptr) {
        // The items added after the menu table's own are found by their object names.
        action = context.Window().findChild<QAction*>(QString::fromStdString(name));
    }
    if (action == nullptr) {
        context.violations.push_back({"soak", "no menu item " + name});
        return;
    }
    // A disabled QAction ignores trigger(), so only an enabled dome item is recorded as a switch.
    if (IsDomeSwitchItem(name) && action->isEnabled()) {
        context.session.NoteDomeSwitch();
    }
    action->trigger();
}

std::string MenuCommand(StepContext& context) {
    const std::vector<std::string>& items = MenuItems(context.radiance);
    std::string name = items[std::size_t(context.Below(int(items.size())))];
    // A family left out is replaced by another draw (the same in every run of this step).
    for (int retry = 0; retry < 20; ++retry) {
        const bool imageUndo = name == "mnuUndo" || name == "mnuRedo";
        const bool avoided = (imageUndo && AvoidImageUndoNow(context)) ||
                             (ChangesSolutionUnseen(name) && context.Avoids("hidden-edits") &&
                              context.SamplesHidden());
        if (!avoided) {
            break;
        }
        // After 20 redraws the last name drawn is used, avoided or not, so the loop always ends.
        name = items[std::size_t(context.Below(int(items.size())))];
    }
    const std::string description = "menu " + name;
    context.describe(description);
    TriggerMenuItem(context, name);
    return description;
}

char RandomCharacter(StepContext& context) {
    static const std::string kAdjusting = "+-123456789:;BbCcRrGgHhSs";
    // Of the twenty values, 0 to 2 give Enter, 3 gives '?', 4 gives one of a few other characters,
    // and 5 to 19 give an adjusting key, so adjusting keys come in three draws out of four.
    const int kind = context.Below(20);
    if (kind < 3) {
        return '\r';
    }
    if (kind == 3) {
        return '?';
    }
    if (kind == 4) {
        static const std::string kOthers = "0xZ /q";
        return kOthers[std::size_t(context.Below(int(kOthers.size())))];
    }
    return kAdjusting[std::size_t(context.Below(int(kAdjusting.size())))];
}

void PressCharacter(StepContext& context, char character) {
    // Keys go to the focused widget when it belongs to the main window. When focus is in another
    // window, or nowhere, they go to the main window.
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr || target->window() != &context.Window()) {
        target = &context.Window();
    }
    if (character == '\r') {
        SendKey(target, Qt::Key_Return, QStringLiteral("\r"));
        return;
    }
    const QString text(QChar::fromLatin1(character));
    // Qt gives a Latin-1 letter the key code of its capital. So 'b' becomes Key_B with no modifier
    // and 'B' becomes Key_B with Shift, while digits and signs keep their own codes.
    const int upper = QChar::fromLatin1(character).toUpper().unicode();
    SendKey(target, Qt::Key(upper), text,
            QChar::fromLatin1(character).isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
}

std::string CharacterKeyCommand(StepContext& context) {
    const char character = RandomCharacter(context);
    const std::string description =
        character == '\r' ? std::string("key Enter") : std::string("key '") + character + "'";
    context.describe(description);
    PressCharacter(context, character);
    return description;
}

std::string ClipboardCommand(StepContext& context) {
    // Another program puts a picture on the clipboard.
    static const QSize kSizes[] = {{600, 300}, {600, 150},  {1, 1},    {2, 2},
                                   {300, 300}, {1200, 600}, {64, 600}, {601, 299}};
    const QSize size = kSizes[context.Below(8)];
    const int hue = context.Below(360);
    const std::string description = "clipboard gets a " + std::to_string(size.width()) + "x" +
                                    std::to_string(size.height()) + " picture";
    context.describe(description);
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // The hue moves along x and the brightness rises with y. In a 600x300 picture, row 150
            // gets 255 * 150 / 300 = 127. std::max keeps the divisor at 1 or more.
            picture.setPixelColor(
                x, y, QColor::fromHsv((hue + x) % 360, 200, 255 * y / std::max(1, size.height())));
        }
    }
    QApplication::clipboard()->setImage(picture);
    return description;
}

std::string QuitCommand(StepContext& context) {
    // Half the quits go through mnuQuit, which MenuItems leaves out, and the other half close the
    // main window directly.
    const bool byMenu = context.Chance(0.5);
    const std::string description = byMenu ? "quit (File > Quit)" : "quit (close box)";
    context.describe(description);
    if (byMenu) {
        TriggerMenuItem(context, "mnuQuit");
    } else {
        context.Window().close();
    }
    return description;
}

std::string CloseOtherWindowCommand(StepContext& context) {
    std::vector<QWidget*> others;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // Menus are top-level widgets too, so they are skipped, along with hidden windows and the
        // main window.
        if (widget != &context.Window() && widget->isVisible() && !widget->inherits("QMenu")) {
            others.push_back(widget);
        }
    }
    // The draw is made before the emptiness check, so this step uses one draw whether or not
    // another window is open.
    const int pick = context.Below(8);
    if (others.empty()) {
        context.describe("close another window (none open)");
        return "close another window (none open)";
    }
    // The pick is wrapped by the number of windows: with three windows, a pick of 7 closes
    // others[1].
    QWidget* chosen = others[std::size_t(pick) % others.size()];
    const std::string description = "close the window " + chosen->objectName().toStdString() +
                                    " (" + chosen->metaObject()->className() + ")";
    context.describe(description);
    chosen->close();
    return description;
}

}  // namespace hv::soak

/*
 * Declares the main window's menus as constant tables and builds them into a QMenuBar. MainMenus
 * walks kMainMenus: a declaration with items becomes a menu, and one without becomes a bare action
 * on the bar. Each item becomes an action with its shortcut and check flag. Menus and actions are
 * indexed by their declared names for Menu and Action. Every object name equals the declared name,
 * so code that looks controls up by object name sees these same names.
 */
#include "window/main/main_menus.h"

namespace hv {
namespace {

// Value-initialised, its name is null, and the builder turns a null name into a separator.
constexpr MenuItemDeclaration kSeparator{};

// Each entry gives object name, caption, an optional shortcut in portable text and an optional
// checkable flag. Table order is menu order.
constexpr MenuItemDeclaration kFileMenu[] = {
    {"mnuImportSolution", "Import solution", "Ctrl+P"},
    {"mnuImport", "Import image", "Ctrl+M"},
    kSeparator,
    {"mnuCopy", "Copy image", "Ctrl+C"},
    {"mnuPaste", "Paste image", "Ctrl+V"},
    kSeparator,
    {"mnuSave", "Save solution", "Ctrl+S"},
    {"mnuExport", "Export image", "Ctrl+E"},
    {"mnuCreatePalette", "Create palette"},
    {"mnuCreateDefaultWrapper", "Create default wrapper"},
    kSeparator,
    {"mnuPreferences", "Preferences ...", "Ctrl+O"},
    {"mnuQuit", "Quit", "Ctrl+Q"},
};

constexpr MenuItemDeclaration kImageMenu[] = {
    {"mnuUndo", "Undo", "Ctrl+Z"},
    {"mnuRedo", "Redo", "Ctrl+Y"},
    kSeparator,
    {"mnuToggleGrid", "Toggle grid", "F2"},
    {"mnuToggleIntensity", "Toggle intensity", "F3"},
    {"mnuToggleSolution", "Toggle solution", "F4"},
    {"mnuIntensityAnalysis", "Intensity analysis", "F5"},
    kSeparator,
    {"mnu360Environment", "180° environment", "F7"},
    {"mnu180Environment", "90° environment", "F8"},
    {"mnuInspect", "Inspect mode", "F9", true},
};

constexpr MenuItemDeclaration kFiltersMenu[] = {
    {"mnuGaussianBlur", "Gaussian blur"},
    {"mnuWindBlur", "Dir blur"},
    kSeparator,
    {"mnuSharpen", "Sharpen"},
    {"mnuUnsharpMask", "Unsharp mask"},
    {"mnuIntensifyContrast", "Find transitions"},
    kSeparator,
    {"mnuGamma", "Gamma"},
    {"mnuIntensity", "Intensify"},
    {"mnuDetensify", "Detensify"},
    {"mnuHistogramStretch", "Stretch histogram"},
    {"mnuHistogramEqualize", "Equalize histogram"},
    kSeparator,
    {"mnuNegative", "Negative"},
    {"mnuColorize", "Colorize"},
    {"mnuDuotone", "Duotone"},
    {"mnuMosaic", "Mosaic"},
    {"mnuPosterize", "Posterize"},
    {"mnuShiftChannels", "Shift channels"},
    {"mnuGeoCorrection", "Geometric correction"},
};

constexpr MenuItemDeclaration kSolutionMenu[] = {
    {"mnuSolutionUndo", "Undo solution", "F11"},
    {"mnuSolutionRedo", "Redo solution", "F12"},
    kSeparator,
    {"mnuSelectAll", "Unlock all", "Ctrl+A"},
    {"mnuDeselectAll", "Lock all", "Ctrl+D"},
    {"mnuInvertSelection", "Invert locked status", "Ctrl+I"},
    {"mnuDeleteSelection", "Delete unlocked", "Del"},
    kSeparator,
    {"mnuanalyzeSolution", "Analyze solution"},
};

constexpr MenuItemDeclaration kHelpMenu[] = {
    {"mnuContextHelp", "Context help", "F1"},
    kSeparator,
    {"mnuInfo", "About"},
    {"mnuCredits", "Credits"},
};

// Table order is the menu bar's left-to-right order. An entry with an empty item list becomes a
// bare action rather than a menu.
constexpr MenuDeclaration kMainMenus[] = {
    {"mnuFile", "File", kFileMenu},
    {"mnuImage", "Image", kImageMenu},
    {"mnuFilters", "Filters", kFiltersMenu},
    {"mnuSolution", "Solution", kSolutionMenu},
    {"mnuHelp", "Help", kHelpMenu},
    // The solution-info item: a plain item on the menu bar; the sample drawing keeps its
    // caption (the number of samples) and its visibility.
    {"mnuSolutionInfo", "no solution", {}},
};

}  // namespace

// A span over the static table, which stays valid for the whole run.
std::span<const MenuDeclaration> MainMenuTable() {
    return kMainMenus;
}

MainMenus::MainMenus(QMenuBar& menuBar) {
    // Actions are parented to the window, so they live as long as it does and the window's
    // findChildren reaches them.
    QWidget* owner = menuBar.window();
    for (const MenuDeclaration& menuDeclaration : MainMenuTable()) {
        const QString caption = QString::fromUtf8(menuDeclaration.caption);
        if (menuDeclaration.items.empty()) {
            QAction* item = new QAction(caption, owner);
            item->setObjectName(QString::fromUtf8(menuDeclaration.name));
            menuBar.addAction(item);
            actions_.emplace(menuDeclaration.name, item);
            continue;
        }
        QMenu* menu = menuBar.addMenu(caption);
        menu->setObjectName(QString::fromUtf8(menuDeclaration.name));
        // The menu's own bar action gets the same name, so a lookup among actions by name also
        // finds the menu's entry.
        menu->menuAction()->setObjectName(menu->objectName());
        menus_.emplace(menuDeclaration.name, menu);
        actions_.emplace(menuDeclaration.name, menu->menuAction());
        for (const MenuItemDeclaration& itemDeclaration : menuDeclaration.items) {
            if (itemDeclaration.name == nullptr) {
                menu->addSeparator();
                continue;
            }
            QAction* item = new QAction(QString::fromUtf8(itemDeclaration.caption), owner);
            item->setObjectName(QString::fromUtf8(itemDeclaration.name));
            // An empty shortcut string leaves the item without one. PortableText reads names such
            // as Ctrl+Z, F11 and Del.
            if (*itemDeclaration.shortcut != '\0') {
                item->setShortcut(QKeySequence(QString::fromUtf8(itemDeclaration.shortcut),
                                               QKeySequence::PortableText));
            }
            // In these tables only the inspect item is checkable.
            item->setCheckable(itemDeclaration.checkable);
            menu->addAction(item);
            actions_.emplace(itemDeclaration.name, item);
        }
    }
}

// Null for an unknown name. Menus can be found here too, through their bar actions.
QAction* MainMenus::Action(std::string_view name) const {
    const auto found = actions_.find(name);
    return found == actions_.end() ? nullptr : found->second;
}

// Only names that became menus are found here. A bare bar action, such as the solution-info item,
// gives null.
QMenu* MainMenus::Menu(std::string_view name) const {
    const auto found = menus_.find(name);
    return found == menus_.end() ? nullptr : found->second;
}

}  // namespace hv

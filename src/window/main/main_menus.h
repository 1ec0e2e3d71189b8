#pragma once

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace hv {

/// One entry of a menu: an item with its control name, caption and shortcut, or (with a null
/// name) a separator.
struct MenuItemDeclaration {
    const char* name = nullptr;  ///< control name; nullptr for a separator
    const char* caption = "";
    const char* shortcut = "";  ///< in QKeySequence's portable text; "" for none
    bool checkable = false;
};

/// A top-level menu of the main window, or (with no items) a plain item on the menu bar.
struct MenuDeclaration {
    const char* name;
    const char* caption;
    std::span<const MenuItemDeclaration> items;
};

/// Every menu and menu item of the main window, in order. The names are the controls' names:
/// form enabling and the command handlers find the actions by them.
std::span<const MenuDeclaration> MainMenuTable();

/// The main window's menus, built once from MainMenuTable. Each action's object name is its
/// control name; a menu's own action (the one that stands for it on the menu bar and carries
/// its enabled state) bears the menu's name. The actions are children of the menu bar's
/// window, so their shortcuts work wherever the window has the focus.
class MainMenus {
  public:
    explicit MainMenus(QMenuBar& menuBar);

    /// The action of an item or a menu by control name (exact case); nullptr for an unknown one.
    QAction* Action(std::string_view name) const;
    /// The popup of a top-level menu; nullptr for an unknown name or a plain item.
    QMenu* Menu(std::string_view name) const;

  private:
    std::map<std::string, QAction*, std::less<>> actions_;
    std::map<std::string, QMenu*, std::less<>> menus_;
};

}  // namespace hv

#pragma once

#include <QStringList>
#include <QVariant>
#include <QWidget>

namespace hv {

/// How many elements of `list` equal `value`. An element of another type than `value` never
/// matches (a text is not compared with numbers); texts compare without regard to letter case
/// when `ignoreCase` is set.
int CountMatches(const QVariant& value, const QVariantList& list, bool ignoreCase);

/// Enables or disables every control of the window `form` at once, except the controls named in
/// `exceptions` (letter case does not matter), which keep their state.
///
/// Controls are the window's named widgets and named actions: menu items, and the menus
/// themselves through the action that stands for them on the menu bar. A menu and its items are
/// separate controls, so a menu left out through the exception list still has its items
/// disabled unless they are listed too: {"mnuFile", "mnuQuit"} leaves exactly File > Quit
/// usable. Widgets and actions of other windows (a dialog or tool window owned by `form`) and
/// Qt's own unnamed helpers are not touched. Always true.
bool EnableForm(QWidget& form, const QStringList& exceptions, bool enabled);

}  // namespace hv

#include "window/main/enable_form.h"

#include <QAction>
#include <QMenu>

namespace hv {
namespace {

/// The window a widget is drawn in, seen through the popups of menus: a menu's popup is a
/// window of its own but its items belong to the window of its menu bar.
bool BelongsTo(const QWidget* widget, const QWidget& form) {
    for (const QWidget* at = widget; at != nullptr; at = at->parentWidget()) {
        if (at == &form) {
            return true;
        }
        if (at->isWindow() && at->windowType() != Qt::Popup) {
            return false;
        }
    }
    return false;
}

/// The nearest widget among an object's parents.
const QWidget* OwningWidget(const QObject* object) {
    for (const QObject* at = object; at != nullptr; at = at->parent()) {
        if (const auto* widget = qobject_cast<const QWidget*>(at)) {
            return widget;
        }
    }
    return nullptr;
}

/// A control has a name of its own; Qt names its internal helpers "qt_...".
bool IsControlName(const QString& name) {
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

}  // namespace

int CountMatches(const QVariant& value, const QVariantList& list, bool ignoreCase) {
    if (list.isEmpty() || value.metaType() != list.front().metaType()) {
        return 0;
    }
    const bool isText = value.metaType().id() == QMetaType::QString;
    int count = 0;
    for (const QVariant& element : list) {
        if (isText && ignoreCase) {
            count += element.metaType() == value.metaType() &&
                             element.toString().compare(value.toString(), Qt::CaseInsensitive) == 0
                         ? 1
                         : 0;
        } else {
            count += element == value ? 1 : 0;
        }
    }
    return count;
}

bool EnableForm(QWidget& form, const QStringList& exceptions, bool enabled) {
    QVariantList exceptionList;
    for (const QString& name : exceptions) {
        exceptionList.append(name);
    }
    const auto keeps = [&exceptionList](const QString& name) {
        return CountMatches(QVariant(name), exceptionList, true) != 0;
    };

    for (QWidget* widget : form.findChildren<QWidget*>()) {
        // A menu's popup is not a control: its action on the menu bar carries its state.
        if (qobject_cast<QMenu*>(widget) != nullptr || !IsControlName(widget->objectName()) ||
            !BelongsTo(widget, form) || keeps(widget->objectName())) {
            continue;
        }
        widget->setEnabled(enabled);
    }
    for (QAction* action : form.findChildren<QAction*>()) {
        if (!IsControlName(action->objectName()) || !BelongsTo(OwningWidget(action), form) ||
            keeps(action->objectName())) {
            continue;
        }
        action->setEnabled(enabled);
    }
    return true;
}

}  // namespace hv

/*
 * Builds and runs the information dialog. The constructor places a read-only text area above a
 * full-width close button wired to accept. InitializeInfoBox sets the caption and text, runs the
 * dialog modally, and after it returns closes any visible top-level window named as the colour
 * picker. ShowInfoBox does all this on a box that lives only for the call.
 */
#include "window/info/info_box.h"

#include <QApplication>
#include <QPalette>

#include "window/main/status_line.h"

namespace hv {
namespace {

constexpr int kClientWidth = 337;
constexpr int kClientHeight = 246;
// The button sits at 246 - 22 = 224, so the 217-pixel text area leaves a 7-pixel gap above it.
constexpr int kTextHeight = 217;
constexpr int kButtonHeight = 22;

void CloseColourPicker() {
    // The picker is found by object name among all top-level widgets rather than through a
    // pointer. Hidden ones are left alone.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String(InfoBox::kColourPickerName) &&
            window->isVisible()) {
            window->close();
        }
    }
}

}  // namespace

InfoBox::InfoBox(QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint),
      txtInfo_(new QPlainTextEdit(this)),
      cmdClose_(new QPushButton(QStringLiteral("Close infobox"), this)) {
    setObjectName(QStringLiteral("InfoBox"));
    setFixedSize(kClientWidth, kClientHeight);

    txtInfo_->setObjectName(QStringLiteral("txtInfo"));
    txtInfo_->setReadOnly(true);
    txtInfo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtInfo_->setGeometry(0, 0, kClientWidth, kTextHeight);
    QPalette colours = txtInfo_->palette();
    colours.setColor(QPalette::Base, QColor::fromRgb(kStatusPanelColour));
    colours.setColor(QPalette::Text, QColor::fromRgb(kStatusInkColour));
    txtInfo_->setPalette(colours);

    cmdClose_->setObjectName(QStringLiteral("cmdClose"));
    cmdClose_->setGeometry(0, kClientHeight - kButtonHeight, kClientWidth, kButtonHeight);
    // Accepting ends the exec() in InitializeInfoBox. The window's close button ends it as well.
    connect(cmdClose_, &QPushButton::clicked, this, &QDialog::accept);
}

bool InfoBox::InitializeInfoBox(const QString& strTitle, const QString& strInfo) {
    setWindowTitle(strTitle);
    txtInfo_->setPlainText(strInfo);
    // Centred on the owner (QDialog centres a dialog that has a parent when it is shown).
    exec();
    // This only runs after exec() has returned, that is, once the user has closed the box.
    CloseColourPicker();
    return true;
}

bool ShowInfoBox(const QString& strInfo, const QString& strTitle, QWidget* owner) {
    InfoBox box(owner);
    return box.InitializeInfoBox(strTitle, strInfo);
}

}  // namespace hv

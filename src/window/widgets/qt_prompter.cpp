/*
 * Implements the Prompter interface with Qt's QMessageBox and QFileDialog. UTF-8 texts and
 * filesystem paths are turned into QStrings on the way in, and dialog results are mapped back into
 * the program's answers, optional paths and type indices. Every dialog is parented to Owner(). The
 * three file dialogs share StartPath for where they open and ToQtFilter for turning pipe-separated
 * filters into QFileDialog's ";;" form.
 */
#include "window/widgets/qt_prompter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

#include "window/colour_picker/colour_picker.h"
#include "window/settings_dialog/settings_dialog.h"

namespace hv {
namespace {

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// decodeName reads the path's native bytes in the local file-name encoding. It is the inverse of
// the encodeName call in ToPath.
QString FromPath(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

// QFileDialog reports a cancelled dialog as an empty name, so an empty name becomes nullopt rather
// than an empty path.
std::optional<std::filesystem::path> ToPath(const QString& fileName) {
    if (fileName.isEmpty()) {
        return std::nullopt;
    }
    return std::filesystem::path(QFile::encodeName(fileName).toStdString());
}

// PromptIcon::None, and any value not listed, falls through to NoIcon.
QMessageBox::Icon IconOf(PromptIcon icon) {
    switch (icon) {
        case PromptIcon::Information:
            return QMessageBox::Information;
        case PromptIcon::Warning:
            return QMessageBox::Warning;
        case PromptIcon::Question:
            return QMessageBox::Question;
        case PromptIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

// Ok, and any value not listed, gives a single Ok button.
QMessageBox::StandardButtons ButtonsOf(PromptButtons buttons) {
    switch (buttons) {
        case PromptButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case PromptButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case PromptButtons::Ok:
            break;
    }
    return QMessageBox::Ok;
}

}  // namespace

// owner_ is a QPointer, so an owner that has been destroyed reads as null and the active window is
// used instead. activeWindow may itself be null, in which case the box opens without a parent.
QWidget* QtPrompter::Owner() const {
    if (owner_ != nullptr) {
        return owner_;
    }
    return QApplication::activeWindow();
}

PromptAnswer QtPrompter::Ask(const std::string& text, const std::string& title,
                             PromptButtons buttons, PromptIcon icon) {
    QString body = FromUtf8(text);
    // Texts may use \r\n line breaks; turning them into \n gives QMessageBox a single line break
    // for each.
    body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QMessageBox box(IconOf(icon), FromUtf8(title), body, ButtonsOf(buttons), Owner());
    // exec returns the standard button that was clicked. Cancel and any other value go on to the
    // fallback below.
    switch (box.exec()) {
        case QMessageBox::Yes:
            return PromptAnswer::Yes;
        case QMessageBox::No:
            return PromptAnswer::No;
        case QMessageBox::Ok:
            return PromptAnswer::Ok;
        default:
            break;
    }
    // Closing a box by its close button or Escape counts as its safest answer.
    return buttons == PromptButtons::Ok      ? PromptAnswer::Ok
           : buttons == PromptButtons::YesNo ? PromptAnswer::No
                                             : PromptAnswer::Cancel;
}

std::optional<std::filesystem::path> QtPrompter::ChooseFileToOpen(
    const FileDialogRequest& request) {
    return ToPath(QFileDialog::getOpenFileName(Owner(), FromUtf8(request.title), StartPath(request),
                                               ToQtFilter(request.filter)));
}

std::optional<std::filesystem::path> QtPrompter::ChooseFileToSave(
    const FileDialogRequest& request) {
    // The callers handle an existing file themselves, and the name is used as the user typed it.
    return ToPath(QFileDialog::getSaveFileName(Owner(), FromUtf8(request.title), StartPath(request),
                                               ToQtFilter(request.filter), nullptr,
                                               QFileDialog::DontConfirmOverwrite));
}

std::optional<SaveFileChoice> QtPrompter::ChooseFileAndTypeToSave(
    const FileDialogRequest& request) {
    const QString filter = ToQtFilter(request.filter);
    QString chosenType;
    const std::optional<std::filesystem::path> file = ToPath(
        QFileDialog::getSaveFileName(Owner(), FromUtf8(request.title), StartPath(request), filter,
                                     &chosenType, QFileDialog::DontConfirmOverwrite));
    if (!file) {
        return std::nullopt;
    }
    // chosenType receives the full text of the selected filter, so its position among the
    // ";;"-separated entries is the type index. For example, with "Bitmap (*.bmp);;PNG (*.png)",
    // choosing PNG gives 1. If the text is not found, indexOf gives -1.
    return SaveFileChoice{*file, int(filter.split(QStringLiteral(";;")).indexOf(chosenType))};
}

// Splits at every '|' and reads the parts as description/pattern pairs. A trailing '|' leaves an
// unpaired last part, which the i + 1 bound skips. Example: "Pictures|*.bmp;*.png|" splits into
// "Pictures", "*.bmp;*.png" and "", and gives "Pictures (*.bmp *.png)".
QString QtPrompter::ToQtFilter(const std::string& filter) {
    const QStringList parts = FromUtf8(filter).split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // Only a pair with both halves empty, as from "||", is dropped. A pair with just one half
        // is kept: "Text|" gives "Text ()".
        if (description.isEmpty() && patterns.isEmpty()) {
            continue;
        }
        entries.append(description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')'));
    }
    return entries.join(QStringLiteral(";;"));
}

// Example: folder "pics" and name "a.bmp" give "pics/a.bmp". With no folder only the name is
// returned, and that name may itself be empty.
QString QtPrompter::StartPath(const FileDialogRequest& request) {
    const QString folder = FromPath(request.initialFolder);
    const QString name = FromUtf8(request.fileName);
    if (folder.isEmpty()) {
        return name;
    }
    return name.isEmpty() ? folder : QDir(folder).filePath(name);
}

std::optional<NumberDialogAnswer> QtPrompter::AskNumbers(const NumberDialogRequest& request) {
    return ShowSettingsDialog(request, Owner());
}

std::optional<std::int32_t> QtPrompter::PickColour(const ColourPickRequest& request) {
    // Passes *this along with folder_. Until SetProgramFolder is called, folder_ is the empty
    // default set in the header.
    return ShowColourPicker(request, folder_, *this, Owner());
}

}  // namespace hv

// The main window's modes and keys: the environment switch between full and half dome, crop
// selection, inspect mode and the character keys (with key preview).

#include <QKeyEvent>

#include "core/math_routines.h"
#include "core/solution_ops.h"
#include "imaging/filters/character_keys.h"
#include "imaging/filters/filter_procedures.h"
#include "window/main/image_buffer_view.h"
#include "window/main/image_transfer.h"
#include "window/main/main_window.h"
#include "window/main/viewport_widget.h"

namespace hv {
namespace {

constexpr int kEnterKey = 13;

/// The character code of a key press the key handler takes, or 0 for keys it leaves alone:
/// shortcuts (Ctrl, Alt), function and cursor keys, and everything without a printable text.
int CharacterCode(const QKeyEvent& key) {
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return 0;
    }
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        return kEnterKey;
    }
    const QString text = key.text();
    if (text.size() != 1) {
        return 0;
    }
    const char16_t code = text.at(0).unicode();
    return code >= 0x20 && code < 0x7F ? int(code) : 0;
}

}  // namespace

void MainWindow::CmdFullDomeEnvironment() {
    SwitchEnvironment(true, kNoUndo);
}

void MainWindow::CmdHalfDomeEnvironment() {
    SwitchEnvironment(false, kNoUndo);
}

void MainWindow::SwitchEnvironment(bool completeSphere, std::string_view undoText) {
    if (document_.Buffer().IsEmpty() || document_.Settings().completeSphere == completeSphere) {
        return;
    }
    document_.Buffer().SetFireProgressEvent(false);
    const int height = DomeHeight(completeSphere);
    if (!document_.Buffer().Resize(kDomeWidth, height, ResizeMethod::CatmullRom, undoText)) {
        // Nothing was resized: the dome stays as it is.
        document_.Buffer().SetFireProgressEvent(true);
        return;
    }
    ApplyDome(completeSphere);
    document_.NoteImageChanged();
    RedrawViewport(RedrawMode::Full());
    document_.Buffer().SetFireProgressEvent(true);
    ShowStatus(QStringLiteral("Environment properties altered..."), QString(), 1);
}

void MainWindow::ApplyDome(bool completeSphere) {
    document_.Settings().completeSphere = completeSphere;
    LayoutMainWindow();
    if (IsSolution(2) && document_.HasSolution()) {
        document_.SetSolution(ScaleSolution(
            document_.GetSolution(), completeSphere ? 2.0 : 0.5, PixelPosition{0.0, 0.0},
            ScaleOptions{false, true, false}, kDomeWidth, DomeHeight(completeSphere)));
    }
}

bool MainWindow::StepImageHistory(bool redo) {
    const bool stepped = redo ? document_.Buffer().Redos() > 0 && document_.Buffer().Redo()
                              : document_.Buffer().Undos() > 0 && document_.Buffer().Undo();
    // A level holds the picture of its time, made for the dome of its time (the environment
    // switch of the toolbar even records one). The dome comes back with it, as a switch
    // would bring it, so that the image's rows and the dome always agree.
    if (stepped && document_.Buffer().Width() == kDomeWidth &&
        document_.Buffer().Height() == DomeHeight(!document_.Settings().completeSphere)) {
        ApplyDome(!document_.Settings().completeSphere);
    }
    if (stepped) {
        document_.NoteImageChanged();
    }
    return stepped;
}

void MainWindow::ShowBufferView() {
    bufferView_->SetPicture(ToQImage(document_.Buffer()));
    bufferView_->setGeometry(viewport_->geometry());
    bufferView_->show();
    bufferView_->raise();
}

void MainWindow::EnterCropSelection() {
    if (inspecting_) {
        // A character key in inspect mode makes the toolbars usable; both modes work on the
        // same view, so the magnifier gives way to the selection.
        CmdInspectMode();
    }
    EnableForm({QStringLiteral("mnuFile"), QStringLiteral("mnuQuit")}, false);
    ShowBufferView();
    bufferView_->SetTool(ImageBufferView::MouseTool::Selection);
    bufferView_->setFocus();
    keyPreview_ = true;
    currentTool_ = "CropSelect";
    ShowStatus(QStringLiteral("Select an area to crop. Hit 'Enter' to complete"), QString(), 1);
}

void MainWindow::SetCurrentTool(std::string tool) {
    if (currentTool_ == "CropSelect" && tool != currentTool_) {
        EndCropSelection();
    }
    currentTool_ = std::move(tool);
}

void MainWindow::EndCropSelection() {
    // After a key the toolbars work during crop selection; a tool chosen there must not leave
    // the selection surface over the viewport, taking the clicks meant for the new tool.
    bufferView_->ClearSelection();
    if (!inspecting_) {
        bufferView_->hide();
        bufferView_->SetTool(ImageBufferView::MouseTool::None);
    }
}

void MainWindow::FinishCropSelection() {
    bufferView_->hide();
    EnableForm({}, true);
    const bool cropped = CropToSelection(document_.Buffer(), bufferView_->Selection(),
                                         document_.Settings().completeSphere);
    bufferView_->ClearSelection();
    if (cropped) {
        document_.NoteImageChanged();
    }
    RedrawViewport(RedrawMode::Full());
    // Without a rectangle to crop to the image stays as it was, and the notice says so.
    ShowStatus(cropped ? QString::fromUtf8(kCropNotice.data(), qsizetype(kCropNotice.size()))
                       : QStringLiteral("No area was selected, the image was not cropped"),
               QString(), 1);
}

void MainWindow::CmdInspectMode() {
    QAction* item = Action("mnuInspect");
    if (!inspecting_) {
        inspecting_ = true;
        item->setChecked(true);
        ShowBufferView();
        viewport_->hide();
        bufferView_->SetMagnifierSize(200, 200);
        bufferView_->SetMagnifierZoomRate(2);
        bufferView_->SetTool(ImageBufferView::MouseTool::Magnifier);
        EnableForm(
            {QStringLiteral("mnuImage"), QStringLiteral("mnuInspect"), QStringLiteral("mnuFile"),
             QStringLiteral("mnuHelp"), QStringLiteral("mnuInfo"), QStringLiteral("mnuCredits"),
             QStringLiteral("mnuContextHelp"), QStringLiteral("mnuQuit")},
            false);
        ShowStatus(QStringLiteral("Inspection mode activated"), QString(), 1);
        bufferView_->setFocus();
        return;
    }
    inspecting_ = false;
    item->setChecked(false);
    bufferView_->hide();
    viewport_->show();
    bufferView_->SetTool(ImageBufferView::MouseTool::None);
    EnableForm({}, true);
    ShowStatus(QStringLiteral(" "), QString(), 1);
}

void MainWindow::BufferWheelScrolled(int scrollValue) {
    const int rate = bufferView_->MagnifierZoomRate();
    const int wanted = scrollValue <= 0 ? rate - 1 : rate + 1;
    const int newRate =
        int(Region(wanted, ImageBufferView::kMinZoomRate, ImageBufferView::kMaxZoomRate));
    bufferView_->SetMagnifierZoomRate(newRate);
    ShowStatus(QStringLiteral("Magnification set to ") + QString::number(newRate * 100) +
                   QStringLiteral("%"),
               QString(), 1);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && keyPreview_) {
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (widget != nullptr && widget->window() == this && backgroundWork_) {
            // The work holds copies of the image and the solution: a key that changed them
            // now would be lost or undone by its result. Esc asks it to stop; Ctrl+Q passes.
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape) {
                if (!stopWork_) {
                    stopWork_ = true;
                    ShowStatus(QStringLiteral("Stopping..."), QString(), 1);
                }
                return true;
            }
            if (CharacterCode(*key) != 0) {
                return true;
            }
        } else if (widget != nullptr && widget->window() == this) {
            const int code = CharacterCode(*static_cast<QKeyEvent*>(event));
            if (code != 0) {
                HandleCharacterKey(code);
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::HandleCharacterKey(int code) {
    if (code == kEnterKey) {
        if (currentTool_ == "CropSelect") {
            FinishCropSelection();
        }
        return;
    }
    document_.Buffer().SetFireProgressEvent(false);
    // No key reaches the handler while it works, though the adjustments let events run.
    keyPreview_ = false;
    EnableForm({}, false);
    QString notice;
    if (code == '?') {
        prompter_.Tell("Show helpfile", "Halvane", PromptIcon::None);
    } else if (ApplyCharacterKey(document_.Buffer(), char(code)) && !document_.Buffer().IsEmpty()) {
        notice = QString::fromStdString(CharacterKeyNotice(char(code)));
        document_.NoteImageChanged();
    }
    EnableForm({}, true);
    RedrawViewport(RedrawMode::Full());
    // The adjustment's notice, as the menu's filters leave theirs; keys without one leave the
    // line as it is.
    if (!notice.isEmpty()) {
        ShowStatus(notice, QString(), 1);
    }
    keyPreview_ = true;
}

}  // namespace hv

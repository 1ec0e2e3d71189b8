/*
 * Builds a soak session's folder and main window and feeds the window input. The constructor
 * creates the program and file folders, makes the derived test maps, writes a settings file and
 * gives the prompter a generator before Start opens the window; Restart and the destructor close
 * the window, and the destructor also removes the folder unless kept. ModalWatcher runs a
 * zero-interval timer between BeginStep and EndStep, so it looks at the top modal window whenever
 * an event loop runs, including a modal window's own loop. The Send functions build Qt events and
 * deliver them with sendEvent, which returns after the handler has run.
 */
#include "soak_session.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QUrl>
#include <QWheelEvent>
#include <algorithm>

#include "files/program_folder.h"
#include "settings/settings_file.h"
#include "temp_folder.h"
#include "window/viewport_tools/viewport_tools.h"

namespace hv::soak {
namespace fs = std::filesystem;
namespace {

QString Native(const fs::path& path) {
    return QString::fromStdString(path.string());
}

// Images mix shared test data with maps MakeTestMaps writes into the session's own folder, among
// them the cut-short damaged.png; the solution folder also supplies lighting files to open.
SoakPrompter::Candidates CandidatesIn(const fs::path& root) {
    const fs::path data = testing::TestDataDir();
    const fs::path maps = root / "files" / "maps";
    SoakPrompter::Candidates candidates;
    for (const char* name : {"courtyard.jpg", "interior.jpg", "studio.jpg", "studio.png",
                             "studio.exr", "sunset.jpg"}) {
        candidates.images.push_back(data / "envs" / name);
    }
    for (const char* name : {"half_dome.png", "half_dome.jpg", "uniform_2x2.png", "odd_37x211.png",
                             "wide_900x150.png", "damaged.png"}) {
        candidates.images.push_back(maps / name);
    }
    candidates.lightingFiles.push_back(data / "lighting" / "three_samples.5am");
    candidates.solutionFolder = root / "files" / "solutions";
    candidates.exportFolder = root / "files" / "exports";
    return candidates;
}

}  // namespace

ModalWatcher::ModalWatcher() {
    // A zero interval makes the timer fire each time the event loop has handled its pending
    // events.
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &ModalWatcher::Look);
}

// Forgetting the previous window makes the first look at any modal in this step treat it as new.
void ModalWatcher::BeginStep(std::mt19937& random) {
    random_ = &random;
    current_ = nullptr;
    nextModal_ = nullptr;
    stepActions_ = 0;
    timer_.start();
}

void ModalWatcher::EndStep() {
    timer_.stop();
    nextModal_ = nullptr;
}

// Each modal gets at least two looks: the first records it and sets its press budget, later ones
// press buttons until the budget is spent, and the last rejects a dialog or closes any other
// widget. Nothing happens without a modal or before BeginStep.
void ModalWatcher::Look() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || random_ == nullptr) {
        return;
    }
    if (nextModal_) {
        // The action is cleared before it runs, so it runs only once.
        auto action = std::move(nextModal_);
        nextModal_ = nullptr;
        action(modal);
        return;
    }
    // current_ is a QPointer, so a destroyed window reads as null and the next modal counts as
    // new. With 6 presses made in the step the budget is at most 2.
    if (modal != current_) {
        current_ = modal;
        // The preferences get a few presses on their buttons (at most kMaxStepActions in a
        // step, as a press may open another window); other windows are closed.
        actionsLeft_ = modal->objectName() == QStringLiteral("Preferences")
                           ? std::min(std::uniform_int_distribution<int>(0, 4)(*random_),
                                      kMaxStepActions - stepActions_)
                           : 0;
        return;  // one look later, so that the window has come up completely
    }
    if (actionsLeft_ > 0) {
        --actionsLeft_;
        ++stepActions_;
        std::vector<QAbstractButton*> buttons;
        for (QAbstractButton* button : modal->findChildren<QAbstractButton*>()) {
            // Disabled buttons and the one named cmdClose are left out of the draw.
            if (button->isEnabled() && button->objectName() != QStringLiteral("cmdClose")) {
                buttons.push_back(button);
            }
        }
        if (!buttons.empty()) {
            const auto index =
                std::uniform_int_distribution<std::size_t>(0, buttons.size() - 1)(*random_);
            // Posted: a press that opens another window runs its own loop, and this timer
            // does not fire again until Look returns.
            QTimer::singleShot(0, buttons[index], &QAbstractButton::click);
        }
        return;
    }
    // The budget is spent, so the next modal seen counts as new again.
    current_ = nullptr;
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
    } else {
        modal->close();
    }
}

SoakSession::SoakSession(fs::path root, bool fullDome, std::mt19937& random)
    : root_(std::move(root)), prompter_(CandidatesIn(root_)) {
    for (const char* folder : {"program", "files/maps", "files/solutions", "files/exports"}) {
        fs::create_directories(root_ / folder);
    }
    MakeTestMaps();
    AppSettings settings;
    settings.autoloadOption = 3;  // the placeholder: no question at the first start
    settings.completeSphere = fullDome;
    // Unfolded, so that the buttons can be reached from the first step on.
    settings.fdToolbarHeight = 52;
    settings.feToolbarHeight = 52;
    settings.scToolbarHeight = 52;
    (void)SaveSettings(settings, ProgramData() / "HV_Settings.2pm");
    // The prompter gets a generator before Start, so questions the start-up asks can be answered.
    prompter_.BeginStep(random);
    Start();
}

SoakSession::~SoakSession() {
    // The watcher stops first so it does not act during teardown; the window is destroyed before
    // its folder is removed, and removal errors are ignored.
    modals_.EndStep();
    if (window_ && WindowOpen()) {
        window_->close();
    }
    window_.reset();
    if (!keepFolder_) {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
}

void SoakSession::MakeTestMaps() const {
    // Every map comes from sunset.jpg: the top 600x150 strip as PNG and JPEG, a 2x2 grey, and two
    // resized copies; damaged.png takes the first 400 bytes of odd_37x211.png, or all of it if
    // shorter, so it must be written after that file.
    const fs::path maps = OwnFiles() / "maps";
    const QImage sunset(Native(testing::TestDataDir() / "envs" / "sunset.jpg"));
    // The upper half of a full-dome map: a half-dome map.
    const QImage half = sunset.copy(0, 0, 600, 150);
    half.save(Native(maps / "half_dome.png"));
    half.save(Native(maps / "half_dome.jpg"));
    QImage uniform(2, 2, QImage::Format_RGB32);
    uniform.fill(qRgb(128, 128, 128));
    uniform.save(Native(maps / "uniform_2x2.png"));
    sunset.scaled(37, 211).save(Native(maps / "odd_37x211.png"));
    sunset.scaled(900, 150).save(Native(maps / "wide_900x150.png"));
    // A PNG cut short: a damaged file.
    const std::string png = testing::ReadWholeFile(maps / "odd_37x211.png");
    testing::WriteWholeFile(maps / "damaged.png",
                            png.substr(0, std::min<std::size_t>(png.size(), 400)));
}

void SoakSession::Start() {
    // Every start clears the dome-switch flag; the URL handler returns true and opens nothing.
    domeSwitched_ = false;
    window_ = std::make_unique<MainWindow>(ProgramFolder(HV_PROGRAM_DIR, ProgramData()), prompter_,
                                           MainWindowServices{[](const QUrl&) { return true; }});
    // The Filters pop-up menu is recorded, not shown: QMenu::popup needs no answer, but on the
    // offscreen platform a shown menu would stay open.
    window_->Tools().SetPopupMenuFunction([](QMenu&, QPoint) {});
    window_->Startup();
}

bool SoakSession::WindowOpen() const {
    // Closing the window hides it, so visibility tells whether shutdown has run.
    return window_ && window_->isVisible();
}

// The folder and the prompter stay, so files saved before the restart are there for the new
// window.
void SoakSession::Restart() {
    if (WindowOpen()) {
        window_->close();
    }
    window_.reset();
    ++restarts_;
    Start();
}

void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    if (widget == nullptr) {
        return;
    }
    // A null widget is ignored; the global position is mapped from the widget point so both
    // coordinates agree.
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, buttons,
                      modifiers);
    QApplication::sendEvent(widget, &event);
}

void SendKey(QWidget* widget, Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers) {
    if (widget == nullptr) {
        return;
    }
    // A press followed by its release, as a keystroke arrives.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

void SendWheel(QWidget* widget, QPoint at, int delta) {
    if (widget == nullptr) {
        return;
    }
    // Only a vertical angle delta is set, with no pixel delta, buttons or modifiers; 120 is one
    // notch of a usual wheel.
    QWheelEvent event(QPointF(at), QPointF(widget->mapToGlobal(at)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

}  // namespace hv::soak

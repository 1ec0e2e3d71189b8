#pragma once

#include <QEvent>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <random>

#include "soak_prompter.h"
#include "window/main/main_window.h"

class QWidget;

namespace hv::soak {

/// Answers the modal windows the program opens itself (preferences, credits, information
/// windows): while a step runs it looks at the top modal window whenever events run, lets the
/// step's generator press a few of its buttons (preferences), then closes it.
class ModalWatcher : public QObject {
    Q_OBJECT
  public:
    ModalWatcher();
    void BeginStep(std::mt19937& random);
    void EndStep();
    /// Runs `action` once on the next modal window instead of the usual handling (then the
    /// usual handling goes on), e.g. a mouse release over a dialog.
    void OnNextModal(std::function<void(QWidget*)> action) { nextModal_ = std::move(action); }

  private:
    void Look();

    QTimer timer_;
    std::mt19937* random_ = nullptr;
    QPointer<QWidget> current_;
    static constexpr int kMaxStepActions = 8;
    int actionsLeft_ = 0;
    int stepActions_ = 0;
    std::function<void(QWidget*)> nextModal_;
};

/// One soak session: a folder of its own (the program folder handed to the window, the test
/// maps made for it, its saved solutions and exported images) and the main window on it, which
/// can be quit and started again.
class SoakSession {
  public:
    /// Prepares `root` (which must not exist yet) and starts the window on a full or half dome.
    SoakSession(std::filesystem::path root, bool fullDome, std::mt19937& random);
    /// Quits the window and removes the folder (unless `keepFolder`).
    ~SoakSession();
    SoakSession(const SoakSession&) = delete;
    SoakSession& operator=(const SoakSession&) = delete;

    MainWindow& Window() { return *window_; }
    SoakPrompter& Prompter() { return prompter_; }
    ModalWatcher& Modals() { return modals_; }
    const std::filesystem::path& Root() const { return root_; }
    std::filesystem::path ProgramData() const { return root_ / "program"; }
    std::filesystem::path OwnFiles() const { return root_ / "files"; }
    void KeepFolder() { keepFolder_ = true; }

    /// False once the window has run its shutdown (Quit, closing it).
    bool WindowOpen() const;
    /// Makes a new main window on the same folder and runs its start-up (the old one is gone).
    void Restart();
    int Restarts() const { return restarts_; }
    /// True from a dome switch until the next restart.
    bool DomeSwitchedThisRun() const { return domeSwitched_; }
    void NoteDomeSwitch() { domeSwitched_ = true; }

  private:
    void MakeTestMaps() const;
    void Start();

    std::filesystem::path root_;
    bool keepFolder_ = false;
    SoakPrompter prompter_;
    ModalWatcher modals_;
    std::unique_ptr<MainWindow> window_;
    int restarts_ = 0;
    bool domeSwitched_ = false;
};

// --- input as the window system delivers it --------------------------------------------------

/// A mouse event at `at` (widget pixels) delivered to `widget`; a disabled widget ignores it.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = {});
/// A key press and release with `text` delivered to `widget`.
void SendKey(QWidget* widget, Qt::Key key, const QString& text,
             Qt::KeyboardModifiers modifiers = {});
/// A wheel turn over `widget`.
void SendWheel(QWidget* widget, QPoint at, int delta);

}  // namespace hv::soak

#include "window/main/main_window.h"

#include <QCoreApplication>
#include <QFile>
#include <cctype>

#include "settings/settings_file.h"
#include "window/analysis/fidelity_tracker.h"
#include "window/commands/display_commands.h"
#include "window/commands/filter_commands.h"
#include "window/commands/image_file_commands.h"
#include "window/commands/solution_commands.h"
#include "window/info/about_window.h"
#include "window/main/enable_form.h"
#include "window/main/image_buffer_view.h"
#include "window/main/image_transfer.h"
#include "window/main/viewport_widget.h"
#include "window/toolbars/held_simulation.h"
#include "window/toolbars/toolbar_widget.h"
#include "window/viewport_tools/viewport_tools.h"
#include "window/widgets/picture_box.h"

namespace hv {

MainWindow::MainWindow(ProgramFolder folder, Prompter& prompter, MainWindowServices services)
    : folder_(std::move(folder)),
      prompter_(prompter),
      services_(std::move(services)),
      document_(folder_, prompter_) {
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("Halvane"));
    // A fixed single border with a minimise button and no maximise button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint);
    const QImage icon = Artwork("Halvane.png");
    if (!icon.isNull()) {
        setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    }
    BuildControls();
    ConnectMenuCommands();
    ConnectToolbarCommands();
    ConnectDocument();
    // Key preview: the window sees every key before the control that has the focus.
    QCoreApplication::instance()->installEventFilter(this);

    // The image buffer reports the progress of its long operations on the status line.
    document_.Buffer().SetProgressCallback([this](int percent, std::string_view description) {
        ShowStatus(QString(), QString::fromUtf8(description.data(), qsizetype(description.size())),
                   percent);
    });
}

MainWindow::~MainWindow() {
    QCoreApplication::instance()->removeEventFilter(this);
    document_.Buffer().SetProgressCallback({});
}

void MainWindow::BuildControls() {
    auto* client = new QWidget(this);
    setCentralWidget(client);

    const auto makeToolbar = [this, client](ToolbarKind kind, const char* name,
                                            const char* artwork) {
        auto* toolbar = new ToolbarWidget(kind, client);
        toolbar->setObjectName(QString::fromUtf8(name));
        toolbar->SetPicture(Artwork(artwork));
        connect(toolbar, &ToolbarWidget::FoldRequested, this, &MainWindow::ToggleFold);
        return toolbar;
    };
    toolbarFileDisplay_ =
        makeToolbar(ToolbarKind::FileDisplay, "toolbarFileDisplay", "ToolbarFileDisplay.png");
    toolbarFiltersEffects_ = makeToolbar(ToolbarKind::FiltersEffects, "toolbarFiltersEffects",
                                         "ToolbarFiltersEffects.png");
    viewport_ = new ViewportWidget(client);
    viewport_->setObjectName(QStringLiteral("Viewport"));
    toolbarSolution_ = makeToolbar(ToolbarKind::Solution, "toolbarSolution", "ToolbarSolution.png");
    statusbar_ = new PictureBox(client);
    statusbar_->setObjectName(QStringLiteral("Statusbar"));
    statusbar_->SetPicture(statusLine_.Picture());
    // Left without a control name on purpose: form disabling must not reach the surface that
    // crop selection and inspect mode work on.
    bufferView_ = new ImageBufferView(client);
    bufferView_->hide();
    connect(bufferView_, &ImageBufferView::MouseWheelScrolled, this,
            &MainWindow::BufferWheelScrolled);

    menus_ = std::make_unique<MainMenus>(*menuBar());
    viewportTools_ = new ViewportTools(document_, *this, renderer_, *viewport_);
    heldSimulation_ = new HeldSimulation(document_, *this, *toolbarSolution_);
    ShowViewportPicture();
}

void MainWindow::ConnectDocument() {
    // The sample drawing keeps the item up to date only while the samples are shown; edits
    // while they are hidden would otherwise leave an old count in the menu.
    connect(&document_, &LightingDocument::SolutionChanged, this, &MainWindow::ShowSolutionCount);
    connect(&document_, &LightingDocument::Notice, this,
            [this](const QString& text) { ShowStatus(text, QString(), 1); });
}

ToolbarWidget* MainWindow::Toolbar(ToolbarKind kind) const {
    switch (kind) {
        case ToolbarKind::FileDisplay:
            return toolbarFileDisplay_;
        case ToolbarKind::FiltersEffects:
            return toolbarFiltersEffects_;
        case ToolbarKind::Solution:
            break;
    }
    return toolbarSolution_;
}

bool MainWindow::ShowStatus(const QString& strMessage, const QString& strDetail, int bytProgress) {
    if (!strMessage.isEmpty()) {
        lastNotice_ = strMessage;
        // A notice too long for its zone ends in "..."; the whole of it is the line's tooltip.
        const bool cut = statusLine_.FitText(strMessage, StatusLine::kMessageLimit, false)
                             .endsWith(QLatin1String("..."));
        statusbar_->setToolTip(cut ? strMessage : QString());
    }
    if (!strDetail.isEmpty()) {
        progressShown_ = true;
    } else if (!strMessage.isEmpty()) {
        // A notice reports work that has ended: the progress of that work goes with it, so the
        // box never shows a finished step (or "startup 100%") as if it were still running.
        ClearProgressBox();
    }
    statusLine_.ShowStatus(strMessage, strDetail, bytProgress);
    statusbar_->SetPicture(statusLine_.Picture());
    emit StatusShown(strMessage, strDetail, bytProgress);
    RunPendingEvents();
    return true;
}

void MainWindow::ClearProgressBox() {
    if (!progressShown_) {
        return;
    }
    progressShown_ = false;
    // A blank detail repaints the zone, an empty bar leaves only the frame.
    statusLine_.ShowStatus(QString(), QStringLiteral(" "), 0);
    statusbar_->SetPicture(statusLine_.Picture());
    emit StatusShown(QString(), QStringLiteral(" "), 0);
    if (!standingDetail_.isEmpty()) {
        DrawStandingDetail();
    }
}

void MainWindow::SetStandingDetail(const QString& text) {
    if (text == standingDetail_) {
        return;
    }
    standingDetail_ = text;
    // A running step keeps the zone; ClearProgressBox brings the figure back after it.
    if (!progressShown_) {
        DrawStandingDetail();
    }
}

void MainWindow::DrawStandingDetail() {
    const QString text = standingDetail_.isEmpty() ? QStringLiteral(" ") : standingDetail_;
    statusLine_.ShowStatus(QString(), text, 0);
    statusbar_->SetPicture(statusLine_.Picture());
    emit StatusShown(QString(), text, 0);
}

bool MainWindow::EnableForm(const QStringList& exceptions, bool blnEnabled) {
    if (blnEnabled) {
        // Controls come back when the long work is over, notice or not.
        ClearProgressBox();
    }
    return hv::EnableForm(*this, exceptions, blnEnabled);
}

bool MainWindow::RedrawViewport(RedrawMode mode) {
    // Every command that changes the solution or the map ends with a redraw: the one place the
    // fidelity figures (status line, analysis window) learn of it. Hands work out, measures
    // nothing.
    FollowFidelity(document_, *this);
    if (mode.rebuild) {
        // Commands that switch the buffer's progress reports off (crop, the environment switch,
        // the character keys) rely on the full redraw that follows them to switch them on.
        document_.Buffer().SetFireProgressEvent(true);
    }
    if (bufferView_->isVisible()) {
        // The buffer's own view shows the image as it is now.
        bufferView_->SetPicture(ToQImage(document_.Buffer()));
    }
    const RedrawReport report = renderer_.RedrawViewport(
        ViewportScene{document_.Buffer(), document_.SolutionView(), document_.Settings(),
                      document_.GetDisplaySettings(), document_.HideAnalysis()},
        mode);
    if (!report.drawn) {
        return false;
    }
    // The new picture has replaced the intensity analysis panel, if it was up.
    histogramPanelShown_ = false;
    ShowViewportPicture();
    if (report.solutionInfo) {
        ApplySolutionInfo(*report.solutionInfo);
    }
    if (report.refreshAnalysis) {
        document_.RequestAnalysisRefresh();
    }
    RunPendingEvents();
    return true;
}

void MainWindow::ShowViewportPicture() {
    viewport_->SetPicture(renderer_.Picture());
}

void MainWindow::ShowSolutionCount() {
    ApplySolutionInfo(document_.HasSolution()
                          ? SolutionInfo{true, std::to_string(document_.SolutionCount())}
                          : SolutionInfo{});
}

void MainWindow::ApplySolutionInfo(const SolutionInfo& info) {
    if (QAction* item = Action("mnuSolutionInfo")) {
        item->setText(QString::fromStdString(info.caption));
        item->setVisible(info.visible);
    }
}

void MainWindow::RunPendingEvents() {
    QCoreApplication::processEvents();
}

QImage MainWindow::Artwork(const char* fileName) const {
    const std::filesystem::path file = folder_.AssetFolder() / "Artwork" / fileName;
    return QImage(QFile::decodeName(QByteArray::fromStdString(file.native())));
}

}  // namespace hv

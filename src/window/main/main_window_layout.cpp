// The main window's layout: where the controls go and the folding of the toolbars.

#include <QMenuBar>

#include "window/main/image_buffer_view.h"
#include "window/main/main_window.h"
#include "window/main/viewport_widget.h"
#include "window/toolbars/toolbar_widget.h"
#include "window/widgets/picture_box.h"

namespace hv {

void MainWindow::LayoutMainWindow() {
    geometry_ = ComputeMainWindowGeometry(document_.Settings());
    toolbarFileDisplay_->setGeometry(geometry_.toolbarFileDisplay);
    toolbarFiltersEffects_->setGeometry(geometry_.toolbarFiltersEffects);
    viewport_->setGeometry(geometry_.viewport);
    toolbarSolution_->setGeometry(geometry_.toolbarSolution);
    statusbar_->setGeometry(geometry_.statusbar);
    bufferView_->setGeometry(geometry_.viewport);

    // The client area is fixed; the menu bar sits above it and the window manager adds the
    // frame and the caption (see MainWindowGeometry).
    centralWidget()->setFixedSize(geometry_.clientSize);
    const int width = geometry_.clientSize.width();
    int menuHeight = menuBar()->heightForWidth(width);
    if (menuHeight < 0) {
        menuHeight = menuBar()->sizeHint().height();
    }
    setFixedSize(width, menuHeight + geometry_.clientSize.height());
}

void MainWindow::ToggleFold(ToolbarKind kind) {
    std::int16_t* height = nullptr;
    switch (kind) {
        case ToolbarKind::FileDisplay:
            height = &document_.Settings().fdToolbarHeight;
            break;
        case ToolbarKind::FiltersEffects:
            height = &document_.Settings().feToolbarHeight;
            break;
        case ToolbarKind::Solution:
            height = &document_.Settings().scToolbarHeight;
            break;
    }
    // Decided by what the user sees: a toolbar showing in full folds, any other unfolds.
    *height = Toolbar(kind)->height() == kToolbarUnfolded ? kToolbarFolded : kToolbarUnfolded;
    LayoutMainWindow();
}

}  // namespace hv

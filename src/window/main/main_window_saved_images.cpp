// The brightness histogram on demand (saving the wrapper image as the user palette or the
// default image is ImageFileCommands').

#include "window/main/main_window.h"

namespace hv {

void MainWindow::CmdIntensityAnalysis() {
    // On a white panel that stays until the next redraw clears it.
    if (renderer_.RenderChannelHistogram(document_.Buffer(), document_.Settings(), true)) {
        ShowViewportPicture();
        // Its "Click to close" makes the next click on the viewport a close and nothing else.
        histogramPanelShown_ = true;
    }
}

}  // namespace hv

#pragma once

#include <QObject>
#include <string>

namespace hv {

class MainWindow;
class ViewportWidget;

/// The viewport tools: turns the mouse on the viewport into edits of the solution according to
/// the main window's current tool (add and delete, pinch and bulge, locking and unlocking), and
/// sets the viewport's cursor for a tool.
class ViewportTools : public QObject {
    Q_OBJECT
  public:
    ViewportTools(MainWindow& window, ViewportWidget& viewport);

    /// Gives the viewport the cursor of `strTool` ("Nothing", "AddDelete" or "PinchBulge", any
    /// case). Always true.
    bool AssignToolCursor(const std::string& strTool);

  private:
    MainWindow& window_;
    ViewportWidget& viewport_;
};

}  // namespace hv

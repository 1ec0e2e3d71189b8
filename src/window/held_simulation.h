#pragma once

#include <QObject>

namespace hv {

class MainWindow;
class ToolbarWidget;

/// The four simulations of the Solution toolbar (buttons 7-10) that run for as long as their
/// button is held down.
class HeldSimulation : public QObject {
    Q_OBJECT
  public:
    HeldSimulation(MainWindow& window, ToolbarWidget& solutionToolbar);

  private:
    MainWindow& window_;
    ToolbarWidget& toolbar_;
};

}  // namespace hv

#pragma once

#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace hv {

class MainWindow;
class AnalysisWindow;

/// "Lighting fidelity": the fidelity meter's figures for the current solution (radiance_
/// commands.h, FidelityLines), a tool window that stands right under the lightdome analysis
/// window, follows its updates ("Auto-update" and "Update") and closes with it. The analysis
/// window itself keeps its layout.
///
/// The map's side of the meter is computed once per radiance map, the lights' side for every
/// update; both run on a worker thread, so the window stays responsive while the figures are
/// made ("Measuring..."). An update asked for while one runs is made when that one ends.
class FidelityPanel : public QWidget {
    Q_OBJECT
  public:
    FidelityPanel(MainWindow& owner, AnalysisWindow& analysis);
    ~FidelityPanel() override;

    /// Starts measuring the current solution on the wrapper image's radiance.
    void Reload();
    /// The text shown.
    QString Text() const { return text_->text(); }
    /// Whether a measurement is running or waiting.
    bool Busy() const;

  signals:
    /// New figures (or "no solution") are on show.
    void Updated();

  private:
    struct Shared;
    void Start();
    void Poll();

    MainWindow& owner_;
    QLabel* text_ = nullptr;
    QTimer poll_;
    std::shared_ptr<Shared> shared_;
    bool pending_ = false;
};

/// Opens the fidelity panel under `analysis`, or reloads it when it is open already.
void ShowFidelityPanel(MainWindow& window, AnalysisWindow& analysis);

}  // namespace hv

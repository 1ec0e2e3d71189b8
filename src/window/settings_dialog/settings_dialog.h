#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "base/prompter.h"
#include "window/settings_dialog/slider_box.h"

namespace hv {

/// Opens the numeric settings dialog over `owner`, modally, and returns what the user chose:
/// both values limited to their ranges and rounded to their decimals, and the colours as passed
/// in; nullopt when the user cancels or closes the window.
std::optional<NumberDialogAnswer> ShowSettingsDialog(const NumberDialogRequest& request,
                                                     QWidget* owner = nullptr);

/// A text field of the numeric settings dialog: right-aligned, selects all of its text when it
/// receives the focus, and reports Enter or the focus leaving it (Committed). Enter stays in the
/// field: it does not press a button of the dialog.
class SettingTextBox : public QLineEdit {
    Q_OBJECT
  public:
    explicit SettingTextBox(QWidget* parent = nullptr);

  signals:
    void Committed();
    /// Enter was pressed (after Committed).
    void EnterPressed();

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

/// The numeric settings dialog (window `FilterDialog`): one or two numbers, each with a caption,
/// a slider and a text field, in the frame "Numeric settings"; below it the colour frame, which
/// the program never shows; the buttons "Info", "OK" and "Cancel" at the bottom. 258 pixels wide;
/// 160 high for one number, 208 for two.
///
/// Every change (a slider press or drag, Enter in a field or leaving it) rounds the value to its
/// decimals, limits it to its range and redraws (Refresh). Nothing outside the dialog changes:
/// the caller takes the answer and stores what it wants.
class FilterDialog : public QDialog {
    Q_OBJECT
  public:
    /// Shows a help text with a title; by default the information window over the dialog.
    using HelpViewer = std::function<void(const QString& text, const QString& title)>;

    /// Sets the dialog up from `request` (title, captions, values, decimals, colours, help) and
    /// refreshes it; it is not shown yet.
    explicit FilterDialog(const NumberDialogRequest& request, QWidget* owner = nullptr);
    ~FilterDialog() override;

    /// Shows the dialog modally and returns the answer: the values on OK, nullopt on Cancel or
    /// when the window is closed otherwise.
    std::optional<NumberDialogAnswer> InitializeSettingsDialog();

    /// The answer so far: set by OK, empty before it and after Cancel.
    const std::optional<NumberDialogAnswer>& Result() const { return result_; }
    /// The current value of number 0 or 1 (already rounded and limited).
    double Value(int index) const { return values_[index].current; }
    /// Whether number 0 or 1 is shown (its caption is not empty).
    bool IsActive(int index) const { return active_[index]; }

    void SetHelpViewer(HelpViewer viewer) { helpViewer_ = std::move(viewer); }

    QGroupBox* NumericFrame() const { return frmNumeric_; }
    QGroupBox* ColourFrame() const { return frmColour_; }
    QLabel* Caption(int index) const { return captions_[index]; }
    SliderBox* Slider(int index) const { return sliders_[index]; }
    SettingTextBox* TextBox(int index) const { return textBoxes_[index]; }
    QPushButton* InfoButton() const { return cmdInfo_; }
    QPushButton* OkButton() const { return cmdOK_; }
    QPushButton* CancelButton() const { return cmdCancel_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Range {
        double current = 1.0;
        double minimum = 0.0;
        double maximum = 2.0;
    };

    void BuildNumericFrame();
    void BuildColourFrame();
    void BuildButtons();
    void LayOut();
    void Refresh();
    void ApplyText(int index);
    void ApplySlider(int index, int x);
    void ShowHelp(const std::string& text, const char* title);

    NumberDialogRequest request_;
    std::array<Range, 2> values_;
    std::array<int, 2> decimals_{0, 0};
    std::array<bool, 2> active_{false, false};
    std::array<bool, 2> colourActive_{false, false};
    std::optional<NumberDialogAnswer> result_;
    HelpViewer helpViewer_;

    QGroupBox* frmNumeric_ = nullptr;
    QGroupBox* frmColour_ = nullptr;
    std::array<QLabel*, 2> captions_{};
    std::array<SliderBox*, 2> sliders_{};
    std::array<SettingTextBox*, 2> textBoxes_{};
    QPushButton* cmdInfo_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
};

}  // namespace hv

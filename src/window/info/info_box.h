#pragma once

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>

namespace hv {

/// The information window: a fixed tool window (337 x 246 client area) with a read-only,
/// scrolling text in the status line's colours and a full-width "Close infobox" button.
class InfoBox : public QDialog {
    Q_OBJECT
  public:
    /// Object name of the colour picker window, which an information window opened from it
    /// closes as well when it goes.
    static constexpr const char* kColourPickerName = "ColourPicker";

    explicit InfoBox(QWidget* owner = nullptr);

    /// Sets the caption and the text, shows the window modally and returns when the user has
    /// closed it; then closes the colour picker window if one is open. Always true.
    bool InitializeInfoBox(const QString& strTitle, const QString& strInfo);

    QPlainTextEdit* TextBox() const { return txtInfo_; }
    QPushButton* CloseButton() const { return cmdClose_; }

  private:
    QPlainTextEdit* txtInfo_;
    QPushButton* cmdClose_;
};

/// Opens the information window over `owner` with the title `strTitle` and the text `strInfo`,
/// and returns when the user has closed it. Always true.
bool ShowInfoBox(const QString& strInfo, const QString& strTitle, QWidget* owner = nullptr);

}  // namespace hv

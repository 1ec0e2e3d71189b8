#pragma once

#include <QImage>
#include <QWidget>
#include <optional>

namespace hv {

/// The page a press at x on the preferences' page strip chooses: 0-77 the first page, 78-143
/// the second, 144-200 the third, 201-270 the fourth; nothing right of 270 (or left of 0).
std::optional<int> PreferencesPageAt(int x);

/// The page strip of the preferences dialog (`PicSettingsToolbar`): a row of four page icons,
/// 271 pixels wide, whose x ranges are those of PreferencesPageAt. The icon of the page shown
/// is drawn pressed. Any mouse button pressed on an icon asks for its page.
class PreferencesPageStrip : public QWidget {
    Q_OBJECT
  public:
    explicit PreferencesPageStrip(QWidget* parent = nullptr);

    /// Draws `page`'s icon pressed and the others raised.
    void SetCurrentPage(int page);
    const QImage& Picture() const { return picture_; }

  signals:
    void PageChosen(int page);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void Draw();

    QImage picture_;
    int currentPage_ = 0;
};

}  // namespace hv

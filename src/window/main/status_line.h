#pragma once

#include <QFont>
#include <QImage>
#include <QRgb>
#include <QString>

namespace hv {

/// The status line's colours: the panel behind the texts and the ink of texts, bar and frame.
inline constexpr QRgb kStatusPanelColour = 0xFFBEC8E6;  // RGB(190, 200, 230)
inline constexpr QRgb kStatusInkColour = 0xFF8282B4;    // RGB(130, 130, 180)

/// The picture of the status line at the bottom of the main window, 600 x 18 pixels (the
/// drawing area inside the control's border). It holds no state besides its pixels: each zone
/// keeps whatever was last drawn into it until it is drawn again, so a notice leaves the
/// progress of the last step standing beside it.
///
/// Zones: the message from x 0 to 385, the detail from 385 to 600 (its text right-aligned at
/// x 490) with the progress box from (498, 4) to (598, 16). Fills reach y 20 and are cut at the
/// picture's edge. Texts are cut to fit, measured in the line's own font. The widget that shows
/// the line blits Picture().
class StatusLine {
  public:
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 18;
    /// A message must measure less than this, a detail at most kDetailLimit.
    static constexpr int kMessageLimit = 370;
    static constexpr int kDetailLimit = 94;

    /// `font`: the line's font; the default is a small sans-serif face without antialiasing.
    explicit StatusLine(const QFont& font = DefaultFont());

    static QFont DefaultFont();

    /// Clears the whole line to `colour`: the panel colour set at start-up.
    void SetBackgroundColour(QRgb colour);

    /// Writes to the line. `message`: text of the message zone (empty: the zone stays as it is).
    /// `detail`: text of the detail zone (empty: the zone and the bar under it stay as they are).
    /// `progress`: 0-100 (outside that range it is kept within it), 0 draws no bar; above 20 the
    /// percentage is written over the bar. The progress frame is always drawn. Always true.
    bool ShowStatus(const QString& message, const QString& detail, int progress);

    const QImage& Picture() const { return picture_; }
    const QFont& Font() const { return font_; }

    /// The text as the line writes it: two spaces appended, then characters removed from the end
    /// one at a time (at least one) until it measures under `limit` (or at most `limit` with
    /// `limitIncluded`); "..." appended when the result does not end in a space, so a text that
    /// fits keeps one trailing space and a cut one ends in "...".
    QString FitText(const QString& text, int limit, bool limitIncluded) const;
    /// The width of `text` in the line's font, in pixels.
    int TextWidth(const QString& text) const;

  private:
    QFont font_;
    QImage picture_;
};

}  // namespace hv

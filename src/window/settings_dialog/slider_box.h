#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <optional>

#include "colour/colour_types.h"
#include "window/widgets/picture_box.h"

namespace hv {

/// The slider's background and the bar's fill: RGB(190, 200, 230) and RGB(130, 130, 180).
inline constexpr PackedColour kSliderBackground = 190 + 256 * 200 + 65536 * 230;
inline constexpr PackedColour kSliderBar = 130 + 256 * 130 + 65536 * 180;

/// What one slider shows: a value in its range and the text written beside or on the bar.
struct SliderState {
    double value = 0.0;
    double minimum = 0.0;
    double maximum = 1.0;
    QString text;
};

/// The slider's picture (165 x 15 pixels): the background, and for a value a bar from the left
/// edge to the value's x with a black outline (only its right edge falls inside the picture),
/// and the text in the slider font right of the bar (lower half of the range, bar colour) or
/// inside its right end (upper half, background colour). Without a value only the background.
QImage DrawSliderPicture(const std::optional<SliderState>& state);

/// A slider of the numeric settings dialog: a 169 x 19 picture box (2-px sunken border round a
/// 165 x 15 drawing area) that shows a picture drawn by DrawSliderPicture and reports the left
/// mouse button pressed or dragged on it. The owner turns the position into a value and redraws.
class SliderBox : public PictureBox {
    Q_OBJECT
  public:
    explicit SliderBox(QWidget* parent = nullptr);

    /// Draws the slider for `state` (nothing but the background for none).
    void Show(const std::optional<SliderState>& state);

  signals:
    /// The left button was pressed, or moved while held, at drawing-area x (limited 0 ... 165).
    void Dragged(int x);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    void Report(const QPointF& position);
};

}  // namespace hv

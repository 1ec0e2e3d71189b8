#include "window/settings_dialog/slider_box.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <algorithm>

#include "display/render_primitives.h"
#include "settings/number_setting.h"

namespace hv {
namespace {

constexpr int kAreaHeight = 15;
constexpr int kTextTop = 1;

/// The outline of the rectangle between the corners in `lineColour`, filled with `fillColour`.
void DrawRectangle(QImage& picture, QPoint a, QPoint b, PackedColour lineColour,
                   PackedColour fillColour) {
    const int left = std::min(a.x(), b.x());
    const int bottom = std::max(a.y(), b.y());
    FillBlock(picture, left, bottom, std::abs(b.x() - a.x()), std::abs(b.y() - a.y()) + 1,
              fillColour, 0);
    DrawBox(picture, a, b, lineColour, LineStyle::Solid, false);
}

}  // namespace

QImage DrawSliderPicture(const std::optional<SliderState>& state) {
    QImage picture(kSliderSpan, kAreaHeight, QImage::Format_RGB32);
    picture.fill(ToQRgb(kSliderBackground));
    if (!state) {
        return picture;
    }
    const int barEnd = SliderBarEnd(state->value, state->minimum, state->maximum);
    // The bar starts outside the picture so that only its right edge shows as a line.
    DrawRectangle(picture, QPoint(-1, -1), QPoint(barEnd, kAreaHeight + 1), 0, kSliderBar);
    const int textWidth = QFontMetrics(DisplayFont()).horizontalAdvance(state->text);
    const SliderTextPlacement place =
        PlaceSliderText(state->value, state->minimum, state->maximum, barEnd, textWidth);
    DrawText(picture, place.x, kTextTop, state->text,
             place.insideBar ? kSliderBackground : kSliderBar);
    return picture;
}

SliderBox::SliderBox(QWidget* parent) : PictureBox(parent) {
    SetBackgroundColour(QColor::fromRgb(ToQRgb(kSliderBackground)));
    setFixedSize(kSliderSpan + 4, kAreaHeight + 4);
}

void SliderBox::Show(const std::optional<SliderState>& state) {
    SetPicture(DrawSliderPicture(state));
}

void SliderBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        Report(event->position());
    }
}

void SliderBox::mouseMoveEvent(QMouseEvent* event) {
    // Only a drag with the left button moves the slider; the other buttons do nothing.
    if (event->buttons() & Qt::LeftButton) {
        Report(event->position());
    }
}

void SliderBox::Report(const QPointF& position) {
    const int x = ToDrawingArea(position.toPoint()).x();
    emit Dragged(std::clamp(x, 0, kSliderSpan));
}

}  // namespace hv

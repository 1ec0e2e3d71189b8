/*
 * Paints the sphere preview picture, shrunk to fit between a caption strip above and a wrapped key
 * below, or centres the placeholder text when no picture is set. The captions are placed from the
 * picture's own layout of four equal columns. sizeHint reserves room for the picture at the window
 * preview size.
 */
#include "window/analysis/sphere_preview_view.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "window/analysis/fidelity_tracker.h"

namespace hv {
namespace {

constexpr int kCaptionHeight = 14;
constexpr int kKeyHeight = 26;
// The picture's layout (SpherePreview::Render): margins of 8 around spheres of size s.
constexpr int kPictureMargin = 8;
constexpr int kKeyFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

QString KeyText() {
    return QStringLiteral(
        "Each: the map left, the lights right. Below: blue where the lights give too little "
        "light, red too much (full at 10 %)");
}

QFont SmallFont(const QFont& font) {
    QFont small = font;
    small.setPixelSize(10);
    return small;
}

/// The key's height at `width`: two lines at the window's width, more where a scroll bar or a
/// narrower window wraps it further.
int KeyHeight(const QFont& font, int width) {
    const QFontMetrics metrics(SmallFont(font));
    const int wrapped =
        metrics.boundingRect(QRect(0, 0, std::max(width, 1), 10000), kKeyFlags, KeyText()).height();
    // Never less than 26 pixels; a key that wraps to more lines gets its wrapped height plus 2.
    return std::max(kKeyHeight, wrapped + 2);
}

}  // namespace

SpherePreviewView::SpherePreviewView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("picSpherePreview"));
    setToolTip(QStringLiteral(
        "A matte and a glossy sphere lit by the map and by the lights; under them where the "
        "lights give too little light (blue) or too much (red), full colour at 10 %"));
}

void SpherePreviewView::SetPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void SpherePreviewView::SetPlaceholder(const QString& text) {
    placeholder_ = text;
    update();
}

QSize SpherePreviewView::sizeHint() const {
    const int s = kWindowPreviewSize;
    // With s = 128 this is 4 × 128 + 40 = 552 wide and 2 × 128 + 24 + 14 + 26 = 320 high: the
    // picture plus the caption and key strips.
    return {4 * s + 5 * kPictureMargin, 2 * s + 3 * kPictureMargin + kCaptionHeight + kKeyHeight};
}

void SpherePreviewView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (picture_.isNull()) {
        painter.setPen(palette().windowText().color());
        painter.drawText(rect(), Qt::AlignCenter, placeholder_);
        return;
    }
    const int keyHeight = KeyHeight(font(), width());
    const QRect room = rect().adjusted(0, kCaptionHeight, 0, -keyHeight);
    // Capped at 1, so the picture is only ever shrunk. A 276-pixel-wide room with a 552-pixel
    // picture gives 0.5, if the height permits.
    const double scale = std::min(
        {1.0, double(room.width()) / picture_.width(), double(room.height()) / picture_.height()});
    const QSize shown(int(picture_.width() * scale), int(picture_.height() * scale));
    const QRect target(room.left() + (room.width() - shown.width()) / 2, room.top(), shown.width(),
                       shown.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scale < 1.0);
    painter.drawImage(target, picture_);

    // Captions over the four columns and the key under the differences.
    painter.setFont(SmallFont(font()));
    painter.setPen(palette().windowText().color());
    // The pictures' columns: matte map, matte lights, glossy map, glossy lights.
    const double column = (picture_.width() - kPictureMargin) / 4.0 * scale;
    const double left = target.left() + kPictureMargin * scale / 2.0;
    painter.drawText(QRectF(left, 0, 2 * column, kCaptionHeight),
                     Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("Matte"));
    painter.drawText(QRectF(left + 2 * column, 0, 2 * column, kCaptionHeight),
                     Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("Glossy"));
    // The key sits just under the drawn picture, not at the widget's bottom, and spans the full
    // width.
    painter.drawText(QRect(0, target.bottom() + 1, width(), keyHeight), kKeyFlags, KeyText());
}

}  // namespace hv

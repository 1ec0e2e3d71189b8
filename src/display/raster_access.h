#pragma once

#include <QImage>

namespace hv::detail {

/// Direct access to the pixels of a Format_RGB32 picture for the drawing primitives. Opening it
/// converts a picture of another format and detaches shared data once, so the pixel writes that
/// follow are plain stores. Valid while the picture is not resized, reassigned or painted on.
class RasterAccess {
  public:
    explicit RasterAccess(QImage& picture) {
        if (picture.isNull()) {
            return;
        }
        if (picture.format() != QImage::Format_RGB32) {
            picture.convertTo(QImage::Format_RGB32);
        }
        bits_ = picture.bits();
        stride_ = picture.bytesPerLine();
        width_ = picture.width();
        height_ = picture.height();
    }

    int width() const { return width_; }
    int height() const { return height_; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    /// Row y's pixels; y must lie within the picture.
    QRgb* Row(int y) const { return reinterpret_cast<QRgb*>(bits_ + y * stride_); }

    void Put(int x, int y, QRgb value) const {
        if (Contains(x, y)) {
            Row(y)[x] = value;
        }
    }
    void Invert(int x, int y) const {
        if (Contains(x, y)) {
            Row(y)[x] ^= 0x00FFFFFFu;
        }
    }

  private:
    uchar* bits_ = nullptr;
    qsizetype stride_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace hv::detail

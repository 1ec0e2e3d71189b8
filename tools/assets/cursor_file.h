#pragma once

#include <QImage>
#include <QPoint>
#include <QString>

namespace hv::assets {

/// Writes `image` (32 x 32, ARGB) as a Windows cursor file with the given hotspot: an icon
/// directory of type 2 holding one 32-bit DIB with its AND mask. Returns false when the file
/// cannot be written.
bool WriteCursorFile(const QString& path, const QImage& image, QPoint hotspot);

}  // namespace hv::assets

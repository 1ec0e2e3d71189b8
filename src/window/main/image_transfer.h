#pragma once

#include <QImage>
#include <optional>

#include "imaging/image_buffer.h"

namespace hv {

/// The wrapper image as a QImage (RGBA, a copy), for the clipboard. Null for an empty buffer.
QImage ToQImage(const ImageBuffer& image);

/// A clipboard picture made ready to become the wrapper image: converted to the buffer's RGBA
/// and stretched to the dome, 600 x 300 (full dome) or 600 x 150 (half dome), with the
/// Catmull-Rom filter. Nothing when the picture is null or cannot be fitted (larger than the
/// image limits). `progress` receives the resize's progress reports.
std::optional<ImageBuffer> FitPictureToDome(const QImage& picture, bool completeSphere,
                                            const ImageProgressCallback& progress = {});

}  // namespace hv

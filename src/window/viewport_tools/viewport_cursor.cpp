#include "window/viewport_tools/viewport_cursor.h"

#include <QByteArray>
#include <QImage>
#include <QPixmap>

#include "files/cursor_file.h"

namespace hv {

std::optional<QCursor> LoadCursorFile(const std::filesystem::path& file) {
    const CursorFileBytes read = ReadCursorFileBytes(file);
    if (!read.ok()) {
        return std::nullopt;
    }
    const CursorDirectory directory = ParseCursorDirectory(read.bytes);
    if (!directory.ok()) {
        return std::nullopt;
    }
    // Qt's icon reader decodes the first image of a cursor file but does not report its hotspot;
    // the directory gives that.
    QImage picture;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(read.bytes.data()),
                                static_cast<qsizetype>(read.bytes.size()));
    if (!picture.loadFromData(bytes, "ICO") || picture.isNull()) {
        return std::nullopt;
    }
    const CursorImageEntry& entry = directory.entries.front();
    if (entry.hotspotX >= picture.width() || entry.hotspotY >= picture.height()) {
        return std::nullopt;
    }
    return QCursor(QPixmap::fromImage(picture), entry.hotspotX, entry.hotspotY);
}

}  // namespace hv

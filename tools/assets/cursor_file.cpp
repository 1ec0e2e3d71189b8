/*
 * Builds a Windows cursor file in memory and writes it in one go. The file holds a 32-bit DIB (a
 * BITMAPINFOHEADER, bottom-up BGRA colour rows, then a 1-bit AND mask), placed after a 6-byte
 * directory header and a single 16-byte entry that carries the hotspot. Put16 and Put32 write
 * every field little-endian, whatever the host byte order. The output file is opened only after
 * all bytes are assembled.
 */
#include "cursor_file.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>

namespace hv::assets {
namespace {

// Writes the low byte first. For example, 0x1234 becomes 0x34, 0x12.
void Put16(QByteArray& bytes, quint16 value) {
    bytes.append(static_cast<char>(value & 0xFF));
    bytes.append(static_cast<char>(value >> 8));
}

void Put32(QByteArray& bytes, quint32 value) {
    Put16(bytes, static_cast<quint16>(value & 0xFFFF));
    Put16(bytes, static_cast<quint16>(value >> 16));
}

}  // namespace

bool WriteCursorFile(const QString& path, const QImage& source, QPoint hotspot) {
    // Converting to ARGB32 makes pixel() report a real alpha whatever the source format is.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int width = image.width();
    const int height = image.height();
    // A mask row uses 1 bit per pixel, padded to a multiple of 4 bytes. Width 32 gives 4 bytes,
    // and width 33 gives 8.
    const int maskStride = ((width + 31) / 32) * 4;

    QByteArray dib;
    // BITMAPINFOHEADER: the height counts the colour rows and the mask rows.
    Put32(dib, 40);
    Put32(dib, static_cast<quint32>(width));
    Put32(dib, static_cast<quint32>(height * 2));
    Put16(dib, 1);   // planes
    Put16(dib, 32);  // bits per pixel
    Put32(dib, 0);   // no compression
    // Colour bytes plus mask bytes. For 32 x 32 that is 4096 + 128 = 4224.
    Put32(dib, static_cast<quint32>(width * height * 4 + maskStride * height));
    // Horizontal and vertical resolution, colours used and important colours all stay zero.
    Put32(dib, 0);
    Put32(dib, 0);
    Put32(dib, 0);
    Put32(dib, 0);
    // Rows are written from the last to the first because the DIB stores them bottom-up.
    for (int y = height - 1; y >= 0; --y) {  // bottom-up rows, BGRA
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = image.pixel(x, y);
            dib.append(static_cast<char>(qBlue(pixel)));
            dib.append(static_cast<char>(qGreen(pixel)));
            dib.append(static_cast<char>(qRed(pixel)));
            dib.append(static_cast<char>(qAlpha(pixel)));
        }
    }
    for (int y = height - 1; y >= 0; --y) {  // AND mask: 1 where transparent
        QByteArray row(maskStride, '\0');
        for (int x = 0; x < width; ++x) {
            // Alpha under 128 sets the mask bit, while the full alpha value is still kept in the
            // colour rows.
            if (qAlpha(image.pixel(x, y)) < 128) {
                // The most significant bit is the leftmost pixel. For example, x 9 sets bit 0x40
                // of byte 1.
                row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
            }
        }
        dib.append(row);
    }

    QByteArray file;
    Put16(file, 0);  // reserved
    Put16(file, 2);  // type: cursor
    Put16(file, 1);  // one image
    // The entry's width and height fields are single bytes, so 256 or more is written as 0.
    file.append(static_cast<char>(width >= 256 ? 0 : width));
    file.append(static_cast<char>(height >= 256 ? 0 : height));
    file.append('\0');  // no palette
    file.append('\0');
    // In a type-2 entry, the two 16-bit fields that hold planes and bit count in an icon entry
    // hold the hotspot x and y instead.
    Put16(file, static_cast<quint16>(hotspot.x()));
    Put16(file, static_cast<quint16>(hotspot.y()));
    Put32(file, static_cast<quint32>(dib.size()));
    // The DIB starts after the 6-byte header and the one 16-byte entry, at offset 22.
    Put32(file, 6 + 16);
    file.append(dib);

    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    // Reports success only when every byte was written.
    return out.write(file) == file.size();
}

}  // namespace hv::assets

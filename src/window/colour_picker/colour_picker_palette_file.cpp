#include "window/colour_picker/colour_picker_palette_file.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <cstdlib>
#include <system_error>

#include "display/render_primitives.h"

namespace hv {
namespace {

// The numbers the program has always used for these failures.
constexpr long kFileNotFound = 53;
constexpr long kInvalidPicture = 481;
// Far beyond any palette; a header claiming more is a damaged or hostile file, not a picture to
// allocate.
constexpr int kLargestSide = 8192;

PaletteFileResult Failure(long number, std::string description) {
    return {std::nullopt, number, std::move(description)};
}

}  // namespace

PaletteFileResult ReadPaletteFile(const std::filesystem::path& file, PackedColour background) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return Failure(kFileNotFound, "File not found: " + file.string());
    }
    QImageReader reader(QFile::decodeName(QByteArray::fromStdString(file.native())));
    // A bitmap stored top to bottom reports a negative height, which Qt calls an invalid size:
    // the check takes the sides' magnitudes, so such a file cannot pass it.
    const QSize size = reader.size();
    if (std::abs(static_cast<long long>(size.width())) > kLargestSide ||
        std::abs(static_cast<long long>(size.height())) > kLargestSide) {
        return Failure(kInvalidPicture, "Invalid picture (too large): " + file.string());
    }
    QImage picture;
    if (!reader.read(&picture) || picture.isNull()) {
        return Failure(kInvalidPicture, "Invalid picture: " + file.string() + " (" +
                                            reader.errorString().toStdString() + ")");
    }
    picture.convertTo(QImage::Format_RGB32);
    PaletteField field(background);
    const int width = std::min(picture.width(), PaletteField::kWidth);
    const int height = std::min(picture.height(), PaletteField::kHeight);
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            field.SetPixel({x, y}, FromQRgb(line[x]));
        }
    }
    return {std::move(field), 0, {}};
}

}  // namespace hv

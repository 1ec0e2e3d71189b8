/*
 * Finds each image character of the document, loads the file its name points to in the folder, and
 * stores it as a document resource. It then resizes and centres each picture in place and collects
 * the names that fail to load. Positions, blocks and formats are gathered in a first pass and
 * changed in a second, so that rewriting formats does not disturb the iteration over fragments.
 */
#include "manual_images.h"

#include <QDir>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextImageFormat>
#include <QUrl>
#include <algorithm>
#include <vector>

namespace hv::manual {

QStringList EmbedImages(QTextDocument& document, const QString& folder, double bodyWidth) {
    struct Picture {
        int position;
        QTextBlock block;
        QTextImageFormat format;
    };
    std::vector<Picture> pictures;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && fragment.charFormat().isImageFormat()) {
                pictures.push_back(
                    {fragment.position(), block, fragment.charFormat().toImageFormat()});
            }
        }
    }

    QStringList missing;
    const QDir dir(folder);
    for (Picture& picture : pictures) {
        const QString name = picture.format.name();
        // An empty folder reads nothing, so every picture is then reported missing.
        const QImage image(folder.isEmpty() ? QString() : dir.filePath(name));
        if (image.isNull()) {
            missing.append(name);
            continue;
        }
        document.addResource(QTextDocument::ImageResource, QUrl(name), image);
        // Example: an 800 by 500 pixel shot is 496 points at 0.62; on a 479-point body it becomes
        // 479 wide and 479 × 500 / 800 ≈ 299 high, keeping its proportions.
        const double width = std::min(image.width() * kPointsPerPixel, bodyWidth);
        picture.format.setWidth(width);
        picture.format.setHeight(width * image.height() / image.width());
        QTextCursor cursor(&document);
        cursor.setPosition(picture.position);
        // An image is one character, so this selects exactly the picture.
        cursor.setPosition(picture.position + 1, QTextCursor::KeepAnchor);
        cursor.setCharFormat(picture.format);

        // The picture's paragraph: centred, single line height, a little room around it.
        QTextBlockFormat blockFormat = picture.block.blockFormat();
        blockFormat.setAlignment(Qt::AlignHCenter);
        blockFormat.setLineHeight(100, QTextBlockFormat::SingleHeight);
        blockFormat.setTopMargin(6.0);
        blockFormat.setBottomMargin(9.0);
        QTextCursor(picture.block).setBlockFormat(blockFormat);
    }
    return missing;
}

}  // namespace hv::manual

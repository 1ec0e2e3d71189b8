#pragma once

#include <QString>
#include <QStringList>
#include <QTextDocument>

namespace hv::manual {

/// Screen pixels to points: a 600-pixel toolbar is 372 points wide on the page, so every
/// screenshot has the same scale and the window's text prints at about 7.5 points.
inline constexpr double kPointsPerPixel = 0.62;

/// Puts the pictures the manual's Markdown refers to (`![caption](name.png)`) into `document`:
/// each name is read as a file of `folder`, kept at full resolution as a document resource and
/// set at kPointsPerPixel (narrowed to `bodyWidth` when wider), centred in its paragraph.
/// Returns the names that could not be read; empty when every picture was found.
QStringList EmbedImages(QTextDocument& document, const QString& folder, double bodyWidth);

}  // namespace hv::manual

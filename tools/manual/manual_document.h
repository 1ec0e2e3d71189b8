#pragma once

#include <QList>
#include <QPaintDevice>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTextDocument>

namespace hv::manual {

/// A numbered heading of the manual: its block, its level (1 chapter, 2 section) and its text
/// with the number in front ("3.2  Toolbars").
struct Heading {
    int blockNumber = 0;
    int level = 0;
    QString number;
    QString title;
};

/// Everything a page needs: the body text size in points (A4 minus the page margins).
struct PageGeometry {
    QSizeF page;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    QSizeF Body() const { return {page.width() - left - right, page.height() - top - bottom}; }
};

/// The manual's text in the house style: reads `markdown`, numbers the chapters (level 1) and
/// sections (level 2), starts every chapter on a new page, sets the fonts, tables and code blocks,
/// puts in the pictures from `imageFolder` (see EmbedImages; the names of pictures that cannot be
/// read are added to `missingImages`) and paginates the document to the body size of `geometry`.
/// Returns the numbered headings. `device` is the paint device the pages go to; its resolution
/// sets the layout's units.
QList<Heading> TypesetManual(QTextDocument& document, const QString& markdown,
                             const PageGeometry& geometry, QPaintDevice* device,
                             const QString& imageFolder, QStringList& missingImages);

/// The page (0 = the first page of `document`) on which the first line of block `blockNumber`
/// stands.
int PageOfBlock(const QTextDocument& document, int blockNumber);

/// Builds the table of contents of `headings` in `contents`, paginated like the manual. Page
/// numbers are left blank until FillContentsPageNumbers.
void TypesetContents(QTextDocument& contents, const QList<Heading>& headings,
                     const PageGeometry& geometry, QPaintDevice* device);

/// Writes the page numbers into the contents: heading i stands on printed page `pages[i]`.
void FillContentsPageNumbers(QTextDocument& contents, const QList<int>& pages);

/// The house fonts, set on a document before anything is typeset.
void SetDocumentFonts(QTextDocument& document);

}  // namespace hv::manual

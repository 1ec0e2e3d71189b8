#pragma once

#include <QList>
#include <QPdfWriter>
#include <QString>
#include <QTextDocument>

#include "manual_document.h"

namespace hv::manual {

/// What goes into the PDF: a title page, then the pages of `contents`, then the pages of
/// `manual`, each with a running head (the chapter) and a foot with the page number. Pages are
/// numbered from the title page on, which shows no number.
struct ManualPages {
    QString version;
    PageGeometry geometry;
    const QTextDocument* contents = nullptr;
    const QTextDocument* manual = nullptr;
    QList<Heading> headings;
    /// The page of `manual` (0 = its first) on which each heading stands.
    QList<int> headingPages;
};

/// The printed page number of page `manualPage` of the manual document.
int PrintedPageNumber(const ManualPages& pages, int manualPage);

/// Sets up `writer` for the manual: A4, no printer margins (the pages draw their own), 72 dots
/// per inch so that one device unit is one point, and the document title.
void ConfigureWriter(QPdfWriter& writer, const QString& version);

/// The page geometry of a writer set up by ConfigureWriter.
PageGeometry ManualGeometry(const QPdfWriter& writer);

/// Draws every page into `writer`; false when the file cannot be written.
bool WriteManualPdf(QPdfWriter& writer, const ManualPages& pages);

}  // namespace hv::manual

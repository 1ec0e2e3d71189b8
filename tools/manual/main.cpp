// Typesets the user manual "HVHelp.pdf" from its Markdown chapters. Run by the build:
//
//     hv-make-manual --version VERSION [--images FOLDER] OUTPUT.pdf CHAPTER.md...
//
// The chapters are read as UTF-8 and joined in the order given; every level-1 heading starts a
// chapter on a new page. Pictures (`![caption](name.png)`) are read from FOLDER, where the build
// puts the screenshots of the real windows; a picture that cannot be read fails the run. The PDF
// gets a title page, a table of contents with page numbers, a running head and numbered page feet.

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QStringList>
#include <QTextDocument>
#include <cstdio>

#include "manual_document.h"
#include "manual_pages.h"

namespace {

bool ReadChapter(const QString& path, QString& text) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "hv-make-manual: cannot read %s\n", qPrintable(path));
        return false;
    }
    text = QString::fromUtf8(file.readAll());
    return true;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: hv-make-manual --version VERSION [--images FOLDER] OUTPUT.pdf "
                 "CHAPTER.md...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    QStringList arguments = application.arguments();
    arguments.removeFirst();
    if (arguments.size() < 4 || arguments[0] != QStringLiteral("--version")) {
        return Usage();
    }
    const QString version = arguments[1];
    arguments = arguments.mid(2);
    QString imageFolder;
    if (arguments.size() >= 2 && arguments[0] == QStringLiteral("--images")) {
        imageFolder = arguments[1];
        arguments = arguments.mid(2);
    }
    if (arguments.size() < 2) {
        return Usage();
    }
    const QString output = arguments[0];
    const QStringList chapters = arguments.mid(1);

    // The text refers to chapters by number ("see chapter 14"), and authors take the number
    // from the file name: a file whose number is not its place in the manual is refused.
    for (qsizetype i = 0; i < chapters.size(); ++i) {
        const QString name = QFileInfo(chapters[i]).fileName();
        const QString prefix = name.section(QLatin1Char('-'), 0, 0);
        bool numbered = false;
        const int number = prefix.toInt(&numbered);
        if (numbered && number != i + 1) {
            std::fprintf(
                stderr, "hv-make-manual: %s is chapter %lld of the manual; name it %02lld-...\n",
                qPrintable(name), static_cast<long long>(i + 1), static_cast<long long>(i + 1));
            return 1;
        }
    }

    QString markdown;
    for (const QString& chapter : chapters) {
        QString text;
        if (!ReadChapter(chapter, text)) {
            return 1;
        }
        markdown += text;
        markdown += QStringLiteral("\n\n");
    }

    // The file is written only once everything is typeset, so a failed run leaves no stale PDF.
    const QString temporary = output + QStringLiteral(".part");
    bool written = false;
    {
        QPdfWriter writer(temporary);
        hv::manual::ConfigureWriter(writer, version);
        const hv::manual::PageGeometry geometry = hv::manual::ManualGeometry(writer);

        QTextDocument manual;
        hv::manual::ManualPages pages;
        pages.version = version;
        pages.geometry = geometry;
        QStringList missingImages;
        pages.headings = hv::manual::TypesetManual(manual, markdown, geometry, &writer, imageFolder,
                                                   missingImages);
        if (!missingImages.isEmpty()) {
            std::fprintf(stderr, "hv-make-manual: cannot read the pictures %s in \"%s\"\n",
                         qPrintable(missingImages.join(QStringLiteral(", "))),
                         qPrintable(imageFolder));
            return 1;
        }
        for (const hv::manual::Heading& heading : pages.headings) {
            pages.headingPages.append(hv::manual::PageOfBlock(manual, heading.blockNumber));
        }

        QTextDocument contents;
        hv::manual::TypesetContents(contents, pages.headings, geometry, &writer);
        pages.contents = &contents;
        pages.manual = &manual;
        const int contentsPages = contents.pageCount();
        QList<int> printed;
        for (const int page : pages.headingPages) {
            printed.append(hv::manual::PrintedPageNumber(pages, page));
        }
        hv::manual::FillContentsPageNumbers(contents, printed);
        if (contents.pageCount() != contentsPages) {
            std::fprintf(stderr, "hv-make-manual: the page numbers changed the contents' length\n");
            return 1;
        }
        written = hv::manual::WriteManualPdf(writer, pages);
        std::printf("HVHelp: %d pages\n", 1 + contents.pageCount() + manual.pageCount());
    }
    if (!written) {
        std::fprintf(stderr, "hv-make-manual: cannot write %s\n", qPrintable(temporary));
        QFile::remove(temporary);
        return 1;
    }
    QFile::remove(output);
    if (!QFile::rename(temporary, output)) {
        std::fprintf(stderr, "hv-make-manual: cannot write %s\n", qPrintable(output));
        return 1;
    }
    return 0;
}

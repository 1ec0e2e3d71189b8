#include "manual_document.h"

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <algorithm>
#include <cmath>
#include <vector>

#include "manual_images.h"

namespace hv::manual {
namespace {

const QString kSans = QStringLiteral("DejaVu Sans");
const QString kMono = QStringLiteral("DejaVu Sans Mono");
constexpr double kBodySize = 10.0;
constexpr double kTableSize = 8.8;
constexpr double kCodeSize = 8.6;
constexpr double kInlineCodeSize = 9.0;
constexpr double kTableCodeSize = 8.0;
// Table entries up to this width (points) are kept on one line when columns are shared out.
constexpr double kNoWrapWidth = 115.0;
// The narrowest table, in percent of the text width.
constexpr double kNarrowestTable = 55.0;
// A section heading needs this much room (points) below its first line on the page, or it moves
// to the next page together with what follows it.
constexpr double kHeadingKeepRoom = 90.0;

// Marks the list items that HangListMarkers has turned into paragraphs.
constexpr int kHungListItem = QTextFormat::UserProperty;

const QColor kHeadingColour(52, 60, 112);
const QColor kTableRule(150, 155, 185);
const QColor kHeaderFill(222, 226, 242);
const QColor kCodeFill(240, 241, 247);

struct HeadingStyle {
    double size;
    double topMargin;
    double bottomMargin;
};

HeadingStyle StyleOfLevel(int level) {
    switch (level) {
        case 1:
            return {20.0, 0.0, 16.0};
        case 2:
            return {13.5, 16.0, 6.0};
        default:
            return {11.0, 11.0, 4.0};
    }
}

void MergeRange(QTextDocument& document, int start, int end, const QTextCharFormat& format) {
    QTextCursor cursor(&document);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(format);
}

void SetBlockFormat(const QTextBlock& block, const QTextBlockFormat& format) {
    QTextCursor cursor(block);
    cursor.setBlockFormat(format);
}

bool IsInTable(const QTextBlock& block) {
    return QTextCursor(block).currentTable() != nullptr;
}

bool IsCodeBlock(const QTextBlock& block) {
    const QTextBlockFormat format = block.blockFormat();
    return format.nonBreakableLines() || format.hasProperty(QTextFormat::BlockCodeFence) ||
           format.hasProperty(QTextFormat::BlockCodeLanguage);
}

/// The layout scales tab positions by the ratio of the paint device's resolution to the
/// screen's and counts them from the start of the line. Returns the factor that turns a distance
/// in points into a tab position, measured on a probe line.
double TabPositionFactor(QPaintDevice* device) {
    constexpr double kProbe = 100.0;
    QTextDocument probe;
    SetDocumentFonts(probe);
    probe.documentLayout()->setPaintDevice(device);
    QTextCursor cursor(&probe);
    QTextBlockFormat format;
    format.setTabPositions({QTextOption::Tab(kProbe, QTextOption::LeftTab)});
    cursor.setBlockFormat(format);
    cursor.insertText(QStringLiteral("\tX"));
    probe.setPageSize(QSizeF(1000.0, 1000.0));
    (void)probe.pageCount();
    const QTextLayout* layout = probe.begin().layout();
    if (layout == nullptr || layout->lineCount() == 0) {
        return 1.0;
    }
    const double x = layout->lineAt(0).cursorToX(1);
    return x > 1.0 ? kProbe / x : 1.0;
}

QList<QTextTable*> TablesOf(QTextFrame* frame) {
    QList<QTextTable*> tables;
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child)) {
            tables.append(table);
        }
        tables.append(TablesOf(child));
    }
    return tables;
}

/// Numbers the level-1 and level-2 headings, styles every heading and lists the numbered ones.
QList<Heading> StyleHeadings(QTextDocument& document) {
    QList<Heading> headings;
    int chapter = 0;
    int section = 0;
    bool first = true;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level <= 0) {
            continue;
        }
        const HeadingStyle style = StyleOfLevel(level);
        QTextBlockFormat blockFormat = block.blockFormat();
        blockFormat.setTopMargin(style.topMargin);
        blockFormat.setBottomMargin(style.bottomMargin);
        blockFormat.setLineHeight(100, QTextBlockFormat::SingleHeight);
        if (level == 1 && !first) {
            blockFormat.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        }
        SetBlockFormat(block, blockFormat);
        first = false;

        QString number;
        if (level == 1) {
            ++chapter;
            section = 0;
            number = QString::number(chapter);
        } else if (level == 2) {
            ++section;
            number = QStringLiteral("%1.%2").arg(chapter).arg(section);
        }
        const QString title = block.text().trimmed();
        if (!number.isEmpty()) {
            QTextCursor cursor(block);
            cursor.insertText(number + QStringLiteral("\u2003"));
            headings.append({block.blockNumber(), level, number, title});
        }

        // The importer sizes headings relative to the text; the house sizes are absolute, so
        // the relative size must go (it would override the absolute one).
        struct Piece {
            int start;
            int end;
            QTextCharFormat format;
        };
        std::vector<Piece> pieces;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            format.clearProperty(QTextFormat::FontSizeAdjustment);
            format.setFontPointSize(style.size);
            format.setFontWeight(QFont::Bold);
            format.setForeground(kHeadingColour);
            pieces.push_back(
                {fragment.position(), fragment.position() + fragment.length(), format});
        }
        for (const Piece& piece : pieces) {
            QTextCursor cursor(&document);
            cursor.setPosition(piece.start);
            cursor.setPosition(piece.end, QTextCursor::KeepAnchor);
            cursor.setCharFormat(piece.format);
        }
    }
    return headings;
}

/// The width of a table cell's text set on one line, and of its longest word, in the fonts the
/// table will use (bold in the header row, the monospace font for code).
struct CellMeasure {
    double width = 0.0;
    double longestWord = 0.0;
};

CellMeasure MeasureCell(const QTextTableCell& cell, bool header, QPaintDevice* device) {
    CellMeasure measure;
    double word = 0.0;
    for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
        const QTextBlock block = it.currentBlock();
        for (auto fragmentIt = block.begin(); !fragmentIt.atEnd(); ++fragmentIt) {
            const QTextFragment fragment = fragmentIt.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const bool code = format.fontFixedPitch();
            QFont font(code ? kMono : kSans);
            font.setPointSizeF(code ? kTableCodeSize : kTableSize);
            font.setBold(!code && (header || format.fontWeight() >= QFont::Bold));
            const QFontMetricsF metrics(font, device);
            const QString text = fragment.text();
            measure.width += metrics.horizontalAdvance(text);
            // Words may run across fragments ("(`.jpg`)"), so they are measured piece by piece.
            for (const QChar character : text) {
                if (character.isSpace()) {
                    measure.longestWord = std::max(measure.longestWord, word);
                    word = 0.0;
                } else {
                    word += metrics.horizontalAdvance(character);
                }
            }
        }
        measure.longestWord = std::max(measure.longestWord, word);
        word = 0.0;
    }
    measure.longestWord = std::max(measure.longestWord, word);
    return measure;
}

/// Column widths for a table of text, in the way a careful typesetter would choose them: a
/// column never narrower than its longest word, a column of short entries as wide as its widest
/// entry, and the remaining width shared in proportion to the amount of text in each column.
QList<QTextLength> ColumnWidths(const QTextTable& table, double available, double cellExtra,
                                QPaintDevice* device, double& tablePercent) {
    struct Column {
        double widest = 0.0;  // widest entry set on one line
        double longestWord = 0.0;
        double text = 0.0;  // all entries, set on one line each, added up
        double width = 0.0;
        bool settled = false;
    };
    QList<Column> columns(table.columns());
    for (int row = 0; row < table.rows(); ++row) {
        for (int c = 0; c < table.columns(); ++c) {
            const CellMeasure measure = MeasureCell(table.cellAt(row, c), row == 0, device);
            Column& column = columns[c];
            column.widest = std::max(column.widest, measure.width);
            column.longestWord = std::max(column.longestWord, measure.longestWord);
            if (row > 0) {
                column.text += measure.width;
            }
        }
    }
    // Columns whose widest entry fits in their share get exactly that; the rest share what is
    // left by their weight, the geometric mean of their amount of text and their widest entry (so
    // that one long entry in a column of short ones still gets some room).
    const auto weight = [](const Column& column) {
        return std::max(std::sqrt(column.text * column.widest), 1.0);
    };
    const auto unsettledWeight = [&]() {
        double total = 0.0;
        for (const Column& column : columns) {
            total += column.settled ? 0.0 : weight(column);
        }
        return total;
    };
    double remaining = available;
    for (bool changed = true; changed;) {
        changed = false;
        const double total = unsettledWeight();
        for (Column& column : columns) {
            if (!column.settled && column.widest <= remaining * weight(column) / total) {
                column.settled = true;
                column.width = column.widest;
                remaining -= column.width;
                changed = true;
            }
        }
    }
    const double total = unsettledWeight();
    for (Column& column : columns) {
        if (!column.settled) {
            // Entries up to kNoWrapWidth wide are never broken.
            const double minimum =
                std::max(column.longestWord, std::min(column.widest, kNoWrapWidth));
            column.width = std::max(minimum, remaining * weight(column) / total);
        }
    }
    // When the minimum widths overfill the table, the shared columns give way down to their
    // longest word, never the settled ones (whose entries would wrap by a hair).
    double used = 0.0;
    double slack = 0.0;
    for (const Column& column : columns) {
        used += column.width;
        slack += column.settled ? 0.0 : column.width - column.longestWord;
    }
    if (used > available && slack > 0.0) {
        const double scale = std::max(1.0 - (used - available) / slack, 0.0);
        for (Column& column : columns) {
            if (!column.settled) {
                column.width = column.longestWord + (column.width - column.longestWord) * scale;
            }
        }
    }
    // Percentages of the whole table width, which includes each cell's padding and rule; a
    // little slack keeps settled entries from wrapping through rounding.
    double sum = 0.0;
    for (Column& column : columns) {
        if (column.settled) {
            column.width += 1.5;
        }
        sum += column.width + cellExtra;
    }
    QList<QTextLength> widths;
    for (const Column& column : columns) {
        widths.append(
            QTextLength(QTextLength::PercentageLength, 100.0 * (column.width + cellExtra) / sum));
    }
    // A table whose entries all fit on one line is only as wide as it needs to be, though not
    // narrower than about half the page.
    const bool allSettled = std::all_of(columns.begin(), columns.end(),
                                        [](const Column& column) { return column.settled; });
    const double full = available + columns.size() * cellExtra;
    tablePercent = allSettled ? std::clamp(100.0 * sum / full, kNarrowestTable, 100.0) : 100.0;
    return widths;
}

void StyleTables(QTextDocument& document, double bodyWidth, QPaintDevice* device) {
    constexpr double kPadding = 3.0;
    for (QTextTable* table : TablesOf(document.rootFrame())) {
        QTextTableFormat format = table->format();
        format.setBorder(0.0);
        format.setBorderCollapse(true);
        format.setCellPadding(kPadding);
        format.setCellSpacing(0.0);
        format.setHeaderRowCount(1);
        format.setTopMargin(2.0);
        format.setBottomMargin(9.0);
        format.setLeftMargin(0.0);
        format.setRightMargin(0.0);
        const double available = bodyWidth - table->columns() * (2.0 * kPadding + 0.5);
        double tablePercent = 100.0;
        format.setColumnWidthConstraints(
            ColumnWidths(*table, available, 2.0 * kPadding + 0.5, device, tablePercent));
        format.setWidth(QTextLength(QTextLength::PercentageLength, tablePercent));
        table->setFormat(format);

        QTextCharFormat small;
        small.setFontPointSize(kTableSize);
        MergeRange(document, table->firstPosition(), table->lastPosition(), small);

        // A thin rule under every row; the header row shaded and bold.
        for (int row = 0; row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                QTextTableCell cell = table->cellAt(row, column);
                QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
                cellFormat.setBorder(0.0);
                cellFormat.setBottomBorder(row == 0 ? 0.9 : 0.5);
                cellFormat.setBottomBorderBrush(row == 0 ? kHeadingColour : kTableRule);
                cellFormat.setBottomBorderStyle(QTextFrameFormat::BorderStyle_Solid);
                if (row == 0) {
                    cellFormat.setBackground(kHeaderFill);
                }
                cell.setFormat(cellFormat);
                if (row == 0) {
                    QTextCharFormat bold;
                    bold.setFontWeight(QFont::Bold);
                    MergeRange(document, cell.firstPosition(), cell.lastPosition(), bold);
                }
            }
        }
    }
}

/// Lists as paragraphs with a hanging marker: the document's own list drawing leaves barely any
/// room between the bullet and the text.
void HangListMarkers(QTextDocument& document, double tabFactor) {
    struct Item {
        QTextBlock block;
        QString marker;
        int level;
        bool last;
    };
    std::vector<Item> items;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextList* list = block.textList();
        if (list == nullptr || IsInTable(block)) {
            continue;
        }
        const QTextListFormat format = list->format();
        const bool bullet = format.style() == QTextListFormat::ListDisc ||
                            format.style() == QTextListFormat::ListCircle ||
                            format.style() == QTextListFormat::ListSquare;
        QString marker = bullet ? QString(format.indent() > 1 ? QChar(0x2013) : QChar(0x2022))
                                : list->itemText(block);
        items.push_back(
            {block, marker, std::max(1, format.indent()), list->item(list->count() - 1) == block});
    }
    for (const Item& item : items) {
        if (QTextList* list = item.block.textList()) {
            list->remove(item.block);
        }
        constexpr double kMarkerWidth = 14.0;
        QTextBlockFormat format = item.block.blockFormat();
        format.setIndent(0);
        format.setObjectIndex(-1);
        const double left = 4.0 + 18.0 * (item.level - 1) + kMarkerWidth;
        format.setLeftMargin(left);
        format.setTextIndent(-kMarkerWidth);
        format.setTabPositions({QTextOption::Tab(kMarkerWidth * tabFactor, QTextOption::LeftTab)});
        format.setTopMargin(0.0);
        format.setBottomMargin(item.last ? 7.0 : 2.5);
        format.setLineHeight(118, QTextBlockFormat::ProportionalHeight);
        format.setProperty(kHungListItem, true);
        SetBlockFormat(item.block, format);
        QTextCursor cursor(item.block);
        cursor.insertText(item.marker + QStringLiteral("\t"));
    }
}

/// Paragraph spacing, list spacing and code blocks.
void StyleBlocks(QTextDocument& document) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() > 0 ||
            block.blockFormat().hasProperty(kHungListItem)) {
            continue;
        }
        QTextBlockFormat format = block.blockFormat();
        if (IsInTable(block)) {
            format.setTopMargin(0.0);
            format.setBottomMargin(0.0);
            format.setLineHeight(108, QTextBlockFormat::ProportionalHeight);
        } else if (IsCodeBlock(block)) {
            const bool firstOfRun = !block.previous().isValid() || !IsCodeBlock(block.previous());
            const bool lastOfRun = !block.next().isValid() || !IsCodeBlock(block.next());
            format.setBackground(kCodeFill);
            format.setLeftMargin(10.0);
            format.setRightMargin(0.0);
            format.setTopMargin(firstOfRun ? 3.0 : 0.0);
            format.setBottomMargin(lastOfRun ? 9.0 : 0.0);
            format.setLineHeight(100, QTextBlockFormat::SingleHeight);
            QTextCharFormat code;
            code.setFontFamilies({kMono});
            code.setFontFixedPitch(true);
            code.setFontPointSize(kCodeSize);
            MergeRange(document, block.position(), block.position() + block.length() - 1, code);
        } else if (QTextList* list = block.textList()) {
            const bool last = list->item(list->count() - 1) == block;
            format.setTopMargin(0.0);
            format.setBottomMargin(last ? 7.0 : 2.5);
            format.setLineHeight(118, QTextBlockFormat::ProportionalHeight);
        } else {
            format.setTopMargin(0.0);
            format.setBottomMargin(7.0);
            format.setLineHeight(120, QTextBlockFormat::ProportionalHeight);
        }
        SetBlockFormat(block, format);
    }
}

/// Inline code in the house monospace font, a little smaller than the text around it.
void StyleInlineCode(QTextDocument& document) {
    struct Span {
        int start;
        int end;
        bool inTable;
    };
    std::vector<Span> spans;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (IsCodeBlock(block)) {
            continue;
        }
        const bool inTable = IsInTable(block);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && fragment.charFormat().fontFixedPitch()) {
                spans.push_back(
                    {fragment.position(), fragment.position() + fragment.length(), inTable});
            }
        }
    }
    for (const Span& span : spans) {
        QTextCharFormat code;
        code.setFontFamilies({kMono});
        code.setFontPointSize(span.inTable ? kTableCodeSize : kInlineCodeSize);
        code.setForeground(QColor(40, 44, 80));
        MergeRange(document, span.start, span.end, code);
    }
}

double FirstLineY(const QTextDocument& document, const QTextBlock& block) {
    const QRectF rect = document.documentLayout()->blockBoundingRect(block);
    const QTextLayout* layout = block.layout();
    if (layout == nullptr || layout->lineCount() == 0) {
        return rect.top();
    }
    return layout->position().y() + layout->lineAt(0).y();
}

/// Lays the whole document out afresh. Changing the format of a block after the layout has run
/// past it does not reliably move what follows (blocks after tables can be lost), so every
/// change of pagination is followed by a complete layout.
void Relayout(QTextDocument& document) {
    document.markContentsDirty(0, document.characterCount());
    (void)document.pageCount();
}

/// True when a section heading stands so near the foot of its page that the text after it would
/// start on the next page.
bool HeadingTooLow(const QTextDocument& document, const QTextBlock& block) {
    const double pageHeight = document.pageSize().height();
    const double y = FirstLineY(document, block);
    const double pageBottom = (std::floor(y / pageHeight) + 1.0) * pageHeight;
    return pageBottom - y < kHeadingKeepRoom;
}

/// Moves every section heading that stands too near the foot of its page to the next page, one
/// at a time from the front, since each move shifts everything after it.
void KeepHeadingsWithText(QTextDocument& document) {
    int next = 0;
    for (;;) {
        Relayout(document);
        QTextBlock moved;
        for (QTextBlock block = document.findBlockByNumber(next); block.isValid();
             block = block.next()) {
            const int level = block.blockFormat().headingLevel();
            if (level >= 2 && !IsInTable(block) && HeadingTooLow(document, block)) {
                moved = block;
                break;
            }
        }
        if (!moved.isValid()) {
            return;
        }
        QTextBlockFormat format = moved.blockFormat();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        SetBlockFormat(moved, format);
        next = moved.blockNumber() + 1;
    }
}

}  // namespace

void SetDocumentFonts(QTextDocument& document) {
    QFont font(kSans);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(kBodySize);
    document.setDefaultFont(font);
    document.setUseDesignMetrics(true);
    document.setIndentWidth(18.0);
    document.setDocumentMargin(0.0);
}

QList<Heading> TypesetManual(QTextDocument& document, const QString& markdown,
                             const PageGeometry& geometry, QPaintDevice* device,
                             const QString& imageFolder, QStringList& missingImages) {
    SetDocumentFonts(document);
    document.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    document.documentLayout()->setPaintDevice(device);
    StyleTables(document, geometry.Body().width(), device);
    HangListMarkers(document, TabPositionFactor(device));
    StyleBlocks(document);
    StyleInlineCode(document);
    missingImages += EmbedImages(document, imageFolder, geometry.Body().width());
    const QList<Heading> headings = StyleHeadings(document);
    document.setPageSize(geometry.Body());
    KeepHeadingsWithText(document);
    return headings;
}

int PageOfBlock(const QTextDocument& document, int blockNumber) {
    const QTextBlock block = document.findBlockByNumber(blockNumber);
    const double y = FirstLineY(document, block);
    return static_cast<int>(std::floor((y + 0.5) / document.pageSize().height()));
}

void TypesetContents(QTextDocument& contents, const QList<Heading>& headings,
                     const PageGeometry& geometry, QPaintDevice* device) {
    SetDocumentFonts(contents);
    contents.documentLayout()->setPaintDevice(device);
    const double width = geometry.Body().width();
    QTextCursor cursor(&contents);

    QTextBlockFormat titleFormat;
    titleFormat.setBottomMargin(18.0);
    QTextCharFormat titleChars;
    titleChars.setFontPointSize(StyleOfLevel(1).size);
    titleChars.setFontWeight(QFont::Bold);
    titleChars.setForeground(kHeadingColour);
    cursor.setBlockFormat(titleFormat);
    cursor.insertText(QStringLiteral("Contents"), titleChars);

    const double tabFactor = TabPositionFactor(device);
    for (const Heading& heading : headings) {
        const double indent = heading.level == 1 ? 0.0 : 24.0;
        QTextBlockFormat format;
        format.setTabPositions(
            {QTextOption::Tab((width - 1.0 - indent) * tabFactor, QTextOption::RightTab)});
        QTextCharFormat chars;
        if (heading.level == 1) {
            format.setTopMargin(7.0);
            format.setBottomMargin(1.5);
            chars.setFontWeight(QFont::Bold);
            chars.setFontPointSize(10.5);
            chars.setForeground(kHeadingColour);
        } else {
            format.setLeftMargin(indent);
            format.setBottomMargin(1.0);
            chars.setFontPointSize(9.5);
        }
        cursor.insertBlock(format, chars);
        cursor.insertText(
            heading.number + QStringLiteral("\u2003") + heading.title + QStringLiteral("\t"),
            chars);
    }
    contents.setPageSize(geometry.Body());
}

void FillContentsPageNumbers(QTextDocument& contents, const QList<int>& pages) {
    for (int i = 0; i < pages.size(); ++i) {
        const QTextBlock block = contents.findBlockByNumber(i + 1);
        if (!block.isValid()) {
            return;
        }
        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.insertText(QString::number(pages[i]));
    }
}

}  // namespace hv::manual

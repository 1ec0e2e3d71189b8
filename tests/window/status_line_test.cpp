// The status line: zones, cutting, progress.

#include <QtTest>

#include "window/main/status_line.h"

using hv::kStatusInkColour;
using hv::kStatusPanelColour;
using hv::StatusLine;

namespace {

// Alpha is forced to full so that comparisons look only at the colour.
QRgb At(const QImage& picture, int x, int y) {
    return picture.pixel(x, y) | 0xFF000000u;
}

/// How many pixels of the rectangle x0..x1, y0..y1 (inclusive) have the colour.
int CountColour(const QImage& picture, int x0, int y0, int x1, int y1, QRgb colour) {
    // Both bounds are inclusive, so x0..x1 covers x1 - x0 + 1 columns.
    int count = 0;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            count += At(picture, x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

bool SameRegion(const QImage& a, const QImage& b, int x0, int y0, int x1, int y1) {
    // Returns at the first pixel that differs, with inclusive bounds on both axes.
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            if (At(a, x, y) != At(b, x, y)) {
                return false;
            }
        }
    }
    return true;
}

// This text is meant to be far wider than the message zone, so every fitting of it has to cut.
const QString kLongText = QStringLiteral(
    "This notice goes on and on about what the command did and why, far longer than the "
    "message zone of the status line could ever show");

}  // namespace

class StatusLineTest : public QObject {
    Q_OBJECT
  private slots:
    void FitText_data();
    void FitText();
    void LongNoticeIsCutUnderTheLimit();
    void LongDetailIsCutToAtMostItsLimit();
    void CutFollowsTheFont();
    void NoticeDrawsInTheMessageZoneOnly();
    void DetailIsRightAlignedAt490();
    void Progress_data();
    void Progress();
    void ZeroProgressDrawsOnlyTheFrame();
    void NoticeLeavesTheDetailZoneAndItsBarAlone();
    void EmptyTextsLeaveTheirZones();
    void ProgressIsKeptWithinItsBox();
};

// Text that fits comes back with one space appended, even when it is empty or already ends in a
// space. The limitIncluded column says whether a width equal to the limit still fits: the notice
// tests use "less than" and the detail tests use "at most".
void StatusLineTest::FitText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("limitIncluded");
    QTest::addColumn<QString>("expected");

    QTest::newRow("short notice keeps one trailing space")
        << "Solution succesfully saved" << 370 << false << "Solution succesfully saved ";
    QTest::newRow("short detail keeps one trailing space") << "startup" << 94 << true << "startup ";
    QTest::newRow("empty text") << "" << 370 << false << " ";
    QTest::newRow("trailing space of its own") << "Done " << 370 << false << "Done  ";
}

void StatusLineTest::FitText() {
    QFETCH(QString, text);
    QFETCH(int, limit);
    QFETCH(bool, limitIncluded);
    QFETCH(QString, expected);
    const StatusLine line;
    QCOMPARE(line.FitText(text, limit, limitIncluded), expected);
}

void StatusLineTest::LongNoticeIsCutUnderTheLimit() {
    const StatusLine line;
    const QString fitted = line.FitText(kLongText, StatusLine::kMessageLimit, false);
    QVERIFY(fitted.endsWith(QStringLiteral("...")));
    const QString cut = fitted.chopped(3);
    QVERIFY(kLongText.startsWith(cut));
    // The cut part must be strictly narrower than the message limit, since limitIncluded is false
    // here.
    QVERIFY(line.TextWidth(cut) < StatusLine::kMessageLimit);
    // One character more would not have fitted: the cut is as late as it can be.
    const QString longer = kLongText.left(cut.size() + 1);
    QVERIFY(line.TextWidth(longer) >= StatusLine::kMessageLimit);
}

void StatusLineTest::LongDetailIsCutToAtMostItsLimit() {
    const StatusLine line;
    const QString detail = QStringLiteral("Resizing the image to the dome");
    const QString fitted = line.FitText(detail, StatusLine::kDetailLimit, true);
    QVERIFY(fitted.endsWith(QStringLiteral("...")));
    QVERIFY(line.TextWidth(fitted.chopped(3)) <= StatusLine::kDetailLimit);
    // fitted.size() - 3 + 1 is the length of the cut part plus one character. That longer prefix
    // must overflow, which shows the cut is as late as it can be.
    QVERIFY(line.TextWidth(detail.left(fitted.size() - 3 + 1)) > StatusLine::kDetailLimit);
}

void StatusLineTest::CutFollowsTheFont() {
    // At a 22-pixel font each character is wider, so fewer of them fit under the same limit.
    QFont large = StatusLine::DefaultFont();
    large.setPixelSize(22);
    const StatusLine small;
    const StatusLine big(large);
    const QString a = small.FitText(kLongText, StatusLine::kMessageLimit, false);
    const QString b = big.FitText(kLongText, StatusLine::kMessageLimit, false);
    QVERIFY(b.size() < a.size());
}

void StatusLineTest::NoticeDrawsInTheMessageZoneOnly() {
    StatusLine line;
    const QImage before = line.Picture();
    // Progress 1 draws the one-pixel bar at column 498, whose far edge is checked at columns 499
    // and 500.
    line.ShowStatus(QStringLiteral("Grid display toggled..."), QString(), 1);
    const QImage& after = line.Picture();
    QVERIFY(CountColour(after, 0, 0, 385, 17, kStatusInkColour) > 20);
    // Text starts at x 3: nothing left of it.
    QCOMPARE(CountColour(after, 0, 0, 2, 17, kStatusInkColour), 0);
    // The detail zone's text area is untouched; the 1-px bar lies at x 498-499.
    QVERIFY(SameRegion(before, after, 386, 0, 497, 17));
    QCOMPARE(At(after, 499, 10), kStatusInkColour);
    QCOMPARE(At(after, 500, 10), kStatusPanelColour);
}

void StatusLineTest::DetailIsRightAlignedAt490() {
    StatusLine line;
    line.ShowStatus(QString(), QStringLiteral("startup"), 1);
    int rightmost = -1;
    int leftmost = 1000;
    // Ink is looked for only in columns 386-496, the detail zone before the progress box. The
    // rightmost pixel must fall between 470 and 489 and the leftmost beyond 400.
    for (int y = 0; y < StatusLine::kHeight; ++y) {
        for (int x = 386; x < 497; ++x) {
            if (At(line.Picture(), x, y) == kStatusInkColour) {
                rightmost = std::max(rightmost, x);
                leftmost = std::min(leftmost, x);
            }
        }
    }
    QVERIFY(rightmost >= 470);
    QVERIFY(rightmost < 490);
    QVERIFY(leftmost > 400);
}

void StatusLineTest::Progress_data() {
    QTest::addColumn<int>("progress");
    QTest::addColumn<bool>("withPercentage");
    // A percentage is written over the bar only above 20, so 20 and 21 mark the boundary.
    QTest::newRow("1") << 1 << false;
    QTest::newRow("20, no percentage yet") << 20 << false;
    QTest::newRow("21") << 21 << true;
    QTest::newRow("50") << 50 << true;
    QTest::newRow("100") << 100 << true;
}

void StatusLineTest::Progress() {
    QFETCH(int, progress);
    QFETCH(bool, withPercentage);
    StatusLine line;
    line.ShowStatus(QString(), QStringLiteral("Resizing image"), progress);
    const QImage& picture = line.Picture();
    // The bar fills x 498 ... 498 + progress, rows 4-16 (the picture ends at row 17).
    const int barPanelPixels = CountColour(picture, 499, 5, 498 + progress, 15, kStatusPanelColour);
    if (withPercentage) {
        QVERIFY2(barPanelPixels > 0, "the percentage is written over the bar");
    } else {
        QCOMPARE(barPanelPixels, 0);
    }
    // Beyond the bar, inside the frame, the panel shows.
    if (progress < 99) {
        QCOMPARE(CountColour(picture, 500 + progress, 5, 597, 15, kStatusInkColour), 0);
    }
    // The frame.
    QCOMPARE(At(picture, 597, 4), kStatusInkColour);
    QCOMPARE(At(picture, 598, 10), kStatusInkColour);
    QCOMPARE(At(picture, 597, 16), kStatusInkColour);
}

void StatusLineTest::ZeroProgressDrawsOnlyTheFrame() {
    StatusLine line;
    line.ShowStatus(QString(), QStringLiteral("Resizing image"), 0);
    const QImage& picture = line.Picture();
    QCOMPARE(CountColour(picture, 499, 5, 597, 15, kStatusInkColour), 0);
    // The top edge runs over columns 498-597, which gives 100 ink pixels. The left edge covers
    // rows 4-15 of column 498, which gives 12.
    QCOMPARE(CountColour(picture, 498, 4, 597, 4, kStatusInkColour), 100);
    QCOMPARE(CountColour(picture, 498, 4, 498, 15, kStatusInkColour), 12);
}

void StatusLineTest::NoticeLeavesTheDetailZoneAndItsBarAlone() {
    StatusLine line;
    line.ShowStatus(QString(), QStringLiteral("Resizing image"), 100);
    const QImage full = line.Picture();
    line.ShowStatus(QStringLiteral("Image succesfully imported"), QString(), 1);
    const QImage& after = line.Picture();
    // Full bar and "100%" stay; only the 1-px bar of the notice is drawn over them.
    QVERIFY(SameRegion(full, after, 386, 0, 599, 17));
    QVERIFY(CountColour(after, 499, 5, 597, 15, kStatusPanelColour) > 0);
}

void StatusLineTest::EmptyTextsLeaveTheirZones() {
    StatusLine line;
    line.ShowStatus(QStringLiteral("First notice"), QStringLiteral("step"), 60);
    const QImage before = line.Picture();
    // Empty notice and detail with progress 0 change nothing, so even the 60 percent bar from the
    // first call remains.
    line.ShowStatus(QString(), QString(), 0);
    QVERIFY(SameRegion(before, line.Picture(), 0, 0, 599, 17));
}

void StatusLineTest::ProgressIsKeptWithinItsBox() {
    StatusLine line;
    // Progress 250 draws exactly what 100 draws, so values above 100 are held at a full bar.
    line.ShowStatus(QString(), QStringLiteral("step"), 250);
    StatusLine full;
    full.ShowStatus(QString(), QStringLiteral("step"), 100);
    QVERIFY(SameRegion(line.Picture(), full.Picture(), 0, 0, 599, 17));
    // A negative value clears the bar inside the frame, even though the detail text is not empty.
    line.ShowStatus(QString(), QStringLiteral("step"), -5);
    QCOMPARE(CountColour(line.Picture(), 499, 5, 597, 15, kStatusInkColour), 0);
}

// As in the other test file, QTEST_MAIN supplies main(), and the .moc include serves the Q_OBJECT
// class declared here.
QTEST_MAIN(StatusLineTest)
#include "status_line_test.moc"

// The information window, the About window and the Credits window.

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "window/info/about_window.h"
#include "window/info/credits_window.h"
#include "window/info/info_box.h"
#include "window/main/status_line.h"
#include "window/info/window_texts.h"
#include "window_test_support.h"

using hv::testing::OnModalWindow;

// Each private slot is one Qt Test case; a _data slot fills the rows for the slot of the same name
// without the ending.
class InfoWindowsTest : public QObject {
    Q_OBJECT
  private slots:
    void InfoBoxLayout();
    void ShowInfoBoxWaitsForClose();
    void InfoBoxClosesTheColourPicker();
    void NextGlideTop_data();
    void NextGlideTop();
    void AboutWindowLayoutAndText();
    void AboutWindowWaitsFiveTicksThenGlidesToTheTop();
    void AboutWindowClosesOnAClick_data();
    void AboutWindowClosesOnAClick();
    void AboutFromTheMenuIsNotModalAndSingle();
    void CreditsWindowLayoutAndText();
    void CreditsFromTheMenuWaitsUntilClicked();
};

// The info box has a fixed layout: 337 by 246, a read-only text box over the top 217 rows, and a
// 22-row close button starting at row 224, which leaves a 7-row gap. It uses the status panel's
// colours and is a tool window.
void InfoWindowsTest::InfoBoxLayout() {
    hv::InfoBox box;
    QCOMPARE(box.size(), QSize(337, 246));
    QCOMPARE(box.TextBox()->objectName(), QStringLiteral("txtInfo"));
    QCOMPARE(box.TextBox()->geometry(), QRect(0, 0, 337, 217));
    QVERIFY(box.TextBox()->isReadOnly());
    QCOMPARE(box.TextBox()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(box.TextBox()->palette().color(QPalette::Base).rgb(), hv::kStatusPanelColour);
    QCOMPARE(box.TextBox()->palette().color(QPalette::Text).rgb(), hv::kStatusInkColour);
    QCOMPARE(box.CloseButton()->objectName(), QStringLiteral("cmdClose"));
    QCOMPARE(box.CloseButton()->text(), QStringLiteral("Close infobox"));
    QCOMPARE(box.CloseButton()->geometry(), QRect(0, 224, 337, 22));
    QCOMPARE(box.windowType(), Qt::Tool);
}

// OnModalWindow hands the callback the modal window once it appears. ShowInfoBox blocks until the
// box closes, so the callback has to be registered first; it reads the title and text and then
// clicks Close, which lets the call return true. The text argument comes first and the title
// second.
void InfoWindowsTest::ShowInfoBoxWaitsForClose() {
    QString title;
    QString text;
    OnModalWindow([&](QWidget* modal) {
        auto* box = qobject_cast<hv::InfoBox*>(modal);
        QVERIFY(box != nullptr);
        title = box->windowTitle();
        text = box->TextBox()->toPlainText();
        QTest::mouseClick(box->CloseButton(), Qt::LeftButton);
    });
    QVERIFY(hv::ShowInfoBox(QStringLiteral("Some help\nover two lines"),
                            QStringLiteral("Gaussian blur")));
    QCOMPARE(title, QStringLiteral("Gaussian blur"));
    QCOMPARE(text, QStringLiteral("Some help\nover two lines"));
}

// When a widget is passed as the third argument, ShowInfoBox hides it. The bystander shows that no
// other window is hidden.
void InfoWindowsTest::InfoBoxClosesTheColourPicker() {
    QWidget picker;
    picker.setObjectName(QStringLiteral("ColourPicker"));
    picker.show();
    QWidget bystander;
    bystander.show();
    OnModalWindow([](QWidget* modal) {
        QTest::mouseClick(static_cast<hv::InfoBox*>(modal)->CloseButton(), Qt::LeftButton);
    });
    hv::ShowInfoBox(QStringLiteral("text"), QStringLiteral("title"), &picker);
    QVERIFY(!picker.isVisible());
    QVERIFY(bystander.isVisible());
}

// The rows say 600 goes to 500, 100 goes to 83 with the fraction dropped, 1 goes to 0 so the glide
// comes to rest, and a top at or above the screen's top goes to it. The last row puts the screen's
// top at 100.
void InfoWindowsTest::NextGlideTop_data() {
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("screenTop");
    QTest::addColumn<int>("next");
    QTest::newRow("far down") << 600 << 0 << 500;
    QTest::newRow("fraction dropped") << 100 << 0 << 83;
    QTest::newRow("one pixel short comes to rest") << 1 << 0 << 0;
    QTest::newRow("at the top") << 0 << 0 << 0;
    QTest::newRow("above the top") << -20 << 0 << 0;
    QTest::newRow("screen below another") << 130 << 100 << 125;
}

void InfoWindowsTest::NextGlideTop() {
    QFETCH(int, top);
    QFETCH(int, screenTop);
    QFETCH(int, next);
    QCOMPARE(hv::NextGlideTop(top, screenTop), next);
}

// The About window is a frameless, stay-on-top tool window, 496 by 200. Its timer ticks every 1000
// ms from construction and its tick count starts at zero. The bounding rectangle wraps the text at
// the label's width of 193 to check that the label's 177 rows hold all of it.
void InfoWindowsTest::AboutWindowLayoutAndText() {
    hv::AboutWindow about(QStringLiteral("2.1"), QImage());
    QCOMPARE(about.size(), QSize(496, 200));
    QVERIFY(about.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(about.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(about.windowType(), Qt::Tool);
    QCOMPARE(about.Label()->objectName(), QStringLiteral("lblVersionInfo"));
    QCOMPARE(about.Label()->geometry(), QRect(80, 8, 193, 177));
    QVERIFY(about.Label()->text().startsWith(QStringLiteral(
        "Halvane\nLightdome generator for windows.\n\nVersion 2.1, 31-Jan-2004\n\n")));
    QVERIFY(about.Label()->text().size() > 120);
    QCOMPARE(about.Timer().interval(), 1000);
    QVERIFY(about.Timer().isActive());
    QCOMPARE(about.Ticks(), 0);
    // The whole text fits the label.
    const QRect needed = about.Label()->fontMetrics().boundingRect(
        QRect(0, 0, 193, 10000), Qt::TextWordWrap, about.Label()->text());
    QVERIFY2(needed.height() <= 177, qPrintable(QString::number(needed.height())));
}

// The timer is stopped so each Tick is called by hand. The first four ticks leave the window where
// it is; the fifth switches the timer to 10 ms and takes the first step up, from 300 to 250 below
// the screen's top. Later ticks must bring it to the top in under 60 steps.
void InfoWindowsTest::AboutWindowWaitsFiveTicksThenGlidesToTheTop() {
    hv::AboutWindow about(QStringLiteral("2.1"), QImage());
    about.Timer().stop();  // ticks are driven by hand
    const int screenTop = about.screen()->availableGeometry().top();
    about.move(40, screenTop + 300);
    about.show();
    for (int tick = 1; tick <= 4; ++tick) {
        about.Tick();
        QCOMPARE(about.y(), screenTop + 300);
        QCOMPARE(about.Timer().interval(), 1000);
    }
    about.Tick();
    QCOMPARE(about.Timer().interval(), 10);
    QCOMPARE(about.y(), screenTop + 250);
    QCOMPARE(about.x(), 40);
    // The timer is started again because the loop ends when a tick stops it at the top. The
    // 1000-step cap turns a glide that never ends into a failure instead of a hang.
    about.Timer().start();
    int steps = 0;
    while (about.Timer().isActive() && steps < 1000) {
        about.Tick();
        ++steps;
    }
    QVERIFY(!about.Timer().isActive());
    QCOMPARE(about.y(), screenTop);
    QVERIFY(steps < 60);
}

void InfoWindowsTest::AboutWindowClosesOnAClick_data() {
    QTest::addColumn<bool>("onLabel");
    QTest::newRow("on the window") << false;
    QTest::newRow("on the label") << true;
}

// A QPointer becomes null when the window it watches is deleted, so QTRY_VERIFY waits until the
// click has closed and destroyed the window. In the label row childAt must find no child at (100,
// 20), so the click is sent to the window itself at that point.
void InfoWindowsTest::AboutWindowClosesOnAClick() {
    QFETCH(bool, onLabel);
    QPointer<hv::AboutWindow> about = new hv::AboutWindow(QStringLiteral("2.1"), QImage());
    about->show();
    QVERIFY(QTest::qWaitForWindowExposed(about));
    // The label lets clicks through to the window.
    QWidget* target = onLabel ? about->childAt(100, 20) : about.data();
    if (onLabel) {
        QCOMPARE(target, static_cast<QWidget*>(nullptr));
        target = about.data();
    }
    QTest::mouseClick(target, Qt::LeftButton, {}, onLabel ? QPoint(100, 20) : QPoint(10, 190));
    QTRY_VERIFY(about.isNull());
}

// From the menu the About window must be visible but not modal. A second trigger must give back
// the same window, so only one AboutWindow child exists. It is closed at the end.
void InfoWindowsTest::AboutFromTheMenuIsNotModalAndSingle() {
    hv::testing::WindowFixture fixture;
    fixture.WriteSettings(hv::testing::QuietSettings());
    fixture.window->Startup();
    fixture.window->Action("mnuInfo")->trigger();
    hv::AboutWindow* about = fixture.window->About();
    QVERIFY(about != nullptr);
    QVERIFY(about->isVisible());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(about->Label()->text().contains(QStringLiteral("Version 2.1, 31-Jan-2004")));
    fixture.window->Action("mnuInfo")->trigger();
    QCOMPARE(fixture.window->About(), about);
    QCOMPARE(fixture.window->findChildren<hv::AboutWindow*>().size(), 1);
    about->close();
}

// The Credits window is frameless and stays on top, 537 by 137. Its text, wrapped at the label's
// width of 425, must fit within the label's 121 rows.
void InfoWindowsTest::CreditsWindowLayoutAndText() {
    hv::CreditsWindow credits{QImage()};
    QCOMPARE(credits.size(), QSize(537, 137));
    QVERIFY(credits.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(credits.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(credits.Label()->objectName(), QStringLiteral("lblCredits"));
    QCOMPARE(credits.Label()->geometry(), QRect(104, 8, 425, 121));
    QVERIFY(credits.Label()->text().contains(QStringLiteral("Greg Zaal")));
    QVERIFY(credits.Label()->text().contains(QStringLiteral("HDRI Haven")));
    QVERIFY(credits.Label()->text().contains(QStringLiteral("CC0")));
    const QRect needed = credits.Label()->fontMetrics().boundingRect(
        QRect(0, 0, 425, 10000), Qt::TextWordWrap, credits.Label()->text());
    QVERIFY2(needed.height() <= 121, qPrintable(QString::number(needed.height())));
}

// From the menu the Credits window is modal: the callback runs while the trigger is still blocked,
// checks the window's type and clicks on it. After the trigger returns, no CreditsWindow child is
// left.
void InfoWindowsTest::CreditsFromTheMenuWaitsUntilClicked() {
    hv::testing::WindowFixture fixture;
    fixture.WriteSettings(hv::testing::QuietSettings());
    fixture.window->Startup();
    bool shown = false;
    OnModalWindow([&shown](QWidget* modal) {
        auto* credits = qobject_cast<hv::CreditsWindow*>(modal);
        QVERIFY(credits != nullptr);
        shown = true;
        QTest::mouseClick(credits, Qt::LeftButton, {}, QPoint(20, 20));
    });
    fixture.window->Action("mnuCredits")->trigger();
    QVERIFY(shown);
    QVERIFY(fixture.window->findChildren<hv::CreditsWindow*>().isEmpty());
}

QTEST_MAIN(InfoWindowsTest)
#include "info_windows_test.moc"

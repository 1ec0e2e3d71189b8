// The numeric settings dialog, driven through its real widgets.

#include <QApplication>
#include <QMouseEvent>
#include <QtTest>
#include <functional>

#include "display/render_primitives.h"
#include "settings/number_setting.h"
#include "window/info/info_box.h"
#include "window/settings_dialog/settings_dialog.h"
#include "window_test_support.h"

using hv::FilterDialog;
using hv::NumberDialogAnswer;
using hv::NumberDialogRequest;
using hv::testing::OnModalWindow;

// Registers the optional answer with Qt's meta-type system, so that QTest::addColumn and QFETCH
// can carry it as a data-row column in ShowSettingsDialogAnswers.
Q_DECLARE_METATYPE(std::optional<NumberDialogAnswer>)

namespace {

/// One number, as a filter asks for it.
NumberDialogRequest OneValue(double start, double minimum, double maximum, int decimals = 0) {
    // Only the first caption is non-empty and only value1 is filled, so the second row has no
    // caption. The start value comes first, then the range as {start, minimum, maximum}. The
    // second decimals entry stays 0.
    NumberDialogRequest request;
    request.title = "Gaussian blur";
    request.captions = {"Blur strength", "", "", ""};
    request.value1 = {start, minimum, maximum};
    request.decimals = {decimals, 0};
    return request;
}

/// Two numbers, as the brush settings ask for them.
NumberDialogRequest TwoValues() {
    // Both captions are set, so both rows are shown. value1 is {start 50, range 20 to 200} and
    // value2 is {start 5, range 1 to 20}. No decimals are set.
    NumberDialogRequest request;
    request.title = "Bulge brush properties";
    request.captions = {"Brush size", "Motion factor", "", ""};
    request.value1 = {50, 20, 200};
    request.value2 = {5, 1, 20};
    return request;
}

/// A mouse event on a slider, sent straight to it (drawing-area x; the border is 2 pixels).
void SendMouse(QWidget* widget, QEvent::Type type, int areaX, Qt::MouseButton button,
               Qt::MouseButtons held) {
    // Shifts the drawing-area x right by the 2-pixel border to get a widget coordinate. For
    // example, areaX 0 becomes widget x 2. The slider is 169 wide while its picture is 165, so 2
    // pixels sit on each side. y 8 falls inside the 19-pixel height.
    const QPointF local(areaX + 2, 8);
    QMouseEvent event(type, local, widget->mapToGlobal(local), button, held, Qt::NoModifier);
    // sendEvent delivers the event synchronously, so the slider has reacted by the time the
    // function returns and callers can read the value at once.
    QCoreApplication::sendEvent(widget, &event);
}

// Press, move and release with the left button, in that order. During the move no button changes
// but the left one is held, and after the release no button is held, matching what a real drag
// reports.
void DragSlider(QWidget* slider, int fromX, int toX) {
    SendMouse(slider, QEvent::MouseButtonPress, fromX, Qt::LeftButton, Qt::LeftButton);
    SendMouse(slider, QEvent::MouseMove, toX, Qt::NoButton, Qt::LeftButton);
    SendMouse(slider, QEvent::MouseButtonRelease, toX, Qt::LeftButton, Qt::NoButton);
}

/// Types `text` over the whole field and leaves it by Enter or by moving the focus on.
void TypeInto(FilterDialog& dialog, int index, const QString& text, bool byEnter) {
    // The field is focused with a Tab reason, which the next check relies on to select the whole
    // text.
    hv::SettingTextBox* box = dialog.TextBox(index);
    box->setFocus(Qt::TabFocusReason);
    QVERIFY(box->hasFocus());
    QCOMPARE(box->selectedText(), box->text());  // the focus selects everything
    // Because everything is selected, the typed text replaces the field's contents rather than
    // being appended to them.
    QTest::keyClicks(box, text);
    if (byEnter) {
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(dialog.isVisible());  // Enter takes the value and does not close the dialog
    } else {
        // Moving the focus to Cancel takes it out of the field, which is the path that takes the
        // typed value when Enter is not used.
        dialog.CancelButton()->setFocus(Qt::TabFocusReason);
        QVERIFY(!box->hasFocus());
    }
}

// Converts the packed colour to a QRgb so it can be compared directly with QImage pixels.
QRgb Rgb(hv::PackedColour colour) {
    return hv::ToQRgb(colour);
}

}  // namespace

// Each slot with a _data twin is run once per row that the twin adds, reading the row's columns
// with QFETCH.
class SettingsDialogTest : public QObject {
    Q_OBJECT
  private slots:
    void Layout_data();
    void Layout();
    void TypedValuesAreLimitedAndRounded_data();
    void TypedValuesAreLimitedAndRounded();
    void SliderFollowsTheLeftButton_data();
    void SliderFollowsTheLeftButton();
    void OtherMouseButtonsLeaveTheSlider();
    void StartValuesAreShownLimited_data();
    void StartValuesAreShownLimited();
    void SliderPictureShowsBarAndValueText_data();
    void SliderPictureShowsBarAndValueText();
    void ShowSettingsDialogAnswers_data();
    void ShowSettingsDialogAnswers();
    void CaptionsAndInfoShowTheirHelp();
    void InfoOpensTheInformationWindow();
    void EnterAnswersWhenTheRequestSaysSo();
    void EnterPressesTheFocusedButton_data();
    void EnterPressesTheFocusedButton();
};

// The two rows differ by exactly one 48-pixel row: heights 160 and 208, frame heights 65 and 113,
// button tops 112 and 160.
void SettingsDialogTest::Layout_data() {
    QTest::addColumn<QString>("caption2");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("frameHeight");
    QTest::addColumn<int>("buttonTop");
    QTest::newRow("one value") << "" << 160 << 65 << 112;
    QTest::newRow("two values") << "Motion factor" << 208 << 113 << 160;
}

void SettingsDialogTest::Layout() {
    QFETCH(QString, caption2);
    QFETCH(int, height);
    QFETCH(int, frameHeight);
    QFETCH(int, buttonTop);
    NumberDialogRequest request = TwoValues();
    // The empty caption of the first row hides the second row of controls. Every other field of
    // the request stays as in TwoValues.
    request.captions[1] = caption2.toStdString();
    FilterDialog dialog(request);
    dialog.show();

    QCOMPARE(dialog.objectName(), QStringLiteral("FilterDialog"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Bulge brush properties"));
    QCOMPARE(dialog.size(), QSize(258, height));
    QCOMPARE(dialog.windowType(), Qt::Tool);
    QCOMPARE(dialog.NumericFrame()->title(), QStringLiteral("Numeric settings"));
    // The numeric frame starts 8 pixels down, spans 257 of the 258-pixel width, and takes its
    // height from the data row.
    QCOMPARE(dialog.NumericFrame()->geometry(), QRect(0, 8, 257, frameHeight));
    QVERIFY(dialog.NumericFrame()->isEnabled());
    // In these requests only the numeric frame is shown; the colour frame exists and is titled but
    // stays hidden.
    QVERIFY(!dialog.ColourFrame()->isVisible());
    QCOMPARE(dialog.ColourFrame()->title(), QStringLiteral("Colour settings"));

    const bool second = !caption2.isEmpty();
    const bool expectedVisible[2] = {true, second};
    for (int i = 0; i < 2; ++i) {
        // Rows are 48 pixels apart. Row 1 places its caption at y 72 and its slider and field at y
        // 88.
        const int top = 48 * i;
        QCOMPARE(dialog.Caption(i)->objectName(),
                 QStringLiteral("lblValue%1Description").arg(i + 1));
        QCOMPARE(dialog.Caption(i)->pos(), QPoint(8, 24 + top));
        QCOMPARE(dialog.Slider(i)->objectName(), QStringLiteral("picValue%1Slider").arg(i + 1));
        QCOMPARE(dialog.Slider(i)->geometry(), QRect(8, 40 + top, 169, 19));
        // The picture is the slider's 169 x 19 minus the 2-pixel border on each side.
        QCOMPARE(dialog.Slider(i)->Picture().size(), QSize(165, 15));
        QCOMPARE(dialog.TextBox(i)->objectName(), QStringLiteral("txtValue%1").arg(i + 1));
        QCOMPARE(dialog.TextBox(i)->geometry(), QRect(184, 40 + top, 65, 19));
        QVERIFY(dialog.TextBox(i)->alignment() & Qt::AlignRight);
        QCOMPARE(dialog.Caption(i)->isVisible(), expectedVisible[i]);
        QCOMPARE(dialog.Slider(i)->isVisible(), expectedVisible[i]);
        QCOMPARE(dialog.TextBox(i)->isVisible(), expectedVisible[i]);
        // IsActive follows the row's visibility, so a row hidden by an empty caption is also
        // reported as inactive.
        QCOMPARE(dialog.IsActive(i), expectedVisible[i]);
    }
    QCOMPARE(dialog.Caption(0)->text(), QStringLiteral("Brush size"));
    QCOMPARE(dialog.TextBox(0)->text(), QStringLiteral("50"));

    QCOMPARE(dialog.InfoButton()->text(), QStringLiteral("Info"));
    QCOMPARE(dialog.InfoButton()->geometry(), QRect(0, buttonTop, 81, 25));
    QCOMPARE(dialog.OkButton()->text(), QStringLiteral("OK"));
    QCOMPARE(dialog.OkButton()->size(), QSize(89, 25));
    QCOMPARE(dialog.OkButton()->y(), buttonTop);
    QCOMPARE(dialog.CancelButton()->text(), QStringLiteral("Cancel"));
    QCOMPARE(dialog.CancelButton()->size(), QSize(89, 25));
    QCOMPARE(dialog.CancelButton()->y(), buttonTop);
    // Side by side, left to right, within the window.
    QVERIFY(dialog.InfoButton()->x() < dialog.OkButton()->x());
    QVERIFY(dialog.OkButton()->x() < dialog.CancelButton()->x());
    // The right edge must stay below 258, the dialog width, so Cancel is not clipped.
    QVERIFY(dialog.CancelButton()->geometry().right() < 258);
}

void SettingsDialogTest::TypedValuesAreLimitedAndRounded_data() {
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byEnter");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("value");
    // Each row types into a field whose start value is the minimum. Out-of-range numbers are
    // pulled to the nearer end, as 7 in 0 to 5 becomes 5. Text without a number counts as 0 and is
    // raised to the minimum 50, and "120px" keeps only its leading 120. With 0 decimals 12.5 shows
    // as 12, and with 2 decimals 1.355 becomes 1.36.
    QTest::newRow("above the range, Enter") << 0.0 << 5.0 << 0 << "7" << true << "5" << 5.0;
    QTest::newRow("above the range, leaving") << 0.0 << 5.0 << 0 << "7" << false << "5" << 5.0;
    QTest::newRow("no number counts as 0") << 50.0 << 500.0 << 0 << "abc" << true << "50" << 50.0;
    QTest::newRow("no number, leaving") << 50.0 << 500.0 << 0 << "abc" << false << "50" << 50.0;
    QTest::newRow("leading number") << 50.0 << 500.0 << 0 << "120px" << true << "120" << 120.0;
    QTest::newRow("whole numbers round to even")
        << 0.0 << 100.0 << 0 << "12.5" << true << "12" << 12.0;
    QTest::newRow("two decimals stay") << 0.1 << 5.0 << 2 << "1.35" << true << "1.35" << 1.35;
    QTest::newRow("third decimal rounded") << 0.1 << 5.0 << 2 << "1.355" << false << "1.36" << 1.36;
    QTest::newRow("below the range") << 1.0 << 255.0 << 0 << "-4" << true << "1" << 1.0;
}

void SettingsDialogTest::TypedValuesAreLimitedAndRounded() {
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(int, decimals);
    QFETCH(QString, typed);
    QFETCH(bool, byEnter);
    QFETCH(QString, shown);
    QFETCH(double, value);
    FilterDialog dialog(OneValue(minimum, minimum, maximum, decimals));
    dialog.show();
    // The window must be active before setFocus, otherwise TypeInto's focus check would fail.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));

    TypeInto(dialog, 0, typed, byEnter);
    QCOMPARE(dialog.TextBox(0)->text(), shown);
    // Both the shown text and the stored value are checked, since the field and the value could
    // fall out of step.
    QCOMPARE(dialog.Value(0), value);
}

void SettingsDialogTest::SliderFollowsTheLeftButton_data() {
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<int>("decimals");
    QTest::newRow("whole numbers") << 0.0 << 255.0 << 0;
    QTest::newRow("small whole range") << 1.0 << 20.0 << 0;
    // A whole range, a small whole range where several pixels map to one number, and a range with
    // two decimals.
    QTest::newRow("two decimals") << 0.1 << 5.0 << 2;
}

void SettingsDialogTest::SliderFollowsTheLeftButton() {
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(int, decimals);
    FilterDialog dialog(OneValue(minimum, minimum, maximum, decimals));
    dialog.show();
    // The scale is 1 for whole numbers and 100 for two decimals. It is used to check that each
    // value has no more digits than allowed.
    const double scale = std::pow(10.0, decimals);
    // x runs 0, 7, 14 and so on up to the last multiple of 7 not beyond kSliderSpan. Every drag
    // starts at 0, so each value comes from the end position alone.
    for (int x = 0; x <= hv::kSliderSpan; x += 7) {
        DragSlider(dialog.Slider(0), 0, x);
        const double value = dialog.Value(0);
        // The check passes only when multiplying by the scale gives a whole number. For example,
        // 1.23 with scale 100 gives 123.
        QVERIFY2(value == std::round(value * scale) / scale, qPrintable(QString::number(value)));
        // The expected value is built from the same helpers, the position first mapped into the
        // range and then limited and rounded, so the slider must use exactly that chain.
        QCOMPARE(value, hv::LimitNumberSetting(hv::SliderValueAt(x, minimum, maximum), minimum,
                                               maximum, decimals));
        // The field shows the value through NumberSettingText with '.' as the decimal separator.
        QCOMPARE(dialog.TextBox(0)->text(),
                 QString::fromStdString(hv::NumberSettingText(value, '.')));
    }
    // Dragging beyond either end stops at the range's ends.
    DragSlider(dialog.Slider(0), 100, 400);
    QCOMPARE(dialog.Value(0), maximum);
    DragSlider(dialog.Slider(0), 100, -50);
    QCOMPARE(dialog.Value(0), minimum);
}

void SettingsDialogTest::OtherMouseButtonsLeaveTheSlider() {
    FilterDialog dialog(OneValue(2, 0, 5));
    dialog.show();
    // A right press and drag and then a middle press all land far from the value 2. The value must
    // not move, so only the left button drives the slider.
    SendMouse(dialog.Slider(0), QEvent::MouseButtonPress, 160, Qt::RightButton, Qt::RightButton);
    SendMouse(dialog.Slider(0), QEvent::MouseMove, 10, Qt::NoButton, Qt::RightButton);
    SendMouse(dialog.Slider(0), QEvent::MouseButtonPress, 160, Qt::MiddleButton, Qt::MiddleButton);
    QCOMPARE(dialog.Value(0), 2.0);
    QCOMPARE(dialog.TextBox(0)->text(), QStringLiteral("2"));
}

void SettingsDialogTest::StartValuesAreShownLimited_data() {
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("shown");
    // 900 in 20 to 200 shows as 200, and -5 in 0 to 5 shows as 0. With 0 decimals 2.5 shows as 2.
    // 1.5 with 2 decimals shows as "1.5", with no trailing zero.
    QTest::newRow("above") << 900.0 << 20.0 << 200.0 << 0 << "200";
    QTest::newRow("below") << -5.0 << 0.0 << 5.0 << 0 << "0";
    QTest::newRow("rounded") << 2.5 << 0.0 << 5.0 << 0 << "2";
    QTest::newRow("gamma") << 1.5 << 0.1 << 5.0 << 2 << "1.5";
    QTest::newRow("within") << 30.0 << 3.0 << 50.0 << 0 << "30";
}

void SettingsDialogTest::StartValuesAreShownLimited() {
    QFETCH(double, start);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(int, decimals);
    QFETCH(QString, shown);
    FilterDialog dialog(OneValue(start, minimum, maximum, decimals));
    // The dialog is never shown here; the constructor alone fills the field with the limited start
    // value.
    QCOMPARE(dialog.TextBox(0)->text(), shown);
    // The stored value is the number the field shows, for example 200 for the start of 900.
    QCOMPARE(dialog.Value(0), shown.toDouble());
}

void SettingsDialogTest::SliderPictureShowsBarAndValueText_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("barEnd");
    QTest::addColumn<bool>("textInside");
    // 165 x 60 / 600 = 16.5 and 165 x 540 / 600 = 148.5 end on the even pixel.
    QTest::newRow("lower half: right of the bar") << 60.0 << 16 << false;
    QTest::newRow("just below the middle") << 299.0 << 82 << false;
    QTest::newRow("the middle: inside") << 300.0 << 82 << true;
    QTest::newRow("upper half: inside") << 540.0 << 148 << true;
    QTest::newRow("at the minimum") << 0.0 << 0 << false;
    QTest::newRow("at the maximum") << 600.0 << 165 << true;
}

void SettingsDialogTest::SliderPictureShowsBarAndValueText() {
    QFETCH(double, value);
    QFETCH(int, barEnd);
    QFETCH(bool, textInside);
    // The range is 0 to 600 with whole numbers, so each data row's value is taken as the start
    // without limiting.
    FilterDialog dialog(OneValue(value, 0, 600));
    const QImage picture = dialog.Slider(0)->Picture();
    QCOMPARE(picture.size(), QSize(165, 15));

    const QRgb background = Rgb(hv::kSliderBackground);
    const QRgb bar = Rgb(hv::kSliderBar);
    int textInBar = 0;
    int textRightOfBar = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // Forcing the alpha byte to opaque makes the comparison ignore the alpha channel of
            // the picture.
            const QRgb pixel = picture.pixel(x, y) | 0xFF000000;
            // Inside the bar, text is drawn in the background colour, so background pixels there
            // count as text. At the minimum barEnd is 0 and no pixel falls here. At the maximum
            // barEnd is 165, so every column falls here and the edge check is never reached.
            if (x < barEnd) {
                QVERIFY2(pixel == bar || pixel == background, qPrintable(QString::number(x)));
                textInBar += pixel == background;
            } else if (x == barEnd) {
                // The bar's black right edge, over which no text is written.
                QCOMPARE(pixel, qRgb(0, 0, 0));
            } else {
                QVERIFY2(pixel == bar || pixel == background, qPrintable(QString::number(x)));
                // To the right of the bar the text is drawn in the bar colour, so bar-coloured
                // pixels there count as text.
                textRightOfBar += pixel == bar;
            }
        }
    }
    // The text must lie wholly on one side: all of it inside the bar from the middle value up, and
    // all of it to the right of the bar below that.
    if (textInside) {
        QVERIFY(textInBar > 0);
        QCOMPARE(textRightOfBar, 0);
    } else {
        QCOMPARE(textInBar, 0);
        QVERIFY(textRightOfBar > 0);
    }
}

void SettingsDialogTest::ShowSettingsDialogAnswers_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<std::optional<NumberDialogAnswer>>("expected");
    // Start values 900 (20-200) and 0.4 (1-20) come back limited; the colours as passed.
    const NumberDialogAnswer limited{200, 1, 0x123456, 0xFFFFFF};
    QTest::newRow("OK untouched") << "ok" << std::optional(limited);
    QTest::newRow("OK after typing")
        << "type and ok" << std::optional(NumberDialogAnswer{75, 1, 0x123456, 0xFFFFFF});
    QTest::newRow("Cancel") << "cancel" << std::optional<NumberDialogAnswer>();
    QTest::newRow("Escape") << "escape" << std::optional<NumberDialogAnswer>();
    QTest::newRow("closed") << "close" << std::optional<NumberDialogAnswer>();
}

void SettingsDialogTest::ShowSettingsDialogAnswers() {
    QFETCH(QString, action);
    QFETCH(std::optional<NumberDialogAnswer>, expected);
    NumberDialogRequest request = TwoValues();
    request.value1 = {900, 20, 200};
    request.value2 = {0.4, 1, 20};
    request.colours = {0x123456, 0xFFFFFF};
    // The callback is registered before the blocking ShowSettingsDialog call below because it is
    // what ends the dialog in every row. The action is captured by value.
    OnModalWindow([action](QWidget* modal) {
        auto* dialog = qobject_cast<FilterDialog*>(modal);
        QVERIFY(dialog != nullptr);
        if (action == "ok") {
            QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
        } else if (action == "type and ok") {
            // Typed, then straight to OK without Enter: the value still counts.
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            dialog->TextBox(0)->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(dialog->TextBox(0), QStringLiteral("75"));
            // click() presses OK without moving the focus out of the field, so neither Enter nor a
            // focus change has taken the typed 75.
            dialog->OkButton()->click();
        } else if (action == "cancel") {
            QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
        } else if (action == "escape") {
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else {
            // Closing the window by its frame counts the same as Cancel: no answer.
            dialog->close();
        }
    });
    const std::optional<NumberDialogAnswer> answer = hv::ShowSettingsDialog(request);
    // An answer must be present exactly when one is expected; its four fields are compared one by
    // one only then.
    QCOMPARE(answer.has_value(), expected.has_value());
    if (expected) {
        QCOMPARE(answer->value1, expected->value1);
        QCOMPARE(answer->value2, expected->value2);
        QCOMPARE(answer->colour1, expected->colour1);
        QCOMPARE(answer->colour2, expected->colour2);
    }
}

void SettingsDialogTest::CaptionsAndInfoShowTheirHelp() {
    NumberDialogRequest request = TwoValues();
    // Only the first caption gets help, so clicking the second caption must show nothing.
    request.captionHelp = {"How far the brush reaches.", "", "", ""};
    request.dialogHelp = "The bulge brush pushes samples away.";
    FilterDialog dialog(request);
    dialog.show();
    QStringList shown;
    // The viewer replaces the dialog's own help display and records each call as "title: text", so
    // the order of calls can be checked.
    dialog.SetHelpViewer(
        [&shown](const QString& text, const QString& title) { shown << title + ": " + text; });

    QTest::mouseClick(dialog.Caption(0), Qt::LeftButton);
    QTest::mouseClick(dialog.Caption(1), Qt::LeftButton);  // no help text: nothing
    QTest::mouseClick(dialog.InfoButton(), Qt::LeftButton);
    // Caption help carries the title "Local setting info" and the Info button's help carries
    // "Local filter info".
    QCOMPARE(shown, QStringList({"Local setting info: How far the brush reaches.",
                                 "Local filter info: The bulge brush pushes samples away."}));

    request.dialogHelp.clear();
    // With empty dialog help the Info button shows nothing, so the list keeps its two earlier
    // entries.
    FilterDialog withoutHelp(request);
    withoutHelp.SetHelpViewer([&shown](const QString&, const QString&) { shown << "shown"; });
    QTest::mouseClick(withoutHelp.InfoButton(), Qt::LeftButton);
    QCOMPARE(shown.size(), 2);
}

void SettingsDialogTest::InfoOpensTheInformationWindow() {
    NumberDialogRequest request = OneValue(10, 0, 100);
    request.dialogHelp = "Blurs the wrapper image.";
    FilterDialog dialog(request);
    dialog.show();
    QString title;
    QString text;
    // With no viewer set, Info opens an InfoBox modally. The callback reads its title and text and
    // closes it with its own button, so the mouseClick below returns.
    OnModalWindow([&](QWidget* modal) {
        auto* box = qobject_cast<hv::InfoBox*>(modal);
        QVERIFY(box != nullptr);
        title = box->windowTitle();
        text = box->TextBox()->toPlainText();
        box->CloseButton()->click();
    });
    QTest::mouseClick(dialog.InfoButton(), Qt::LeftButton);
    QCOMPARE(title, QStringLiteral("Local filter info"));
    QCOMPARE(text, QStringLiteral("Blurs the wrapper image."));
    // Closing the information window leaves the settings dialog open.
    QVERIFY(dialog.isVisible());
}

void SettingsDialogTest::EnterPressesTheFocusedButton_data() {
    QTest::addColumn<int>("tabs");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<bool>("stillOpen");
    QTest::addColumn<QString>("help");
    // The dialog opens with the focus in the field; Tab goes on to Info, OK and Cancel.
    QTest::newRow("field: takes the value") << 0 << false << true << "";
    // With 0 tabs Enter stays in the field, 1 reaches Info, 2 reaches OK and 3 reaches Cancel.
    // Only OK gives an answer, and only the field and Info leave the dialog open.
    QTest::newRow("Info: shows the help") << 1 << false << true << "Local filter info";
    QTest::newRow("OK: answers") << 2 << true << false << "";
    QTest::newRow("Cancel: no answer") << 3 << false << false << "";
}

void SettingsDialogTest::EnterPressesTheFocusedButton() {
    QFETCH(int, tabs);
    QFETCH(bool, answered);
    QFETCH(bool, stillOpen);
    QFETCH(QString, help);
    // The range 0 to 5 with two decimals starts at 1, so the "3" typed below is within range and
    // stays 3.
    NumberDialogRequest request = OneValue(1, 0, 5, 2);
    request.title = "Gamma adjustment";
    request.captions[0] = "Gamma factor";
    request.dialogHelp = "Brightens or darkens the middle tones.";
    FilterDialog dialog(request);
    QString shown;
    dialog.SetHelpViewer([&shown](const QString&, const QString& title) { shown = title; });
    bool openAfterEnter = false;
    OnModalWindow([&](QWidget* modal) {
        QVERIFY(QTest::qWaitForWindowActive(modal));
        // The dialog must open with the focus already in the field, since the typing and tabbing
        // below start from there.
        QCOMPARE(QApplication::focusWidget(), dialog.TextBox(0));
        QTest::keyClicks(dialog.TextBox(0), QStringLiteral("3"));
        for (int i = 0; i < tabs; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        openAfterEnter = dialog.isVisible();
        if (openAfterEnter) {
            // A dialog still open after Enter is rejected so that InitializeSettingsDialog can
            // return and the test can go on.
            dialog.reject();
        }
    });
    // Runs the dialog modally and returns its answer once the callback has ended it.
    const std::optional<NumberDialogAnswer> answer = dialog.InitializeSettingsDialog();
    QCOMPARE(openAfterEnter, stillOpen);
    QCOMPARE(answer.has_value(), answered);
    QCOMPARE(shown, help);
    // Enter in the field or leaving it took the typed value whatever happened next.
    QCOMPARE(dialog.Value(0), 3.0);
}

// The radiance road's one-number questions close on Enter with the typed value; the others keep
// their Enter for taking the value only.
void SettingsDialogTest::EnterAnswersWhenTheRequestSaysSo() {
    // The same typing and Enter run once with enterAccepts on and once with it off, each on a
    // fresh dialog.
    for (const bool accepts : {true, false}) {
        NumberDialogRequest request = OneValue(64, 1, 4096);
        request.enterAccepts = accepts;
        FilterDialog dialog(request);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        hv::SettingTextBox* box = dialog.TextBox(0);
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(box, QStringLiteral("300"));
        QTest::keyClick(box, Qt::Key_Return);
        // With enterAccepts, Enter closes the dialog and stores an answer holding the typed 300.
        // Without it the dialog stays open with no answer.
        QCOMPARE(dialog.isVisible(), !accepts);
        QCOMPARE(dialog.Result().has_value(), accepts);
        if (accepts)
            QCOMPARE(dialog.Result()->value1, 300.0);
        // 300 lies within 1 to 4096, so the value taken from the field is 300 either way.
        QCOMPARE(dialog.Value(0), 300.0);
    }
}

// QTEST_MAIN provides main, which creates the application object and runs every private slot. The
// .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(SettingsDialogTest)
#include "settings_dialog_test.moc"

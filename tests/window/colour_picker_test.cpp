// The colour picker, driven through its real widgets.

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <optional>

#include "colour/colour_functions.h"
#include "colour/saturation_bar.h"
#include "display/render_primitives.h"
#include "files/program_folder.h"
#include "scripted_prompter.h"
#include "temp_folder.h"
#include "window/colour_picker/colour_picker.h"
#include "window/colour_picker/colour_picker_pictures.h"
#include "window/colour_picker/colour_picker_window.h"
#include "window_test_support.h"

// Tests the colour picker by driving its real field, saturation bar, swatches and menus with
// synthetic mouse and key events, then comparing its state and drawn pictures with palette bitmaps
// read separately through QImage. PickerFixture builds a program folder over the built assets (or
// a temporary assets folder) plus an empty temporary data folder, a scripted prompter that fails
// the test on any unexpected prompt, and a shown picker. Most tests call StartPick before acting.
// ScriptedChooser replaces the popup menus so a right-click selects a named item, and
// OnModalWindow callbacks act on modal windows while ShowColourPicker or InitializeColourPicker
// block. The metatype declaration lets std::optional<std::int32_t> serve as a QTest data column.
Q_DECLARE_METATYPE(std::optional<std::int32_t>)

using hv::testing::OnModalWindow;

namespace {

namespace fs = std::filesystem;
using hv::PackedColour;

/// The folder the build draws the palettes into.
fs::path ProgramDir() {
    // HV_PROGRAM_DIR is a macro supplied by the build; tests read the palettes from its Spectra
    // subfolder to get expected colours.
    return HV_PROGRAM_DIR;
}

/// Where a pixel of the palette field's drawing area is in the widget (inside its border).
QPoint InWidget(QPoint areaPosition) {
    // The field, saturation bar and swatches all draw inside a 2-pixel border, so area (120, 30)
    // is widget point (122, 32). Every click helper below goes through this offset.
    return areaPosition + QPoint(2, 2);
}

/// The packed colour of one pixel of a palette bitmap, read independently of the picker.
PackedColour BitmapPixel(const fs::path& file, QPoint at) {
    // A file QImage cannot load gives a null image; returning kNoColour then makes the comparison
    // fail instead of reading a pixel from an empty image.
    const QImage picture(QString::fromStdString(file.string()));
    if (picture.isNull()) {
        return hv::kNoColour;
    }
    return hv::FromQRgb(picture.pixel(at));
}

// Reads the widgets' own in-memory pictures, unlike BitmapPixel, which loads from disk.
PackedColour PixelOf(const QImage& picture, int x, int y) {
    return hv::FromQRgb(picture.pixel(x, y));
}

/// Writes a 316 x 69 BMP of one colour.
void WriteSolidPalette(const fs::path& file, QRgb colour) {
    fs::create_directories(file.parent_path());
    // 316 x 69 is the field's drawing area: the 320 x 73 field widget less a 2-pixel border on
    // each side.
    QImage picture(316, 69, QImage::Format_RGB32);
    picture.fill(colour);
    // QVERIFY returns only from this helper, so a failed save is recorded but the calling test
    // carries on.
    QVERIFY(picture.save(QString::fromStdString(file.string()), "BMP"));
}

/// Sends a mouse move with `buttons` held, the way a drag delivers it to the grabbing widget.
void MoveWithButtons(QWidget* widget, QPoint position, Qt::MouseButtons buttons) {
    // The event is built by hand so that button() is NoButton, as for any move, while buttons()
    // carries the held state. The global position comes from mapToGlobal, so it stays consistent
    // even for points outside the widget.
    QMouseEvent move(QEvent::MouseMove, QPointF(position), QPointF(widget->mapToGlobal(position)),
                     Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

/// A chooser that picks the item with `text` from whatever menu it is given and records the
/// menus it was shown.
struct ScriptedChooser {
    QString text;
    QList<QMenu*> shown;

    hv::ColourPicker::MenuChooser Function() {
        // The lambda captures this, so later changes to text take effect on the next menu. It
        // records every menu passed in, returns the first action whose text matches exactly, or
        // nullptr if none does, and ignores the position.
        return [this](QMenu& menu, QPoint) -> QAction* {
            shown.append(&menu);
            for (QAction* item : menu.actions()) {
                if (item->text() == text) {
                    return item;
                }
            }
            return nullptr;
        };
    }
};

/// A shown picker on a program folder: the built assets (or `assets`) and an empty data folder.
struct PickerFixture {
    // Members initialise in declaration order, so data and prompter exist before folder and picker
    // take them; moving these fields below folder or picker would hand over unconstructed objects.
    hv::testing::TempFolder data;
    hv::testing::ScriptedPrompter prompter;
    hv::ProgramFolder folder;
    hv::ColourPicker picker;

    explicit PickerFixture(const fs::path& assets = ProgramDir())
        : folder(assets, data.path()), picker(folder, prompter) {
        // Any prompt the test did not script turns into a test failure.
        prompter.SetUnexpectedHandler(
            [](const std::string& what) { QTest::qFail(what.c_str(), __FILE__, __LINE__); });
        // The picker is shown so that the QTest mouse events reach visible widgets.
        picker.show();
    }

    void ClickField(QPoint area, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(picker.Field(), button, {}, InWidget(area));
    }
    void ClickBar(int column) {
        // Row 8 lies inside the bar's 20-pixel height. The saturation position is the column less
        // 16, held to 0..299, as the SaturationBarEnds rows show.
        QTest::mouseClick(picker.SaturationBar(), Qt::LeftButton, {}, InWidget({column, 8}));
    }
    void ClickSwatch(int x, Qt::MouseButton button = Qt::LeftButton) {
        // The divider sits at column 45 (see SwatchFrameAndChannelBars), so an x below 45 hits the
        // left swatch and one above it hits the right.
        QTest::mouseClick(picker.Swatches(), button, {}, InWidget({x, 20}));
    }
    /// The colours shown in the left and the right swatch.
    PackedColour LeftSwatch() const { return PixelOf(picker.Swatches()->Picture(), 20, 20); }
    // Both samples are taken at row 20, with x 20 left of the divider at 45 and x 70 right of it.
    PackedColour RightSwatch() const { return PixelOf(picker.Swatches()->Picture(), 70, 20); }
};

}  // namespace

// QtTest runs each private slot as a test, and runs a slot named with _data first to build rows
// for its partner, which then runs once per row.
class ColourPickerTest : public QObject {
    Q_OBJECT
  private slots:
    void LayoutAndTexts();
    void OkAndCancel_data();
    void OkAndCancel();
    void OpensWithTheStartColourInBothSwatches();
    void LeftSwatchReturnsTheClickedPaletteColour();
    void DraggingPastTheFieldKeepsTheEdgePixel();
    void HoverMovesOnlyTheChannelBars();
    void SaturationBarEnds_data();
    void SaturationBarEnds();
    void SaturationLabelColour_data();
    void SaturationLabelColour();
    void PaletteMenuSwitchesThePicture_data();
    void PaletteMenuSwitchesThePicture();
    void BrokenPaletteIsReportedAndThePickerStaysUsable_data();
    void BrokenPaletteIsReportedAndThePickerStaysUsable();
    void UserPaletteComesFromTheDataFolderFirst_data();
    void UserPaletteComesFromTheDataFolderFirst();
    void InfoTextDescribesTheSelectedSwatch_data();
    void InfoTextDescribesTheSelectedSwatch();
    void ClosingTheInfoWindowCancelsThePick();
    void SwatchFrameAndChannelBars();
};

void ColourPickerTest::LayoutAndTexts() {
    PickerFixture f;
    hv::ColourPicker& picker = f.picker;
    QCOMPARE(picker.objectName(), QStringLiteral("ColourPicker"));
    QCOMPARE(picker.windowTitle(), QStringLiteral("Colour picker"));
    QCOMPARE(picker.windowType(), Qt::Tool);
    // The 320 x 73 field holds the 316 x 69 palette picture inside its 2-pixel border; the bar
    // starts one pixel below at y 74.
    QCOMPARE(picker.Field()->geometry(), QRect(0, 0, 320, 73));
    QCOMPARE(picker.SaturationBar()->geometry(), QRect(0, 74, 320, 20));
    QCOMPARE(picker.Swatches()->geometry(), QRect(0, 96, 94, 49));
    QCOMPARE(picker.Details()->geometry(), QRect(96, 96, 140, 49));
    QCOMPARE(picker.OkButton()->geometry(), QRect(240, 96, 81, 25));
    QCOMPARE(picker.CancelButton()->geometry(), QRect(240, 120, 81, 25));
    QCOMPARE(picker.OkButton()->text(), QStringLiteral("Ok"));
    QCOMPARE(picker.CancelButton()->text(), QStringLiteral("Cancel"));
    QCOMPARE(picker.SaturationBar()->toolTip(), QStringLiteral("Saturation ..."));
    QCOMPARE(picker.Swatches()->toolTip(), QStringLiteral("Custom colour ..."));
    QCOMPARE(picker.Details()->toolTip(), QStringLiteral("Channel data ..."));
    QCOMPARE(picker.Field()->cursor().shape(), Qt::CrossCursor);
    QCOMPARE(picker.SaturationBar()->cursor().shape(), Qt::CrossCursor);
    QStringList palettes;
    for (QAction* item : picker.PalettesMenu()->actions()) {
        palettes << item->text();
    }
    // The comparison checks the order of the palette menu items, not only which ones are present.
    QCOMPARE(palettes,
             (QStringList{"Spectrum", "Palette", "Clear skies", "Forest", "Grey", "User"}));
    QCOMPARE(picker.InfoMenu()->actions().size(), 1);
    QCOMPARE(picker.InfoMenu()->actions()[0]->text(), QStringLiteral("Info..."));
}

void ColourPickerTest::OkAndCancel_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("action");
    QTest::addColumn<std::optional<std::int32_t>>("expected");
    // An empty expected optional means the pick was cancelled; a value is the colour
    // ShowColourPicker returned.
    QTest::newRow("Ok returns the right swatch") << 0xFFFFFF << "ok" << std::optional(0xFFFFFF);
    QTest::newRow("left swatch, then Ok") << 0x3366CC << "left ok" << std::optional(0x3366CC);
    QTest::newRow("Cancel") << 0xFFFFFF << "cancel" << std::optional<std::int32_t>();
    QTest::newRow("window closed") << 0xFFFFFF << "close" << std::optional<std::int32_t>();
    QTest::newRow("Escape") << 0x3366CC << "escape" << std::optional<std::int32_t>();
    // A start of -1 goes through the int column into the request, and the expected 0 shows the
    // picker replaced it with black.
    QTest::newRow("no colour starts as black") << -1 << "ok" << std::optional(0);
}

void ColourPickerTest::OkAndCancel() {
    QFETCH(int, start);
    QFETCH(QString, action);
    QFETCH(std::optional<std::int32_t>, expected);
    hv::testing::TempFolder data;
    hv::testing::ScriptedPrompter prompter;
    prompter.SetUnexpectedHandler(
        [](const std::string& what) { QTest::qFail(what.c_str(), __FILE__, __LINE__); });
    const hv::ProgramFolder folder(ProgramDir(), data.path());
    QWidget owner;
    owner.show();
    bool ran = false;
    // OnModalWindow registers a callback for the next modal window. It must come before
    // ShowColourPicker, which blocks until the picker closes; ran proves the callback actually
    // ran.
    OnModalWindow([&](QWidget* modal) {
        auto* picker = qobject_cast<hv::ColourPicker*>(modal);
        QVERIFY(picker != nullptr);
        ran = true;
        // "left ok" selects the left swatch first, then also reaches the Ok branch because
        // endsWith matches both "ok" and "left ok".
        if (action == "left ok") {
            QTest::mouseClick(picker->Swatches(), Qt::LeftButton, {}, InWidget({10, 10}));
            QVERIFY(picker->BaseSelected());
        }
        if (action.endsWith("ok")) {
            QTest::mouseClick(picker->OkButton(), Qt::LeftButton);
        } else if (action == "cancel") {
            QTest::mouseClick(picker->CancelButton(), Qt::LeftButton);
        } else if (action == "close") {
            picker->close();
        } else {
            QTest::keyClick(picker, Qt::Key_Escape);
        }
    });
    // The request carries the start colour, the saturation bar position and the palette name; 150
    // is the bar position where the result equals the base colour.
    const hv::ColourPickRequest request{start, 150, "Spectrum"};
    QCOMPARE(hv::ShowColourPicker(request, folder, prompter, &owner), expected);
    QVERIFY(ran);
    QVERIFY(prompter.shown().empty());
}

void ColourPickerTest::OpensWithTheStartColourInBothSwatches() {
    PickerFixture f;
    // StartPick sets up a pick on the already shown picker without blocking, unlike
    // ShowColourPicker.
    f.picker.StartPick(0x2040A0, 150, "Spectrum");
    QCOMPARE(f.picker.BaseColour(), 0x2040A0);
    QCOMPARE(f.picker.ResultColour(), 0x2040A0);
    QCOMPARE(f.LeftSwatch(), 0x2040A0);
    QCOMPARE(f.RightSwatch(), 0x2040A0);
    QVERIFY(!f.picker.BaseSelected());
    QCOMPARE(f.picker.TargetPoint(), hv::FieldPoint{});
    // Result stays kNoColour until Ok is pressed.
    QCOMPARE(f.picker.Result(), hv::kNoColour);
    // The palette is shown, with the ring around the top-left corner inverted over it.
    const fs::path spectrum = ProgramDir() / "Spectra" / "Spectrum.bmp";
    const QImage& field = f.picker.Field()->Picture();
    QCOMPARE(field.size(), QSize(316, 69));
    // (200, 40) is far from the ring, so the field shows the bitmap unchanged there.
    QCOMPARE(PixelOf(field, 200, 40), BitmapPixel(spectrum, {200, 40}));
    // With the target at (0, 0) the ring passes through (5, 0), where the bitmap colour is
    // inverted by ContraColour.
    QCOMPARE(PixelOf(field, 5, 0), hv::ContraColour(BitmapPixel(spectrum, {5, 0})));
}

void ColourPickerTest::LeftSwatchReturnsTheClickedPaletteColour() {
    PickerFixture f;
    f.picker.StartPick(0xFFFFFF, 150, "Spectrum");
    const QPoint at(120, 30);
    const PackedColour expected = BitmapPixel(ProgramDir() / "Spectra" / "Spectrum.bmp", at);
    // The expected colour must differ from the start colour, or the checks below could pass
    // without the click doing anything.
    QVERIFY(expected != 0xFFFFFF);
    f.ClickField(at);
    QCOMPARE(f.picker.TargetPoint(), (hv::FieldPoint{120, 30}));
    QCOMPARE(f.picker.BaseColour(), expected);
    // The bar is still at position 150, so the result equals the base colour.
    QCOMPARE(f.picker.ResultColour(), expected);  // the bar sits at the base colour
    QCOMPARE(f.LeftSwatch(), expected);
    // The ring follows the click.
    QCOMPARE(PixelOf(f.picker.Field()->Picture(), 125, 30),
             hv::ContraColour(BitmapPixel(ProgramDir() / "Spectra" / "Spectrum.bmp", {125, 30})));
    // x 10 falls on the left swatch, which selects the base colour as the one Ok returns.
    f.ClickSwatch(10);
    QVERIFY(f.picker.BaseSelected());
    QTest::mouseClick(f.picker.OkButton(), Qt::LeftButton);
    QCOMPARE(f.picker.Result(), expected);
}

void ColourPickerTest::DraggingPastTheFieldKeepsTheEdgePixel() {
    PickerFixture f;
    f.picker.StartPick(0xFFFFFF, 150, "Forest");
    const fs::path forest = ProgramDir() / "Spectra" / "Forest.bmp";
    QWidget* field = f.picker.Field();
    QTest::mousePress(field, Qt::LeftButton, {}, InWidget({100, 30}));
    // Widget (500, 200) is area (498, 198); it is clamped to (315, 68), the last column and row of
    // the 316 x 69 field.
    MoveWithButtons(field, InWidget({500, 200}), Qt::LeftButton);
    QCOMPARE(f.picker.TargetPoint(), (hv::FieldPoint{315, 68}));
    QCOMPARE(f.picker.BaseColour(), BitmapPixel(forest, {315, 68}));
    // Widget (-40, -9) is area (-42, -11), which clamps to (0, 0); the release updates the target
    // as well as the moves.
    QTest::mouseRelease(field, Qt::LeftButton, {}, InWidget({-40, -9}));
    QCOMPARE(f.picker.TargetPoint(), (hv::FieldPoint{0, 0}));
    QCOMPARE(f.picker.BaseColour(), BitmapPixel(forest, {0, 0}));
    // A press on the border picks the pixel beside it, not one that isn't there.
    QTest::mousePress(field, Qt::LeftButton, {}, QPoint(319, 72));
    QCOMPARE(f.picker.TargetPoint(), (hv::FieldPoint{315, 68}));
    QVERIFY(f.prompter.shown().empty());
}

void ColourPickerTest::HoverMovesOnlyTheChannelBars() {
    PickerFixture f;
    f.picker.StartPick(0x000000, 150, "Spectrum");
    const PackedColour hovered = BitmapPixel(ProgramDir() / "Spectra" / "Spectrum.bmp", {60, 20});
    // A move with no buttons held is a hover: it updates the hover point, hover colour and channel
    // bars, while base colour and target stay as they were.
    MoveWithButtons(f.picker.Field(), InWidget({60, 20}), Qt::NoButton);
    QCOMPARE(f.picker.HoverPoint(), (hv::FieldPoint{60, 20}));
    QCOMPARE(f.picker.HoverColour(), hovered);
    QCOMPARE(f.picker.BaseColour(), 0);
    QCOMPARE(f.picker.TargetPoint(), hv::FieldPoint{});
    // The whole details picture is compared with a freshly drawn one for the hovered colour.
    QCOMPARE(f.picker.Details()->Picture(), hv::ChannelBarsPicture(hovered));
}

void ColourPickerTest::SaturationBarEnds_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("saturation");  // of the expected result: 0 grey, 255 over-saturated
    // Column 16 gives position 0. Column -2 gives -18, clamped to 0. Column 166 gives 150. Column
    // 400 gives 384, clamped to 299.
    QTest::newRow("left end is grey") << 16 << 0 << 0;
    QTest::newRow("before the bar stops at grey") << -2 << 0 << 0;
    QTest::newRow("base colour mark") << 166 << 150 << -1;
    QTest::newRow("past the end stops at 299") << 400 << 299 << -1;
}

void ColourPickerTest::SaturationBarEnds() {
    QFETCH(int, column);
    QFETCH(int, position);
    QFETCH(int, saturation);
    PickerFixture f;
    const PackedColour base = hv::RGBToColour({200, 90, 40});
    f.picker.StartPick(base, 150, "Spectrum");
    f.ClickBar(column);
    QCOMPARE(f.picker.SaturationPosition(), position);
    // A saturation of -1 in a row means the expected colour is taken from SaturationBarColour at
    // that position instead of a fixed saturation.
    const PackedColour expected =
        saturation >= 0 ? hv::SetColourSaturation(base, static_cast<std::uint8_t>(saturation))
                        : hv::SaturationBarColour(base, position);
    QCOMPARE(f.picker.ResultColour(), expected);
    QCOMPARE(f.RightSwatch(), expected);
    QCOMPARE(f.LeftSwatch(), base);
    // Row 0 of the bar shows the colour of each position.
    QCOMPARE(PixelOf(f.picker.SaturationBar()->Picture(), position + 16, 0), expected);
    if (position == 150) {
        QCOMPARE(expected, base);
    }
}

void ColourPickerTest::SaturationLabelColour_data() {
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("label");
    QTest::addColumn<int>("other");
    // A light base draws the number in black (0) and a dark base in white, whichever end of the
    // bar is selected.
    QTest::newRow("light base, grey end") << hv::RGBToColour({250, 230, 200}) << 0 << 0 << 0xFFFFFF;
    QTest::newRow("dark base, grey end") << hv::RGBToColour({20, 40, 90}) << 0 << 0xFFFFFF << 0;
    QTest::newRow("dark base, over-saturated end")
        << hv::RGBToColour({20, 40, 90}) << 300 << 0xFFFFFF << 0;
    QTest::newRow("light base, over-saturated end")
        << hv::RGBToColour({250, 230, 200}) << 300 << 0 << 0xFFFFFF;
}

void ColourPickerTest::SaturationLabelColour() {
    QFETCH(int, base);
    QFETCH(int, position);
    QFETCH(int, label);
    QFETCH(int, other);
    PickerFixture f;
    // Here the position is passed straight to StartPick, and 300 gives the over-saturated result
    // checked below.
    f.picker.StartPick(base, position, "Grey");
    QCOMPARE(f.picker.ResultColour(), position == 0
                                          ? hv::SetColourSaturation(base, 0)
                                          : hv::SetColourSaturation(base, hv::kOverSaturation));
    // The number ("-100" or "100") is drawn in the label colour, never in the other one.
    const QImage& bar = f.picker.SaturationBar()->Picture();
    // The scan covers a strip 24 wide over rows 1 to 12 from the label's left column, held below x
    // 316 so that a label near the right end does not read past the picture.
    const int left = hv::SaturationLabelX(position);
    int labelPixels = 0;
    int otherPixels = 0;
    for (int y = 1; y < 13; ++y) {
        for (int x = left; x < std::min(left + 24, 316); ++x) {
            labelPixels += PixelOf(bar, x, y) == label;
            otherPixels += PixelOf(bar, x, y) == other;
        }
    }
    // More than five pixels in the label colour show that the number was drawn; the count is
    // printed if the check fails.
    QVERIFY2(labelPixels > 5, qPrintable(QString::number(labelPixels)));
    QCOMPARE(otherPixels, 0);
}

void ColourPickerTest::PaletteMenuSwitchesThePicture_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("file");
    QTest::newRow("Spectrum") << "Spectrum"
                              << "Spectrum.bmp";
    QTest::newRow("Palette") << "Palette"
                             << "Palette.bmp";
    QTest::newRow("Clear skies") << "Clear skies"
                                 << "Clear.bmp";
    QTest::newRow("Forest") << "Forest"
                            << "Forest.bmp";
    QTest::newRow("Grey") << "Grey"
                          << "Grey.bmp";
    QTest::newRow("User") << "User"
                          << "User.bmp";
}

void ColourPickerTest::PaletteMenuSwitchesThePicture() {
    QFETCH(QString, item);
    QFETCH(QString, file);
    PickerFixture f;
    // Start on a palette other than the one chosen, so that the picture must change.
    const char* start = item == "Grey" ? "Forest" : "Grey";
    f.picker.StartPick(0xFFFFFF, 150, start);
    const QPoint at(200, 34);
    // Setting the target first checks that the target point and the colours under it survive the
    // palette switch.
    f.ClickField(at);
    const QImage before = f.picker.Field()->Picture();
    ScriptedChooser chooser{item, {}};
    f.picker.SetMenuChooser(chooser.Function());
    f.ClickField({10, 10}, Qt::RightButton);
    // Exactly one menu was shown, and it was the palettes menu: a right-click on the field opens
    // that menu only.
    QCOMPARE(chooser.shown, QList<QMenu*>{f.picker.PalettesMenu()});
    // The ring stays, the palette under it changes, and both swatches take its colour there.
    const fs::path bitmap = ProgramDir() / "Spectra" / file.toStdString();
    const PackedColour expected = BitmapPixel(bitmap, at);
    QVERIFY(f.picker.Field()->Picture() != before);
    // (250, 60) is away from the ring at (200, 34), so that pixel must match the new bitmap
    // exactly.
    QCOMPARE(PixelOf(f.picker.Field()->Picture(), 250, 60), BitmapPixel(bitmap, {250, 60}));
    QCOMPARE(f.picker.TargetPoint(), (hv::FieldPoint{200, 34}));
    QCOMPARE(f.picker.BaseColour(), expected);
    QCOMPARE(f.LeftSwatch(), expected);
    QCOMPARE(f.RightSwatch(), expected);
    QVERIFY(f.prompter.shown().empty());
}

/// The 54-byte header of a 24-bit bitmap of width x height pixels stored top to bottom (a
/// negative height), with a few pixels' data after it.
static std::string TopDownBitmapHeader(std::int32_t width, std::int32_t height) {
    // put writes each value lowest byte first, giving the little-endian fields a BMP header uses.
    std::string bytes = "BM";
    const auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    // 54 header bytes plus the 96 bytes appended at the end.
    put(54 + 96, 4);  // file size
    put(0, 4);        // reserved
    put(54, 4);       // pixel data offset
    put(40, 4);       // info header size
    put(static_cast<std::uint32_t>(width), 4);
    // The negated height is written as its two's-complement bit pattern, which marks the rows as
    // stored top to bottom.
    put(static_cast<std::uint32_t>(-height), 4);  // top to bottom
    put(1, 2);                                    // planes
    put(24, 2);                                   // bits a pixel
    put(0, 4);                                    // no compression
    put(0, 4);                                    // image size
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    // With width 8, each 24-bit row takes 24 bytes, so 96 bytes hold only 4 rows.
    bytes.append(96, '\x40');
    return bytes;
}

void ColourPickerTest::BrokenPaletteIsReportedAndThePickerStaysUsable_data() {
    QTest::addColumn<QString>("content");  // "" no file, "dir" a folder, else the file's bytes
    QTest::addColumn<QString>("number");
    // A missing file and a folder in its place share one error number; unreadable or empty content
    // shares the other.
    QTest::newRow("missing") << ""
                             << "Number [53]";
    QTest::newRow("a folder") << "dir"
                              << "Number [53]";
    QTest::newRow("not a picture") << "BM this is no bitmap"
                                   << "Number [481]";
    // " " stands in for an empty file because "" means no file at all; trimmed() below turns it
    // into zero bytes.
    QTest::newRow("empty") << " "
                           << "Number [481]";
    // A bitmap stored top to bottom gives a negative height; its size must still be checked.
    QTest::newRow("top-down and too tall") << "top-down-tall"
                                           << "Number [481]";
}

void ColourPickerTest::BrokenPaletteIsReportedAndThePickerStaysUsable() {
    QFETCH(QString, content);
    QFETCH(QString, number);
    hv::testing::TempFolder assets;
    const fs::path spectrum = assets / "Spectra" / "Spectrum.bmp";
    fs::create_directories(assets / "Spectra");
    if (content == "dir") {
        // A folder created at the bitmap's path, so a file of that name cannot be read.
        fs::create_directories(spectrum);
    } else if (content == "top-down-tall") {
        hv::testing::WriteWholeFile(spectrum, TopDownBitmapHeader(8, 1'310'757));
    } else if (!content.isEmpty()) {
        hv::testing::WriteWholeFile(spectrum, content.trimmed().toStdString());
    }
    // A solid grey palette, so any later click on it gives (90, 90, 90).
    WriteSolidPalette(assets / "Spectra" / "Grey.bmp", qRgb(90, 90, 90));
    // The fixture reads assets from the temporary folder, so the built palettes play no part here.
    PickerFixture f(assets.path());
    f.picker.StartPick(0x336699, 150, "Spectrum");
    // StartPick reports the broken palette once and does not throw or block.
    QCOMPARE(f.prompter.shown().size(), std::size_t{1});
    const auto& report = f.prompter.shown()[0];
    QCOMPARE(QString::fromStdString(report.title), QStringLiteral("Non-fatal error"));
    QCOMPARE(report.icon, hv::PromptIcon::Warning);
    // The report's lines are joined with CRLF; the third line is not checked.
    const QStringList lines = QString::fromStdString(report.text).split("\r\n");
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], QStringLiteral("ColourPicker.LoadField() generated an error..."));
    QCOMPARE(lines[1], number);
    QVERIFY(lines[3].contains(QStringLiteral("Spectrum.bmp")));
    // The start colour stands, and the picker still works.
    QCOMPARE(f.picker.BaseColour(), 0x336699);
    QCOMPARE(f.RightSwatch(), 0x336699);
    // Column 16 is position 0, so the result becomes the start colour with saturation 0.
    f.ClickBar(16);
    QCOMPARE(f.picker.ResultColour(), hv::SetColourSaturation(0x336699, 0));
    ScriptedChooser chooser{"Grey", {}};
    f.picker.SetMenuChooser(chooser.Function());
    // The right-click switches to Grey through the chooser, then the left-click picks a pixel from
    // it.
    f.ClickField({10, 10}, Qt::RightButton);
    f.ClickField({100, 30});
    QCOMPARE(f.picker.BaseColour(), hv::RGBToColour({90, 90, 90}));
    // Going back to the broken palette reports again and changes nothing.
    const QImage greyField = f.picker.Field()->Picture();
    // The chooser's lambda reads text through this, so the next menu selects "Spectrum".
    chooser.text = "Spectrum";
    f.ClickField({10, 10}, Qt::RightButton);
    QCOMPARE(f.prompter.shown().size(), std::size_t{2});
    // The failed load leaves the Grey picture and base colour in place.
    QCOMPARE(f.picker.Field()->Picture(), greyField);
    QCOMPARE(f.picker.BaseColour(), hv::RGBToColour({90, 90, 90}));
    QTest::mouseClick(f.picker.OkButton(), Qt::LeftButton);
    // The bar stays at position 0 from the earlier click, so Ok returns grey at saturation 0.
    QCOMPARE(f.picker.Result(), hv::SetColourSaturation(hv::RGBToColour({90, 90, 90}), 0));
}

void ColourPickerTest::UserPaletteComesFromTheDataFolderFirst_data() {
    QTest::addColumn<bool>("written");
    QTest::newRow("written by Create palette") << true;
    QTest::newRow("as delivered") << false;
}

void ColourPickerTest::UserPaletteComesFromTheDataFolderFirst() {
    QFETCH(bool, written);
    PickerFixture f;
    if (written) {
        // The palette is written at the data folder's user palette path, which should win over the
        // delivered User.bmp.
        WriteSolidPalette(f.folder.UserPaletteTarget(), qRgb(10, 200, 30));
    }
    // The lowercase name still resolves to the user palette, as the expected colours and the
    // absence of prompts show.
    f.picker.StartPick(0xFFFFFF, 150, "user");
    f.ClickField({150, 30});
    const PackedColour expected =
        written ? hv::RGBToColour({10, 200, 30})
                : BitmapPixel(ProgramDir() / "Spectra" / "User.bmp", {150, 30});
    QCOMPARE(f.picker.BaseColour(), expected);
    QVERIFY(f.prompter.shown().empty());
}

void ColourPickerTest::InfoTextDescribesTheSelectedSwatch_data() {
    QTest::addColumn<bool>("left");
    QTest::addColumn<QString>("text");
    QTest::newRow("left swatch") << true
                                 << "Current colour information;\nRGB [255; 0; 0]\n"
                                    "HSV [0; 240; 120]\n\n";
    QTest::newRow("right swatch") << false
                                  << "Current colour information;\nRGB [128; 128; 128]\n"
                                     "HSV [0; 0; 120]\n\nBased on screen colour;     \n"
                                     "RGB [255; 0; 0]\nHSV [0; 240; 120]\n\n"
                                     "Saturational translation of -100";
}

void ColourPickerTest::InfoTextDescribesTheSelectedSwatch() {
    QFETCH(bool, left);
    QFETCH(QString, text);
    PickerFixture f;
    f.picker.StartPick(0x0000FF, 150, "Spectrum");
    // Column 0 is position -16, clamped to 0, so the result is fully desaturated.
    f.ClickBar(0);
    if (left) {
        f.ClickSwatch(10);
    }
    ScriptedChooser chooser{"Info...", {}};
    f.picker.SetMenuChooser(chooser.Function());
    QStringList shown;
    // The info shower replaces the real information window; the window must be owned by the
    // picker.
    f.picker.SetInfoShower([&](const QString& info, const QString& title, QWidget* owner) {
        shown << info << title;
        QCOMPARE(owner, &f.picker);
    });
    // x 60 is on the right swatch, but the text follows the selected swatch, not the one clicked.
    f.ClickSwatch(60, Qt::RightButton);
    QCOMPARE(chooser.shown, QList<QMenu*>{f.picker.InfoMenu()});
    QCOMPARE(shown, (QStringList{text, "Current colour information"}));
    // A middle press opens nothing.
    f.ClickSwatch(60, Qt::MiddleButton);
    QCOMPARE(chooser.shown.size(), 1);
}

void ColourPickerTest::ClosingTheInfoWindowCancelsThePick() {
    PickerFixture f;
    // The picker is hidden first, so the modal run started by InitializeColourPicker is what shows
    // it.
    f.picker.hide();
    ScriptedChooser chooser{"Info...", {}};
    f.picker.SetMenuChooser(chooser.Function());
    bool closedInfo = false;
    OnModalWindow([&](QWidget* modal) {
        QCOMPARE(modal, &f.picker);
        // The information window is modal in turn; close it as soon as it runs.
        OnModalWindow([&](QWidget* info) {
            QCOMPARE(info->objectName(), QStringLiteral("InfoBox"));
            QTest::mouseClick(info->findChild<QPushButton*>("cmdClose"), Qt::LeftButton);
            closedInfo = true;
        });
        QTest::mouseClick(f.picker.Swatches(), Qt::RightButton, {}, InWidget({60, 20}));
    });
    // Closing the information window ends the whole pick: InitializeColourPicker returns kNoColour
    // and the picker is hidden.
    QCOMPARE(f.picker.InitializeColourPicker(0xFFFFFF, 150, "Spectrum"), hv::kNoColour);
    QVERIFY(closedInfo);
    QVERIFY(!f.picker.isVisible());
}

void ColourPickerTest::SwatchFrameAndChannelBars() {
    // The selection frame is dotted and inverted: every other pixel along the top edge of the
    // selected swatch is the inverse of the swatch colour.
    const PackedColour base = hv::RGBToColour({10, 20, 30});
    const PackedColour result = hv::RGBToColour({200, 100, 50});
    // The last argument selects the left swatch when true; with false the dotted frame goes around
    // the right swatch, starting at column 46.
    const QImage right = hv::SwatchesPicture(base, result, false);
    // Column 46 is inverted and column 47 is not, so the frame is dotted.
    QCOMPARE(PixelOf(right, 46, 0), hv::ContraColour(result));
    QCOMPARE(PixelOf(right, 47, 0), result);
    QCOMPARE(PixelOf(right, 45, 20), 0);  // the divider
    QCOMPARE(PixelOf(right, 0, 0), base);
    const QImage left = hv::SwatchesPicture(base, result, true);
    // With the left swatch selected, its top-left pixel is inverted and the right swatch is left
    // plain.
    QCOMPARE(PixelOf(left, 0, 0), hv::ContraColour(base));
    QCOMPARE(PixelOf(left, 46, 0), result);

    // Channel bars: a third of a pixel per step from column 30, 255 reaching column 115.
    const QImage bars = hv::ChannelBarsPicture(hv::RGBToColour({255, 0, 90}));
    const PackedColour red = hv::RGBToColour({255, 110, 70});
    const PackedColour blue = hv::RGBToColour({150, 140, 240});
    QCOMPARE(PixelOf(bars, 114, 7), red);
    QCOMPARE(PixelOf(bars, 116, 7), 0xFFFFFF);
    QCOMPARE(PixelOf(bars, 31, 22), 0xFFFFFF);  // green 0: only the base line
    // With green 0, only the base line at column 30 is drawn, and the pixel after it is white.
    QCOMPARE(PixelOf(bars, 30, 22), 0);
    QCOMPARE(PixelOf(bars, 60, 37), blue);
    QCOMPARE(PixelOf(bars, 61, 37), 0xFFFFFF);
}

// QTEST_MAIN creates the application and runs every slot. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(ColourPickerTest)
#include "colour_picker_test.moc"

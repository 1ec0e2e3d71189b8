/*
 * Builds the colour picker dialog from four picture surfaces, two buttons and two menus, and wires
 * the surfaces' mouse signals to the pick handlers for one modal pick. StartPick resets all the
 * pick state and redraws before exec() shows the window. OK copies the selected swatch into
 * rgbReturn_, while Cancel, closing or a failure leave it at kNoColour. The menu and
 * information-window hooks default to the real Qt calls and can be swapped by tests.
 */
#include "window/colour_picker/colour_picker_window.h"

#include <QAction>
#include <QPalette>
#include <exception>

#include "colour/colour_functions.h"
#include "colour/saturation_bar.h"
#include "display/render_primitives.h"
#include "window/info/info_box.h"

namespace hv {
namespace {

// Control rectangles in the client area, each control a drawing area inside a 2-px border. The
// buttons reach one pixel past the 320-px controls, so the client is 321 px wide.
constexpr QRect kFieldRect(0, 0, 320, 73);
// Each rectangle minus its 2-px border gives its picture size: 320 x 73 becomes the 316 x 69 field
// and 320 x 20 the 316 x 16 saturation bar.
constexpr QRect kSatBarRect(0, 74, 320, 20);
constexpr QRect kResultRect(0, 96, 94, 49);
constexpr QRect kDetailRect(96, 96, 140, 49);
// OK spans rows 96 to 120 and Cancel rows 120 to 144, so Cancel's bottom edge sets the client
// height of 145.
constexpr QRect kOkRect(240, 96, 81, 25);
constexpr QRect kCancelRect(240, 120, 81, 25);
constexpr QSize kClientSize(321, 145);

// Default MenuChooser: runs the menu's own event loop and returns the chosen action, or null.
QAction* ExecMenu(QMenu& menu, QPoint globalPosition) {
    return menu.exec(globalPosition);
}

void ShowInfoWindow(const QString& text, const QString& title, QWidget* owner) {
    ShowInfoBox(text, title, owner);
}

// The dialog's window colour, handed to the palette field at construction.
PackedColour WindowBackground(const QWidget& widget) {
    return FromQRgb(widget.palette().color(QPalette::Window).rgb());
}

}  // namespace

// field_ is built after the QDialog base, so WindowBackground already reads the dialog's palette.
// Every control and menu is a child of the dialog, and Qt deletes them with it.
ColourPicker::ColourPicker(const ProgramFolder& folder, Prompter& prompter, QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint),
      folder_(folder),
      prompter_(prompter),
      chooseFromMenu_(ExecMenu),
      showInfo_(ShowInfoWindow),
      field_(WindowBackground(*this)),
      bar_(new ColourPickerSurface(this)),
      satBar_(new ColourPickerSurface(this)),
      picResult_(new ColourPickerSurface(this)),
      picDetail_(new ColourPickerSurface(this)),
      cmdOK_(new QPushButton(QStringLiteral("Ok"), this)),
      cmdCancel_(new QPushButton(QStringLiteral("Cancel"), this)),
      palettesMenu_(new QMenu(QStringLiteral("Palettes"), this)),
      infoMenu_(new QMenu(this)) {
    // The object name must equal kObjectName, the name the information window looks for.
    setObjectName(QLatin1String(kObjectName));
    setWindowTitle(QStringLiteral("Colour picker"));
    setFixedSize(kClientSize);
    BuildControls();
    BuildMenus();
    ConnectControls();
}

void ColourPicker::BuildControls() {
    bar_->setObjectName(QStringLiteral("Bar"));
    bar_->setGeometry(kFieldRect);
    bar_->setCursor(Qt::CrossCursor);
    // The channel bars follow the pointer over the field without a button held.
    bar_->setMouseTracking(true);

    // Without mouse tracking, the saturation bar gets moves only while a button is held.
    satBar_->setObjectName(QStringLiteral("SatBar"));
    satBar_->setGeometry(kSatBarRect);
    satBar_->setCursor(Qt::CrossCursor);
    satBar_->setToolTip(QStringLiteral("Saturation ..."));
    // The white background matches the white picture drawn for the bar.
    satBar_->SetBackgroundColour(Qt::white);

    picResult_->setObjectName(QStringLiteral("picResult"));
    picResult_->setGeometry(kResultRect);
    picResult_->setToolTip(QStringLiteral("Custom colour ..."));

    picDetail_->setObjectName(QStringLiteral("picDetail"));
    picDetail_->setGeometry(kDetailRect);
    picDetail_->setToolTip(QStringLiteral("Channel data ..."));
    picDetail_->SetBackgroundColour(Qt::white);

    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setGeometry(kOkRect);
    cmdOK_->setDefault(true);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel_->setGeometry(kCancelRect);
}

void ColourPicker::BuildMenus() {
    palettesMenu_->setObjectName(QStringLiteral("mnuPalettes"));
    for (const PaletteChoice& choice : kPaletteChoices) {
        QAction* item = palettesMenu_->addAction(QString::fromLatin1(
            choice.menuText.data(), static_cast<qsizetype>(choice.menuText.size())));
        // The palette's name rides along as the action's data, separate from the menu text.
        item->setData(
            QString::fromLatin1(choice.name.data(), static_cast<qsizetype>(choice.name.size())));
    }
    infoMenu_->setObjectName(QStringLiteral("mnuInfo"));
    infoMenu_->addAction(QStringLiteral("Info..."));
}

void ColourPicker::ConnectControls() {
    connect(bar_, &ColourPickerSurface::Pressed, this, &ColourPicker::FieldPressed);
    connect(bar_, &ColourPickerSurface::Moved, this, &ColourPicker::FieldMoved);
    connect(bar_, &ColourPickerSurface::Released, this, &ColourPicker::FieldReleased);
    // On the saturation bar only the left button moves the position, on press, drag and release
    // alike.
    connect(satBar_, &ColourPickerSurface::Pressed, this,
            [this](QPoint position, Qt::MouseButton button, QPoint) {
                if (button == Qt::LeftButton) {
                    BarDragged(position);
                }
            });
    connect(satBar_, &ColourPickerSurface::Moved, this,
            [this](QPoint position, Qt::MouseButtons buttons) {
                if (buttons.testFlag(Qt::LeftButton)) {
                    BarDragged(position);
                }
            });
    connect(satBar_, &ColourPickerSurface::Released, this,
            [this](QPoint position, Qt::MouseButton button) {
                if (button == Qt::LeftButton) {
                    BarDragged(position);
                }
            });
    // The swatches react only to presses; their moves and releases are not connected.
    connect(picResult_, &ColourPickerSurface::Pressed, this, &ColourPicker::SwatchesPressed);
    connect(cmdOK_, &QPushButton::clicked, this, &ColourPicker::AcceptPick);
    // reject() leaves rgbReturn_ at the kNoColour that StartPick set.
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void ColourPicker::StartPick(PackedColour rgbIn, int intSaturation, std::string_view strPalette) {
    // The palette loads first; the colours it picks under the ring are then replaced by the start
    // colour below.
    LoadField(strPalette);
    // A damaged settings file can hand in a value that is no colour; it starts as the black it
    // would show, and OK can never return "no colour".
    const PackedColour start = IsPackedColour(rgbIn) ? rgbIn : 0;
    baseColour_ = start;
    hoverColour_ = start;
    // An out-of-range position is limited to 0 ... 300, e.g. 400 becomes 300.
    saturationPosition_ = LimitSaturationPosition(intSaturation);
    resultColour_ = SaturationBarColour(start, saturationPosition_);
    // Reset so that a repeated pick never returns the previous pick's colour.
    rgbReturn_ = kNoColour;
    // A value-initialised point: the top-left corner.
    targetPoint_ = {};
    hoverPoint_ = {};
    baseSelected_ = false;
    // Drawing comes last, once the state it shows is complete.
    DrawTarget();
    DrawPalette();
    DrawColours();
    DrawDetails();
}

PackedColour ColourPicker::InitializeColourPicker(PackedColour rgbIn, int intSaturation,
                                                  std::string_view strPalette) {
    try {
        StartPick(rgbIn, intSaturation, strPalette);
        // Centred on the owner: a dialog with a parent is placed over it when shown.
        exec();
        // exec() returns after accept() or reject(); the window is hidden before the value is
        // returned.
        hide();
        return rgbReturn_;
    } catch (const std::exception& failure) {
        // A failure is reported as number 5 under this procedure's name, then the window is
        // hidden.
        Report("InitializeColourPicker", 5, failure.what());
        hide();
        // No colour rather than black: the caller must not apply a colour nobody chose.
        return kNoColour;
    }
}

void ColourPicker::AcceptPick() {
    // The swatch in the dotted frame decides: the base colour when it is selected, the bar's
    // result otherwise.
    rgbReturn_ = baseSelected_ ? baseColour_ : resultColour_;
    accept();
}

}  // namespace hv

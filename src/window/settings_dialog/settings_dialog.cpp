/*
 * Builds the modal numeric settings dialog. The constructor copies the request's two value ranges
 * and decimals, and marks each numeric and colour row active when it has a caption. It then builds
 * the frames and buttons, sizes the window to the active rows and fills the controls. Slider drags
 * and committed text go through ApplySlider or ApplyText into values_, then Refresh clamps each
 * value and rewrites both controls. OK stores result_ and accepts the dialog, and
 * InitializeSettingsDialog runs exec and returns result_, which stays empty unless OK was pressed.
 */
#include "window/settings_dialog/settings_dialog.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include "settings/number_setting.h"
#include "settings/value_text.h"
#include "window/info/info_box.h"

namespace hv {
namespace {

// The buttons end at 169 + 89 = 258, the dialog's width, while the frames are one pixel narrower
// at 257.
constexpr int kDialogWidth = 258;
constexpr int kFrameTop = 8;
constexpr int kFrameWidth = 257;
// A frame holding nothing, one setting or two.
constexpr int kNumericFrameHeights[3] = {17, 65, 113};
// Indexed like the numeric heights by ActiveCount. The numeric heights grow by kRowStep (17, 65,
// 113), but the colour frame's second step is 56 (65 to 121).
constexpr int kColourFrameHeights[3] = {17, 65, 121};
constexpr int kFrameGap = 7;
constexpr int kButtonGap = 15;
constexpr int kButtonHeight = 25;
constexpr int kBottomMargin = 23;
// Row 1 sits 48 pixels below row 0: captions at y 24 and 72, sliders and text boxes at y 40 and
// 88.
constexpr int kRowStep = 48;
constexpr int kCaptionX = 8;
constexpr int kCaptionY = 24;
constexpr int kCaptionHeight = 15;
constexpr int kSliderX = 8;
constexpr int kSliderY = 40;
constexpr int kTextBoxX = 184;
constexpr int kTextBoxWidth = 65;
constexpr int kTextBoxHeight = 19;

// Passes the byte length explicitly, so the whole std::string is converted, including any null
// bytes inside it.
QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Formats with the process decimal point, the same one ApplyText hands to LeadingNumber, so a
// value written into a text box reads back the same way.
QString ValueText(double value) {
    return QString::fromStdString(NumberSettingText(value, ProcessDecimalPoint()));
}

// The second flag counts only when the first is set, so (false, true) gives 0. This matches the
// constructor, which activates a second row only after a first one.
int ActiveCount(bool first, bool second) {
    return first ? (second ? 2 : 1) : 0;
}

}  // namespace

SettingTextBox::SettingTextBox(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void SettingTextBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // A mouse click places the cursor after the focus arrives, which would undo the selection
    // at once; selecting once the click is through keeps the whole text selected.
    selectAll();
    // The queued call is tied to `this` as context, so it is dropped if the box is destroyed
    // first. The hasFocus check skips it if the focus has already moved on.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus()) {
            selectAll();
        }
    });
}

void SettingTextBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Only leaving the field counts; another window coming to the front (the information
    // window, a different program) leaves the text as it is.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
        emit Committed();
    }
}

void SettingTextBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter takes the typed value; it is not meant to close the dialog.
        event->accept();
        emit Committed();
        // Committed runs ApplyText, whose Refresh rewrites the text, so the select-all comes after
        // that rewrite. EnterPressed comes last, so an OK click it triggers sees the new value
        // already in values_.
        selectAll();
        emit EnterPressed();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

FilterDialog::FilterDialog(const NumberDialogRequest& request, QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint),
      request_(request) {
    setObjectName(QStringLiteral("FilterDialog"));
    setWindowTitle(FromUtf8(request.title));
    // Each three-number request array fills a Range in that struct's field order.
    values_[0] = {request.value1[0], request.value1[1], request.value1[2]};
    values_[1] = {request.value2[0], request.value2[1], request.value2[2]};
    decimals_ = {request.decimals[0], request.decimals[1]};
    active_[0] = !request.captions[0].empty();
    // A second row without a first never becomes active, which ActiveCount and LayOut rely on.
    active_[1] = active_[0] && !request.captions[1].empty();
    colourActive_[0] = !request.captions[2].empty();
    colourActive_[1] = colourActive_[0] && !request.captions[3].empty();
    // By default, help opens as an info box over this dialog; ShowHelp checks that the viewer is
    // set before calling it.
    helpViewer_ = [this](const QString& text, const QString& title) {
        ShowInfoBox(text, title, this);
    };

    // LayOut needs the frames and buttons to exist, and Refresh needs sliders_ and textBoxes_, so
    // the build steps must come first. Refresh also clamps the starting values.
    BuildNumericFrame();
    BuildColourFrame();
    BuildButtons();
    LayOut();
    Refresh();
}

FilterDialog::~FilterDialog() {
    // The child widgets outlive this object's members; a focus change while they go must not
    // reach Refresh.
    for (int i = 0; i < 2; ++i) {
        // BuildNumericFrame always fills both rows, so none of these pointers is null.
        // disconnect(this) drops every connection from the child to this dialog, including the
        // lambdas that use it as their context.
        textBoxes_[i]->disconnect(this);
        sliders_[i]->disconnect(this);
        captions_[i]->removeEventFilter(this);
    }
}

void FilterDialog::BuildNumericFrame() {
    frmNumeric_ = new QGroupBox(QStringLiteral("Numeric settings"), this);
    frmNumeric_->setObjectName(QStringLiteral("frmNumericSettings"));
    for (int i = 0; i < 2; ++i) {
        const int rowTop = i * kRowStep;
        const QString number = QString::number(i + 1);

        QLabel* caption = new QLabel(FromUtf8(request_.captions[i]), frmNumeric_);
        caption->setObjectName(QStringLiteral("lblValue%1Description").arg(number));
        // The caption spans the frame minus an 8-pixel margin on each side: 257 - 16 = 241 pixels
        // wide.
        caption->setGeometry(kCaptionX, kCaptionY + rowTop, kFrameWidth - 2 * kCaptionX,
                             kCaptionHeight);
        caption->installEventFilter(this);
        captions_[i] = caption;

        SliderBox* slider = new SliderBox(frmNumeric_);
        slider->setObjectName(QStringLiteral("picValue%1Slider").arg(number));
        slider->move(kSliderX, kSliderY + rowTop);
        // The slider reports only a pixel x; ApplySlider turns it into a value within the row's
        // range.
        connect(slider, &SliderBox::Dragged, this, [this, i](int x) { ApplySlider(i, x); });
        sliders_[i] = slider;

        SettingTextBox* text = new SettingTextBox(frmNumeric_);
        text->setObjectName(QStringLiteral("txtValue%1").arg(number));
        text->setGeometry(kTextBoxX, kSliderY + rowTop, kTextBoxWidth, kTextBoxHeight);
        connect(text, &SettingTextBox::Committed, this, [this, i] { ApplyText(i); });
        // The radiance road's one-number questions: Enter answers them, as a dialog's Enter
        // does elsewhere on the desktop.
        connect(text, &SettingTextBox::EnterPressed, this, [this] {
            // With enterAccepts false, Enter in a text box only takes the typed value and leaves
            // the dialog open.
            if (request_.enterAccepts)
                cmdOK_->click();
        });
        textBoxes_[i] = text;

        // A switched-off setting lies outside its shrunk frame; hiding it keeps it out of the
        // focus chain as well.
        caption->setVisible(active_[i]);
        slider->setVisible(active_[i]);
        text->setVisible(active_[i]);
    }
    // With no active numeric row, the whole frame is disabled and shrinks to its empty height of
    // 17.
    frmNumeric_->setEnabled(active_[0]);
}

void FilterDialog::BuildColourFrame() {
    // The program never asks for colours here; the frame is kept (hidden) so that the dialog
    // hands the colours back as they came.
    frmColour_ = new QGroupBox(QStringLiteral("Colour settings"), this);
    frmColour_->setObjectName(QStringLiteral("frmColourSettings"));
    for (int i = 0; i < 2; ++i) {
        const int rowTop = i * kRowStep;
        const QString number = QString::number(i + 1);
        QLabel* caption = new QLabel(FromUtf8(request_.captions[2 + i]), frmColour_);
        caption->setObjectName(QStringLiteral("lblColour%1Description").arg(number));
        caption->setGeometry(kCaptionX, kCaptionY + rowTop, kFrameWidth - 2 * kCaptionX,
                             kCaptionHeight);
        QLineEdit* text = new QLineEdit(frmColour_);
        text->setObjectName(QStringLiteral("txtColour%1").arg(number));
        text->setReadOnly(true);
        // The read-only field shows the packed colour as a plain decimal integer.
        text->setText(QString::number(request_.colours[i]));
        text->setGeometry(kTextBoxX, kSliderY + rowTop, kTextBoxWidth, kTextBoxHeight);
        QLabel* swatch = new QLabel(frmColour_);
        swatch->setObjectName(QStringLiteral("picColour%1").arg(number));
        swatch->setAutoFillBackground(true);
        // The low byte is red, the next is green and the third is blue. For example, 0x00FF8000
        // gives red 0, green 128 and blue 255.
        const std::int32_t packed = request_.colours[i];
        QPalette colours = swatch->palette();
        colours.setColor(QPalette::Window,
                         QColor(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF));
        swatch->setPalette(colours);
        swatch->setGeometry(kSliderX, kSliderY + rowTop, 169, 19);
    }
    // Although hidden, the frame still takes up height in LayOut. With one numeric row and no
    // colour captions, the colour frame starts at 8 + 65 + 7 = 80 and is 17 high. The buttons then
    // start at 80 + 17 + 15 = 112, making the window 112 + 25 + 23 = 160 pixels high.
    frmColour_->setVisible(false);
}

void FilterDialog::BuildButtons() {
    cmdInfo_ = new QPushButton(QStringLiteral("Info"), this);
    cmdInfo_->setObjectName(QStringLiteral("cmdInfo"));
    cmdOK_ = new QPushButton(QStringLiteral("OK"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    // Enter presses the button that has the focus (Cancel and Info too), and OK elsewhere but
    // in the text fields, where it takes the typed value.
    for (QPushButton* button : {cmdInfo_, cmdOK_, cmdCancel_}) {
        button->setAutoDefault(true);
    }
    // OK is the default button, taking Enter when the focus is on a widget that is neither a text
    // box nor a button.
    cmdOK_->setDefault(true);

    connect(cmdInfo_, &QPushButton::clicked, this,
            [this] { ShowHelp(request_.dialogHelp, "Local filter info"); });
    connect(cmdOK_, &QPushButton::clicked, this, [this] {
        // A value typed but not yet taken (no Enter, and the focus never left) counts too.
        for (int i = 0; i < 2; ++i) {
            // QLineEdit clears isModified on setText, so after any Refresh only user edits since
            // then count here.
            if (active_[i] && textBoxes_[i]->isModified()) {
                ApplyText(i);
            }
        }
        // The colours go back exactly as the request passed them in; inactive rows still return
        // their clamped values.
        result_ = NumberDialogAnswer{values_[0].current, values_[1].current, request_.colours[0],
                                     request_.colours[1]};
        accept();
    });
    // Reject leaves result_ empty, so the caller gets nullopt, the same as when the window is
    // closed.
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void FilterDialog::LayOut() {
    const int numericHeight = kNumericFrameHeights[ActiveCount(active_[0], active_[1])];
    frmNumeric_->setGeometry(0, kFrameTop, kFrameWidth, numericHeight);
    const int colourTop = kFrameTop + numericHeight + kFrameGap;
    const int colourHeight = kColourFrameHeights[ActiveCount(colourActive_[0], colourActive_[1])];
    frmColour_->setGeometry(0, colourTop, kFrameWidth, colourHeight);
    const int buttonTop = colourTop + colourHeight + kButtonGap;
    // 81 + 89 + 89 pixels of buttons in a 258-pixel window: OK and Cancel share an edge.
    cmdInfo_->setGeometry(0, buttonTop, 81, kButtonHeight);
    cmdOK_->setGeometry(81, buttonTop, 89, kButtonHeight);
    cmdCancel_->setGeometry(169, buttonTop, 89, kButtonHeight);
    // A fixed size, because the frames and buttons are placed at absolute positions.
    setFixedSize(kDialogWidth, buttonTop + kButtonHeight + kBottomMargin);
}

void FilterDialog::Refresh() {
    for (int i = 0; i < 2; ++i) {
        Range& range = values_[i];
        // Clamps every row, active or not, so the answer never holds a value outside its range or
        // with more decimals than allowed.
        range.current =
            LimitNumberSetting(range.current, range.minimum, range.maximum, decimals_[i]);
        if (!active_[i]) {
            // An inactive row's slider is shown empty and its text box is left untouched.
            sliders_[i]->Show(std::nullopt);
            continue;
        }
        const QString text = ValueText(range.current);
        // Rewriting the text also clears its modified flag, so the OK handler won't apply it a
        // second time.
        textBoxes_[i]->setText(text);
        sliders_[i]->Show(SliderState{range.current, range.minimum, range.maximum, text});
    }
}

void FilterDialog::ApplyText(int index) {
    // Whatever LeadingNumber makes of the typed text, the Refresh below clamps it into the row's
    // range before it is shown.
    const QByteArray typed = textBoxes_[index]->text().toUtf8();
    values_[index].current =
        LeadingNumber(std::string_view(typed.constData(), static_cast<std::size_t>(typed.size())),
                      ProcessDecimalPoint());
    Refresh();
}

void FilterDialog::ApplySlider(int index, int x) {
    // The mapped value still passes through Refresh's clamping and rounding to the row's decimals.
    values_[index].current = SliderValueAt(x, values_[index].minimum, values_[index].maximum);
    Refresh();
}

void FilterDialog::ShowHelp(const std::string& text, const char* title) {
    // An empty help string shows nothing, so rows or dialogs without help stay silent when
    // clicked.
    if (!text.empty() && helpViewer_) {
        helpViewer_(FromUtf8(text), QString::fromLatin1(title));
    }
}

bool FilterDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        for (int i = 0; i < 2; ++i) {
            // Acts on a left-button release inside the label, so dragging off the caption before
            // releasing shows no help. Returning true consumes the event.
            if (watched == captions_[i] && mouse->button() == Qt::LeftButton &&
                captions_[i]->rect().contains(mouse->position().toPoint())) {
                ShowHelp(request_.captionHelp[i], "Local setting info");
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

std::optional<NumberDialogAnswer> FilterDialog::InitializeSettingsDialog() {
    // Reset first, so a second call on the same dialog never returns the answer from an earlier
    // run.
    result_.reset();
    // exec blocks until OK, Cancel or the close button ends the dialog; only the OK handler fills
    // result_.
    exec();
    return result_;
}

std::optional<NumberDialogAnswer> ShowSettingsDialog(const NumberDialogRequest& request,
                                                     QWidget* owner) {
    // The dialog lives on the stack and is destroyed on return, after its answer has been copied
    // out.
    FilterDialog dialog(request, owner);
    return dialog.InitializeSettingsDialog();
}

}  // namespace hv

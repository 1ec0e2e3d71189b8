#include "window/colour_picker/colour_picker_window.h"

#include <QAction>

#include "colour/colour_info_text.h"
#include "colour/saturation_bar.h"

namespace hv {
namespace {

// The swatches meet at this column: a press left of it selects the base colour.
constexpr int kSwatchDivider = 45;

}  // namespace

void ColourPicker::FieldPressed(QPoint position, Qt::MouseButton button, QPoint globalPosition) {
    if (button != Qt::LeftButton) {
        QAction* chosen = chooseFromMenu_(*palettesMenu_, globalPosition);
        if (chosen != nullptr && chosen->parent() == palettesMenu_) {
            LoadField(chosen->data().toString().toStdString());
        }
        return;
    }
    // Limited like a drag: a press on the border would otherwise read a pixel that isn't there.
    PickAt(position);
}

void ColourPicker::FieldMoved(QPoint position, Qt::MouseButtons buttons) {
    hoverPoint_ = PaletteField::Limit(position.x(), position.y());
    hoverColour_ = GetCurrentColour(ColourSource::Hover);
    if (buttons.testFlag(Qt::LeftButton)) {
        PickAt(position);
        return;
    }
    DrawDetails();
}

void ColourPicker::FieldReleased(QPoint position, Qt::MouseButton button) {
    if (button == Qt::LeftButton) {
        PickAt(position);
    }
}

void ColourPicker::PickAt(QPoint position) {
    targetPoint_ = PaletteField::Limit(position.x(), position.y());
    hoverPoint_ = targetPoint_;
    hoverColour_ = GetCurrentColour(ColourSource::Target);
    baseColour_ = hoverColour_;
    resultColour_ = GetCurrentColour(ColourSource::Bar);
    DrawTarget();
    DrawPalette();
    DrawColours();
    DrawDetails();
}

void ColourPicker::BarDragged(QPoint position) {
    saturationPosition_ = SaturationPositionAtColumn(position.x());
    resultColour_ = GetCurrentColour(ColourSource::Bar);
    DrawPalette();
    DrawColours();
}

void ColourPicker::SwatchesPressed(QPoint position, Qt::MouseButton button, QPoint globalPosition) {
    if (button == Qt::LeftButton) {
        baseSelected_ = position.x() < kSwatchDivider;
        DrawColours();
    } else if (button == Qt::RightButton) {
        QAction* chosen = chooseFromMenu_(*infoMenu_, globalPosition);
        if (chosen != nullptr && chosen->parent() == infoMenu_) {
            ShowColourInfo();
        }
    }
}

void ColourPicker::ShowColourInfo() {
    QString text = QString::fromStdString(
        ColourInfoText(baseColour_, resultColour_, baseSelected_, saturationPosition_));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Closing the information window closes this window too (see InfoBox), which ends the pick
    // as Cancel would.
    showInfo_(text, QStringLiteral("Current colour information"), this);
}

}  // namespace hv

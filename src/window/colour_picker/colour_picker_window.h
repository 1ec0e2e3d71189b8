#pragma once

#include <QDialog>
#include <QMenu>
#include <QPoint>
#include <QPushButton>
#include <QString>
#include <functional>
#include <string>
#include <string_view>

#include "base/prompter.h"
#include "colour/colour_types.h"
#include "colour/palette_field.h"
#include "files/program_folder.h"
#include "window/colour_picker/colour_picker_surface.h"

namespace hv {

/// The colour picker window: the user picks a base colour from a palette picture, moves it
/// along a saturation bar and returns one of the two swatches. It lives only while one pick
/// runs. Failures inside it are reported through the prompter as non-fatal errors
/// ("ColourPicker.<procedure>") and never end it.
///
/// Its pop-up menus and the information window go through replaceable functions, so tests
/// drive every path without a nested event loop.
class ColourPicker : public QDialog {
    Q_OBJECT
  public:
    /// Opens `menu` at `globalPosition` and returns the chosen item (nullptr: none).
    using MenuChooser = std::function<QAction*(QMenu& menu, QPoint globalPosition)>;
    /// Shows the information window with `text` under `title` over `owner`, returning when the
    /// user has closed it.
    using InfoShower =
        std::function<void(const QString& text, const QString& title, QWidget* owner)>;

    /// Object name of the window (the information window closes a window of this name).
    static constexpr const char* kObjectName = "ColourPicker";

    ColourPicker(const ProgramFolder& folder, Prompter& prompter, QWidget* owner = nullptr);

    /// Starts a pick (StartPick), shows the window modally and returns the chosen colour, or
    /// kNoColour when the user cancels or closes the window (or a failure ends the pick).
    PackedColour InitializeColourPicker(PackedColour rgbIn, int intSaturation,
                                        std::string_view strPalette);

    /// Everything InitializeColourPicker does before showing the window: loads the palette
    /// `strPalette`, puts `rgbIn` in both swatches with the right one selected, the bar at
    /// `intSaturation` (limited to 0 ... 300), the ring at the top-left corner, and draws.
    /// A start colour that is no packed colour starts as black.
    void StartPick(PackedColour rgbIn, int intSaturation, std::string_view strPalette);

    /// Loads the palette called `strPalette` (case ignored; another name leaves the field as it
    /// is) and picks the colours anew from it under the ring. A palette that cannot be read is
    /// reported and leaves the field and the colours as they were. True on success.
    bool LoadField(std::string_view strPalette);

    void SetMenuChooser(MenuChooser chooser) { chooseFromMenu_ = std::move(chooser); }
    void SetInfoShower(InfoShower shower) { showInfo_ = std::move(shower); }

    // The state of the pick.
    PackedColour BaseColour() const { return baseColour_; }
    PackedColour HoverColour() const { return hoverColour_; }
    PackedColour ResultColour() const { return resultColour_; }
    int SaturationPosition() const { return saturationPosition_; }
    bool BaseSelected() const { return baseSelected_; }
    FieldPoint TargetPoint() const { return targetPoint_; }
    FieldPoint HoverPoint() const { return hoverPoint_; }
    /// What the pick returns: kNoColour until OK is pressed.
    PackedColour Result() const { return rgbReturn_; }

    // The controls.
    ColourPickerSurface* Field() const { return bar_; }
    ColourPickerSurface* SaturationBar() const { return satBar_; }
    ColourPickerSurface* Swatches() const { return picResult_; }
    ColourPickerSurface* Details() const { return picDetail_; }
    QPushButton* OkButton() const { return cmdOK_; }
    QPushButton* CancelButton() const { return cmdCancel_; }
    QMenu* PalettesMenu() const { return palettesMenu_; }
    QMenu* InfoMenu() const { return infoMenu_; }

  private:
    enum class ColourSource { Hover, Target, Bar };

    void BuildControls();
    void BuildMenus();
    void ConnectControls();

    // Drawing; each reports its own failure and returns false.
    bool DrawPalette();
    bool DrawColours();
    bool DrawDetails();
    bool DrawTarget();
    /// The field colour at the hover or target point, or the bar colour at the bar position;
    /// black (after a report) when it cannot be read.
    PackedColour GetCurrentColour(ColourSource source);
    void Report(const char* procedure, long number, const std::string& description);
    /// Runs `draw`, turning an exception into the report of `procedure`.
    bool Reported(const char* procedure, const std::function<void()>& draw);

    // Mouse and menus.
    void FieldPressed(QPoint position, Qt::MouseButton button, QPoint globalPosition);
    void FieldMoved(QPoint position, Qt::MouseButtons buttons);
    void FieldReleased(QPoint position, Qt::MouseButton button);
    void PickAt(QPoint position);
    void BarDragged(QPoint position);
    void SwatchesPressed(QPoint position, Qt::MouseButton button, QPoint globalPosition);
    void ShowColourInfo();
    void AcceptPick();

    const ProgramFolder& folder_;
    Prompter& prompter_;
    MenuChooser chooseFromMenu_;
    InfoShower showInfo_;

    PaletteField field_;
    PackedColour rgbReturn_ = kNoColour;
    PackedColour baseColour_ = kWhite;
    PackedColour hoverColour_ = kWhite;
    PackedColour resultColour_ = kWhite;
    FieldPoint targetPoint_;
    FieldPoint hoverPoint_;
    int saturationPosition_ = 150;
    bool baseSelected_ = false;

    ColourPickerSurface* bar_;
    ColourPickerSurface* satBar_;
    ColourPickerSurface* picResult_;
    ColourPickerSurface* picDetail_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
    QMenu* palettesMenu_;
    QMenu* infoMenu_;
};

}  // namespace hv

/*
 * Carries out the document's changes and tells listeners about them. Replacing the solution emits
 * SolutionChanged only when the holder accepts the new list. The three flag calls share one helper
 * that reads the flag and then may set it. The selection corners are read and moved by their
 * letter. Storing a solution undo level moves the current level forward, drops the exact levels
 * from that level on and reports a failed write once until a later store succeeds. The radiance
 * settings are read from and written to a file in the data folder.
 */
#include "window/document/lighting_document.h"

#include <cctype>
#include <string>
#include <utility>

#include "files/startup_settings.h"
#include "settings/radiance_settings.h"
#include "settings/settings_file.h"

namespace hv {
namespace {

/// The flag's value before the call; 0 clears it, 1 sets it, anything else leaves it.
bool QueryFlag(bool& flag, std::uint8_t newValue) {
    const bool old = flag;
    // For example, with the flag true, 2 returns true and leaves it true; 0 returns true and
    // clears it.
    if (newValue == 0) {
        flag = false;
    } else if (newValue == 1) {
        flag = true;
    }
    return old;
}

bool IsLetter(std::string_view text, char upper) {
    // Only one-character text can match, in either case: "a" matches 'A', but "AB" or "" does not.
    return text.size() == 1 && std::toupper(static_cast<unsigned char>(text[0])) == upper;
}

}  // namespace

LightingDocument::LightingDocument(ProgramFolder folder, Prompter& prompter)
    : folder_(std::move(folder)),
      prompter_(prompter),
      // One generator for the whole run, seeded from the clock before anything draws from it.
      random_(RandomGenerator::FromClock()),
      undoStore_(folder_.SolutionUndoFolder(), std::string(kProgramVersion), prompter_) {}

bool LightingDocument::SetSolution(Solution newSolution) {
    if (!solution_.SetSolution(std::move(newSolution))) {
        return false;
    }
    emit SolutionChanged();
    return true;
}

bool LightingDocument::IsSolution(std::uint8_t bytNewValue) {
    return QueryFlag(blnIsSolution_, bytNewValue);
}

bool LightingDocument::IsSolutionSaved(std::uint8_t bytNewValue) {
    return QueryFlag(blnIsSolutionSaved_, bytNewValue);
}

bool LightingDocument::IsSelection(std::uint8_t bytNewValue) {
    return QueryFlag(blnIsSelection_, bytNewValue);
}

std::optional<QPoint> LightingDocument::GetSelCorner(std::string_view aOrB) const {
    // Here any text but a single A reads corner B, while SelCorner treats any text but B as A.
    return IsLetter(aOrB, 'A') ? varSelCornerA_ : varSelCornerB_;
}

std::optional<QPoint> LightingDocument::SelCorner(std::string_view strCharCorner,
                                                  std::optional<QPoint> newCoordinates) {
    std::optional<QPoint>& corner = IsLetter(strCharCorner, 'B') ? varSelCornerB_ : varSelCornerA_;
    // The copy is taken before the write, so the caller gets the old point back.
    const std::optional<QPoint> present = corner;
    if (newCoordinates) {
        corner = newCoordinates;
    }
    return present;
}

void LightingDocument::StoreSolutionUndoLevel() {
    // The current level becomes whatever the store returns, not simply the old level plus one.
    currentUndoLevel_ = undoStore_.SaveUndoLevel(solution_.GetSolution(), currentUndoLevel_ + 1);
    // The store dropped its redo branch; what was kept beside those levels goes with them.
    exactUndo_.DropFrom(currentUndoLevel_);
    const Status& saved = undoStore_.LastSaveStatus();
    if (saved) {
        undoWarningShown_ = false;
        return;
    }
    // The work itself goes on without that undo level.
    if (!undoWarningShown_) {
        undoWarningShown_ = true;
        emit Notice(QStringLiteral("Solution undo level not stored: ") +
                    QString::fromStdString(saved.message()));
    }
}

void LightingDocument::StoreRadianceUndoLevel() {
    StoreSolutionUndoLevel();
    // The record runs after the store, so it is filed under the new current level and escapes the
    // DropFrom that has just run.
    exactUndo_.Record(currentUndoLevel_, solution_.GetSolution(), radiance_);
}

std::filesystem::path LightingDocument::RadianceSettingsFile() const {
    return folder_.DataFolder() / std::string(kRadianceSettingsFileName);
}

void LightingDocument::LoadRadianceState() {
    LoadProgramRadianceSettings(radiance_.settings, RadianceSettingsFile(), prompter_);
}

void LightingDocument::SaveRadianceState() {
    if (const Status saved =
            SaveProgramRadianceSettings(radiance_.settings, RadianceSettingsFile());
        !saved) {
        prompter_.Tell("The radiance settings could not be saved.\r\n" + saved.message(), "Halvane",
                       PromptIcon::Warning);
    }
    emit RadianceSettingsChanged();
}

}  // namespace hv

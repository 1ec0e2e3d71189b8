#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "base/prompter.h"
#include "base/random.h"
#include "core/solution_holder.h"
#include "core/undo/undo_store.h"
#include "display/display_toggles.h"
#include "files/program_folder.h"
#include "imaging/image_buffer.h"
#include "settings/app_settings.h"
#include "window/main/exact_undo_levels.h"
#include "window/main/radiance_commands.h"

namespace hv {

/// The state the commands work on, apart from the window that shows it: the wrapper image (with
/// its radiance), the lighting solution, the settings and the radiance road's state (its
/// settings, the last energy-balanced sampling, kept and fitted energies), the solution undo
/// store with its current level and the exact levels kept beside it, the display toggles, the
/// selection window's corners, the analysis window's flag and the program's one random generator.
///
/// One per main window. Sub-windows, dialogs, tools and commands take the document (and, for
/// what they ask of the window, a WindowServices); the window listens to the document's signals.
/// Everything runs on the user-interface thread. The signals are emitted synchronously, after
/// the change, by the document's own setters; a command that changes the image or the settings
/// in place through Buffer() or Settings() tells the document with NoteImageChanged or
/// NoteSettingsReplaced.
class LightingDocument : public QObject {
    Q_OBJECT
  public:
    /// `prompter` is borrowed and must outlive the document: the solution undo store asks through
    /// it. The undo store's levels and the radiance settings file live in `folder`.
    LightingDocument(ProgramFolder folder, Prompter& prompter);

    // --- the wrapper image -----------------------------------------------------------------

    ImageBuffer& Buffer() { return buffer_; }
    const ImageBuffer& Buffer() const { return buffer_; }
    /// The wrapper image was replaced or edited (a load, a paste, a filter, an image undo).
    void NoteImageChanged() { emit ImageChanged(); }

    // --- the solution ----------------------------------------------------------------------

    /// A copy of the current solution (empty: none).
    Solution GetSolution() const { return solution_.GetSolution(); }
    /// The current solution, read in place (valid until the next change).
    const Solution& SolutionView() const { return solution_.View(); }
    bool HasSolution() const { return solution_.HasSolution(); }
    std::size_t SolutionCount() const { return solution_.Count(); }
    /// Replaces the solution with a copy and emits SolutionChanged; false (and nothing changed)
    /// for more samples than a solution holds.
    bool SetSolution(Solution newSolution);
    /// The solution in place, for the model routines that work on a holder (the lighting data
    /// reader, clamping); the caller emits SolutionChanged by NoteSolutionChanged after a change.
    SolutionHolder& HeldSolution() { return solution_; }
    void NoteSolutionChanged() { emit SolutionChanged(); }

    /// Each returns its flag as it was; then 0 clears it, 1 sets it, anything else (2) leaves it.
    bool IsSolution(std::uint8_t bytNewValue);
    bool IsSolutionSaved(std::uint8_t bytNewValue);
    bool IsSelection(std::uint8_t bytNewValue);

    /// The corners of the selection window in viewport pixels; nothing when cleared.
    std::optional<QPoint> GetSelCorner(std::string_view aOrB) const;
    /// Returns the present point of corner "B" (any case; any other text means "A") and then,
    /// when `newCoordinates` holds a point, moves the corner there.
    std::optional<QPoint> SelCorner(std::string_view strCharCorner,
                                    std::optional<QPoint> newCoordinates);
    /// Clears both corners of the selection window.
    void ClearSelCorners() {
        varSelCornerA_.reset();
        varSelCornerB_.reset();
    }

    // --- the solution undo store -----------------------------------------------------------

    UndoStore& SolutionUndo() { return undoStore_; }
    long CurrentUndoLevel() const { return currentUndoLevel_; }
    void SetCurrentUndoLevel(long level) { currentUndoLevel_ = level; }
    /// What the level files cannot hold, kept beside them for this run.
    ExactUndoLevels& ExactUndo() { return exactUndo_; }
    /// Stores the current solution as the next solution undo level and makes it the current
    /// level (CurrentUndoLevel = SaveUndoLevel(solution, CurrentUndoLevel + 1)). A level that
    /// could not be written is told once (Notice) until a level is stored again: a full disk
    /// would otherwise cover every later notice with the same warning.
    void StoreSolutionUndoLevel();
    /// StoreSolutionUndoLevel for a radiance command: the exact positions and the energies that
    /// go with them are kept beside the level (ExactUndoLevels).
    void StoreRadianceUndoLevel();

    // --- the settings ------------------------------------------------------------------------

    AppSettings& Settings() { return settings_; }
    const AppSettings& Settings() const { return settings_; }
    /// The settings were replaced as a whole ("Reset preferences ..."): emits SettingsReplaced.
    void NoteSettingsReplaced() { emit SettingsReplaced(); }

    /// The radiance road's settings and its last energy-balanced sampling.
    RadianceCommandState& RadianceState() { return radiance_; }
    const RadianceCommandState& RadianceState() const { return radiance_; }
    /// The radiance settings file beside the settings file.
    std::filesystem::path RadianceSettingsFile() const;
    /// Reads the radiance settings file (a broken one is told and leaves the defaults).
    void LoadRadianceState();
    /// Writes the radiance settings file (a failure is told to the user) and emits
    /// RadianceSettingsChanged.
    void SaveRadianceState();

    // --- what the viewport shows -------------------------------------------------------------

    /// A copy of the display toggles.
    DisplayToggles GetDisplaySettings() const { return toggles_; }
    void SetDisplaySettings(const DisplayToggles& toggles) { toggles_ = toggles; }
    /// The display toggles in place, for the display commands that flip one of them.
    DisplayToggles& Toggles() { return toggles_; }
    /// True while the analysis window is closed (an open one reloads after each redraw).
    bool HideAnalysis() const { return hideAnalysis_; }
    void SetHideAnalysis(bool hide) { hideAnalysis_ = hide; }
    /// The viewport's open analysis window is to reload (the redraw found it open with
    /// "Auto-update" on): emits AnalysisRefreshRequested.
    void RequestAnalysisRefresh() { emit AnalysisRefreshRequested(); }

    // --- what the commands share ---------------------------------------------------------------

    RandomGenerator& Random() { return random_; }
    Prompter& UserPrompter() { return prompter_; }
    const ProgramFolder& Folder() const { return folder_; }

  signals:
    /// The wrapper image was replaced or edited.
    void ImageChanged();
    /// The solution was replaced (SetSolution).
    void SolutionChanged();
    /// The settings were replaced as a whole: whatever shows a setting shows it again.
    void SettingsReplaced();
    /// The radiance settings were changed (SaveRadianceState: after the write, also a failed
    /// one, since the settings in use are the changed ones either way).
    void RadianceSettingsChanged();
    /// The window is to show this notice on its status line.
    void Notice(const QString& text);
    /// A redraw found the analysis window open with automatic updates on: it is to reload.
    void AnalysisRefreshRequested();

  private:
    ProgramFolder folder_;
    Prompter& prompter_;
    RandomGenerator random_;
    AppSettings settings_;
    ImageBuffer buffer_;
    SolutionHolder solution_;
    UndoStore undoStore_;
    long currentUndoLevel_ = 0;
    ExactUndoLevels exactUndo_;
    // A failed solution undo write has been reported and no level was stored since.
    bool undoWarningShown_ = false;
    RadianceCommandState radiance_;
    DisplayToggles toggles_;
    // True from the start: the analysis window is closed until it opens itself.
    bool hideAnalysis_ = true;
    bool blnIsSolution_ = false;
    bool blnIsSolutionSaved_ = false;
    bool blnIsSelection_ = false;
    std::optional<QPoint> varSelCornerA_;
    std::optional<QPoint> varSelCornerB_;
};

}  // namespace hv

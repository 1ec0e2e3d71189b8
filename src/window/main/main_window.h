#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/prompter.h"
#include "display/display_toggles.h"
#include "display/viewport_renderer.h"
#include "files/image_files.h"
#include "files/program_folder.h"
#include "imaging/image_buffer.h"
#include "settings/app_settings.h"
#include "window/document/lighting_document.h"
#include "window/document/window_services.h"
#include "window/info/about_window.h"
#include "window/main/main_menus.h"
#include "window/main/manual.h"
#include "window/main/radiance_commands.h"
#include "window/main/status_line.h"
#include "window/toolbars/toolbar_buttons.h"
#include "window/widgets/window_geometry.h"

namespace hv {

class FilterCommands;
class HeldSimulation;
class DisplayCommands;
class ImageFileCommands;
class SolutionCommands;
struct LightingColour;
struct LightingDataContext;
class ImageBufferView;
class PictureBox;
class ToolbarWidget;
class ViewportTools;
class ViewportWidget;

/// What the main window asks of the desktop; tests replace it.
struct MainWindowServices {
    UrlOpener openUrl = DesktopUrlOpener();
};

/// The main window: it shows a LightingDocument (the wrapper image, the solution, the settings,
/// the undo store, ...; see Document) and offers the others what they ask of a window
/// (WindowServices: the status line, the viewport redraw, the run state). It keeps what belongs
/// to the window: its controls, the current viewport tool, the simulation stop request, crop
/// selection and inspect mode, and the shutdown. The state forwarders below (Buffer, Settings,
/// GetSolution, ...) reach into the document for the window's tests.
///
/// Its controls, from the top: the File/Display toolbar, the Filters/Effects toolbar, the
/// viewport, the Solution toolbar and the status line (LayoutMainWindow places them), under the
/// menus of MainMenuTable. Everything runs on the user-interface thread; ShowStatus, the
/// progress reports and RedrawViewport let pending window events run, so a handler can be
/// entered again while another one works: long commands disable the controls (EnableForm).
///
/// The command families over the document live in window/commands (filters, solution edits,
/// image files, display toggles);
/// the rest are still here, split by feature: main_window.cpp (redraw, status line, form
/// enabling), main_window_layout.cpp, main_window_startup.cpp (start-up and shutdown),
/// main_window_menus.cpp (wiring of the menu commands), main_window_image_commands.cpp,
/// main_window_solution_commands.cpp (lighting data, analysis window, preferences),
/// main_window_solution_toolbar.cpp (samplers and reductions), main_window_filter_commands.cpp
/// (wiring of the Filters menu, the Filters/Effects toolbar), main_window_toolbar_commands.cpp (the
/// toolbars' releases, the File/Display toolbar), main_window_modes.cpp (environment switch,
/// crop selection, inspect mode, the character keys), main_window_saved_images.cpp (palette and
/// default image, intensity analysis) and main_window_help.cpp (manual, About, Credits).
class MainWindow : public QMainWindow, public WindowServices {
    Q_OBJECT
  public:
    /// Builds the window and its controls; nothing is loaded or shown until Startup. `prompter`
    /// is borrowed and must outlive the window.
    MainWindow(ProgramFolder folder, Prompter& prompter, MainWindowServices services = {});
    ~MainWindow() override;

    /// The start-up sequence: settings, layout, an empty undo store, the window shown, the
    /// start-up image, undo level 0, every control enabled.
    void Startup();
    /// The shutdown sequence, run once (Quit and closing the window both end here): the
    /// settings file, an empty undo store, the backup image, every other window closed.
    void Shutdown();

    // --- the solution and the display toggles ------------------------------------------------

    /// A copy of the current solution (empty: none).
    Solution GetSolution() const { return document_.GetSolution(); }
    /// Replaces the solution with a copy; false (and nothing changed) for more samples than a
    /// solution holds. The solution-info item shows the new count at once, also while the
    /// samples are hidden and no redraw draws them.
    bool SetSolution(Solution newSolution) { return document_.SetSolution(std::move(newSolution)); }
    /// A copy of the display toggles.
    DisplayToggles GetDisplaySettings() const { return document_.GetDisplaySettings(); }
    void SetDisplaySettings(const DisplayToggles& toggles) {
        document_.SetDisplaySettings(toggles);
    }

    /// Each returns its flag as it was; then 0 clears it, 1 sets it, anything else (2) leaves it.
    bool IsSolution(std::uint8_t bytNewValue) { return document_.IsSolution(bytNewValue); }
    bool IsSolutionSaved(std::uint8_t bytNewValue) {
        return document_.IsSolutionSaved(bytNewValue);
    }
    bool IsSelection(std::uint8_t bytNewValue) { return document_.IsSelection(bytNewValue); }

    /// The corners of the selection window (see LightingDocument::SelCorner).
    std::optional<QPoint> GetSelCorner(std::string_view aOrB) const {
        return document_.GetSelCorner(aOrB);
    }
    std::optional<QPoint> SelCorner(std::string_view strCharCorner,
                                    std::optional<QPoint> newCoordinates) {
        return document_.SelCorner(strCharCorner, newCoordinates);
    }
    void ClearSelCorners() { document_.ClearSelCorners(); }

    const std::string& CurrentTool() const override { return currentTool_; }
    /// Choosing any other tool during crop selection ends it: its surface leaves the viewport
    /// and nothing is cropped.
    void SetCurrentTool(std::string tool);
    long CurrentUndoLevel() const { return document_.CurrentUndoLevel(); }
    void SetCurrentUndoLevel(long level) { document_.SetCurrentUndoLevel(level); }
    bool HideAnalysis() const { return document_.HideAnalysis(); }
    void SetHideAnalysis(bool hide) { document_.SetHideAnalysis(hide); }
    bool StopSimulation() const override { return blnStopSimulation_; }
    /// True once the shutdown sequence has run: nothing may be stored or drawn any more.
    bool IsShutDown() const override { return shutDown_; }
    /// True while a radiance command's work runs on a worker thread (Relax lights, Fit light
    /// energies): the controls but File > Quit are disabled, the toolbars veiled, character
    /// keys ignored (they would change the image under the work), and Esc asks it to stop.
    bool BackgroundWorkRunning() const { return backgroundWork_; }
    /// Whether the running background work was asked to stop (Esc, or the shutdown).
    bool WorkStopRequested() const { return stopWork_; }
    /// True while the intensity analysis panel (F5) covers the viewport, until a redraw.
    bool HistogramPanelShown() const override { return histogramPanelShown_; }
    void SetStopSimulation(bool stop) override { blnStopSimulation_ = stop; }

    // --- the document the window shows ---------------------------------------------------------

    LightingDocument& Document() { return document_; }
    const LightingDocument& Document() const { return document_; }
    ImageBuffer& Buffer() { return document_.Buffer(); }
    const ImageBuffer& Buffer() const { return document_.Buffer(); }
    AppSettings& Settings() { return document_.Settings(); }
    const AppSettings& Settings() const { return document_.Settings(); }
    UndoStore& SolutionUndo() { return document_.SolutionUndo(); }
    RandomGenerator& Random() { return document_.Random(); }
    Prompter& UserPrompter() { return prompter_; }
    const ProgramFolder& Folder() const { return folder_; }
    RadianceCommandState& RadianceState() { return document_.RadianceState(); }
    const RadianceCommandState& RadianceState() const { return document_.RadianceState(); }
    std::filesystem::path RadianceSettingsFile() const { return document_.RadianceSettingsFile(); }
    void SaveRadianceState() { document_.SaveRadianceState(); }

    // --- services for the commands -----------------------------------------------------------

    /// Writes to the status line (see StatusLine::ShowStatus), shows it and lets pending window
    /// events run. A notice is ShowStatus(text, "", 1); a progress step ShowStatus("", step,
    /// percent). Always true.
    bool ShowStatus(const QString& strMessage, const QString& strDetail, int bytProgress) override;
    /// A figure that stands in the status line's detail zone while nothing else needs it (the
    /// fidelity meter's diffuse error): drawn at once unless a step's progress is on show, and
    /// again when that progress leaves. Empty: none (the zone is blanked if it showed one).
    void SetStandingDetail(const QString& text) override;
    const QString& StandingDetail() const { return standingDetail_; }
    /// Enables or disables every control of this window but the ones named in `exceptions`
    /// (see hv::EnableForm).
    bool EnableForm(const QStringList& exceptions, bool blnEnabled) override;
    /// The one redraw of the viewport (see ViewportRenderer::RedrawViewport): shows the new
    /// picture, keeps the solution-info item up to date, asks an open analysis window to reload
    /// and lets pending window events run. False when there is no wrapper image.
    bool RedrawViewport(RedrawMode mode) override;
    /// Places the toolbars, the viewport and the status line from the settings (dome size and
    /// toolbar heights) and sizes the window to them.
    void LayoutMainWindow() override;
    /// Takes the clipboard's picture as the new wrapper image: one image undo level "Paste
    /// image", stretched to the dome, redrawn and written to the backup file. False, with
    /// nothing changed, when the clipboard holds no picture or it cannot be fitted.
    bool PasteImage();
    /// Lets pending window events run once (painting among them).
    void RunPendingEvents() override;
    /// Stores the current solution as the next solution undo level and makes it the current
    /// level (CurrentUndoLevel = SaveUndoLevel(solution, CurrentUndoLevel + 1)).
    void StoreSolutionUndoLevel() { document_.StoreSolutionUndoLevel(); }

    /// The action of a menu item or a menu by control name; nullptr for an unknown name.
    QAction* Action(std::string_view name) const override { return menus_->Action(name); }
    QWidget& HostWidget() override { return *this; }
    const MainWindowGeometry& Geometry() const { return geometry_; }
    const StatusLine& StatusLinePicture() const { return statusLine_; }
    ViewportRenderer& Renderer() { return renderer_; }
    ToolbarWidget* Toolbar(ToolbarKind kind) const;
    ViewportWidget* Viewport() const { return viewport_; }
    /// The viewport tools (the mouse on the viewport, the tool cursors).
    ViewportTools& Tools() const { return *viewportTools_; }
    /// The About window while it is open.
    AboutWindow* About() const { return about_; }
    /// The image buffer's own view, laid over the viewport during crop selection and inspect
    /// mode and hidden otherwise.
    ImageBufferView* BufferView() const { return bufferView_; }
    /// The last text written to the status line's message zone (the pictures hold no text).
    const QString& LastNotice() const { return lastNotice_; }
    /// Whether the window's key handler sees the keys (off while it handles one).
    bool KeyPreview() const { return keyPreview_; }

  signals:
    /// The status line has just been drawn with these arguments (the progress box cleared by
    /// the end of work counts as detail " " with progress 0), before pending events run.
    void StatusShown(const QString& message, const QString& detail, int progress);

  protected:
    void closeEvent(QCloseEvent* event) override;
    /// Key preview: every character key pressed anywhere in this window reaches
    /// HandleCharacterKey before the focused control sees it.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // main_window.cpp
    void BuildControls();
    /// Follows the document's signals: the solution-info item and the document's notices.
    void ConnectDocument();
    /// Takes a finished step's name and bar off the detail zone (the frame stays); the standing
    /// detail comes back.
    void ClearProgressBox();
    /// Draws the standing detail (a blank for none) into the detail zone, frame only.
    void DrawStandingDetail();
    void ShowViewportPicture();
    void ApplySolutionInfo(const SolutionInfo& info);
    /// The solution-info item for the solution as it is: its sample count, or "no solution".
    void ShowSolutionCount();

    // main_window_layout.cpp
    void ToggleFold(ToolbarKind kind);

    // main_window_startup.cpp
    void LoadStartupPicture();
    void DrawCapturedPlaceholder(bool decorate);
    void CloseOtherWindows();

    // main_window_menus.cpp
    void ConnectMenuCommands();

    // main_window_image_commands.cpp
    /// The import dialog and the load, with the redraw and the notice; a failed load also
    /// tells the reader's reason in a box. A cancelled dialog shows nothing.
    CommandResult RunImportImage();
    void CmdImportImage();
    void CmdPasteImage();
    void CmdUndoImage();
    void CmdRedoImage();

    // main_window_solution_commands.cpp
    /// What the lighting data reader and writer work on: this window's solution, image,
    /// settings and prompter, with progress on the status line.
    LightingDataContext LightingContext();
    void CmdImportSolution();
    void CmdSaveSolution();
    /// Save solution with its notices; true when the file was written.
    bool RunSaveSolution();
    void CmdAnalyzeSolution();
    // The radiance road (main_window_radiance_commands.cpp).
    void AddRadianceCommands();
    void CmdMedianCut();
    void CmdVarianceMinimisation();
    void RunEnergySampler(EnergySampler sampler);
    /// Runs `work` on a worker thread while the window paints (RunInBackground), as
    /// BackgroundWorkRunning describes; `why` is the veiled toolbars' tooltip.
    void RunRadianceWork(const QString& why, const std::function<void()>& work);
    /// StoreSolutionUndoLevel for a radiance command (the energy-balanced samplers, Relax
    /// lights, a rig import, Fit light energies): what the level file cannot hold, the exact
    /// positions and the energies that go with them, is kept beside it for this run
    /// (ExactUndoLevels), so that undo and redo give back exactly what was there. The other
    /// commands keep the level files' whole pixels.
    void StoreRadianceUndoLevel() { document_.StoreRadianceUndoLevel(); }
    /// Solution "Relax lights": the samples relaxed on the radiance map (RelaxSolution) on a
    /// worker thread, with progress, as one solution undo level.
    void CmdRelaxLights();
    // Light rigs and fitted energies (main_window_rig_commands.cpp).
    void AddLightRigCommands();
    void CmdExportLightRig();
    void CmdImportLightRig();
    void CmdFitLightEnergies();
    /// Whether the commands on a solution's lights can run: false, with a notice, when there is
    /// no wrapper image or no solution.
    bool RigCommandReady();
    /// Each sample's colour for the lighting data file when the radiance settings ask for
    /// energy colours; empty for the image's colours.
    std::vector<LightingColour> SolutionFileColours();
    /// The wrapper image's radiance, set from its pixels first if it has none of its size.
    const RadianceMap& CommandRadiance();
    void CmdPreferences();
    /// Display toggle 2 on and 3 off, without a redraw.
    void SolutionViewOn();
    /// Moves every sample into the wrapper image (nothing without a solution or an image).
    void ClampHeldSolution();

    // main_window_solution_toolbar.cpp
    void SolutionToolbarReleased(int button, Qt::MouseButton mouseButton);
    void RunSolutionOperation(int button, bool askSettings);
    bool AskSolutionSettings(int button);
    void SwitchSolutionTool(const char* tool, Qt::MouseButton mouseButton, const char* notice);

    // main_window_filter_commands.cpp
    /// The Filters menu's items run FilterCommands.
    void ConnectFilterCommands();
    /// The Filters/Effects toolbar: its filters (FilterCommands), crop selection, image undo.
    void FiltersToolbarReleased(int button, Qt::MouseButton mouseButton);

    // main_window_toolbar_commands.cpp
    void ConnectToolbarCommands();
    void ToolbarButtonReleased(ToolbarKind kind, int button, Qt::MouseButton mouseButton);
    void FileDisplayToolbarReleased(int button, Qt::MouseButton mouseButton);

    // main_window_modes.cpp
    void CmdFullDomeEnvironment();
    void CmdHalfDomeEnvironment();
    void SwitchEnvironment(bool completeSphere, std::string_view undoText);
    /// The dome setting, the layout and the solution (scaled) for an image already resized.
    void ApplyDome(bool completeSphere);
    /// Image undo (or redo) by one level; the dome follows the restored image. False when
    /// there is no level.
    bool StepImageHistory(bool redo);
    /// Takes crop selection's surface off the viewport without cropping.
    void EndCropSelection();
    void EnterCropSelection();
    void FinishCropSelection();
    void CmdInspectMode();
    void BufferWheelScrolled(int scrollValue);
    void HandleCharacterKey(int code);
    /// Lays the image buffer's view over the viewport with the current image.
    void ShowBufferView();

    // main_window_saved_images.cpp
    void CmdIntensityAnalysis();

    // main_window_help.cpp
    void CmdContextHelp();
    void CmdAbout();
    void CmdCredits();
    QImage Artwork(const char* fileName) const;

    ProgramFolder folder_;
    Prompter& prompter_;
    MainWindowServices services_;

    LightingDocument document_;
    std::string currentTool_ = "Nothing";
    bool blnStopSimulation_ = false;
    bool shutDown_ = false;
    bool histogramPanelShown_ = false;
    bool backgroundWork_ = false;
    std::atomic<bool> stopWork_{false};

    StatusLine statusLine_;
    ViewportRenderer renderer_;
    MainWindowGeometry geometry_;
    std::unique_ptr<MainMenus> menus_;
    ToolbarWidget* toolbarFileDisplay_ = nullptr;
    ToolbarWidget* toolbarFiltersEffects_ = nullptr;
    ViewportWidget* viewport_ = nullptr;
    ToolbarWidget* toolbarSolution_ = nullptr;
    PictureBox* statusbar_ = nullptr;
    ImageBufferView* bufferView_ = nullptr;
    bool inspecting_ = false;
    bool keyPreview_ = true;
    QString lastNotice_;
    // A step's progress is on the detail zone until a notice or the end of the work clears it.
    bool progressShown_ = false;
    QString standingDetail_;
    ViewportTools* viewportTools_ = nullptr;
    HeldSimulation* heldSimulation_ = nullptr;
    std::unique_ptr<FilterCommands> filterCommands_;
    std::unique_ptr<SolutionCommands> solutionCommands_;
    std::unique_ptr<ImageFileCommands> imageFileCommands_;
    std::unique_ptr<DisplayCommands> displayCommands_;
    QPointer<AboutWindow> about_;
};

}  // namespace hv

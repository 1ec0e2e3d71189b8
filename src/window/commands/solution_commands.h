#pragma once

namespace hv {

class LightingDocument;
class Prompter;
class WindowServices;

/// The Solution menu's commands on the samples, over a document: solution undo and redo (one
/// level of the solution undo store, given back exactly where a radiance command kept it),
/// unlocking, locking and inverting the locks of every sample (one undo level each with
/// AppSettings.selectionUndo), deleting the unlocked samples (one undo level), and the
/// solution-info item's answer when there is no solution. Each shows its notice and redraws.
/// All three are borrowed and must outlive the commands.
class SolutionCommands {
  public:
    SolutionCommands(LightingDocument& document, Prompter& prompter, WindowServices& window);

    void UndoSolution();
    void RedoSolution();
    void UnlockAll();
    void LockAll();
    void InvertLocked();
    void DeleteUnlocked();
    /// Tells that there is no solution (nothing while there is one: the item shows its count).
    void SolutionInfo();

  private:
    void StepSolutionUndo(long step, const char* noMoreNotice);
    void ChangeLocks(int mode);

    LightingDocument& document_;
    Prompter& prompter_;
    WindowServices& window_;
};

}  // namespace hv

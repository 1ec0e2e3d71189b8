#pragma once

#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "soak_session.h"

namespace hv::soak {

/// A broken invariant or a misbehaviour seen while a command ran.
struct Violation {
    std::string invariant;
    std::string detail;
};

/// What a command works with: the session, the step's generator, the command families left
/// out, and where to note what went wrong while it ran.
struct StepContext {
    SoakSession& session;
    std::mt19937& random;
    const std::set<std::string>& avoid;
    /// Called with the command's description before it starts (for the hang report).
    std::function<void(const std::string&)> describe;
    std::vector<Violation> violations;
    /// Whether the radiance road's Solution items are drawn too (SoakOptions::radiance).
    bool radiance = false;

    MainWindow& Window() { return session.Window(); }
    int Below(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }
    int Between(int first, int last) {
        return std::uniform_int_distribution<int>(first, last)(random);
    }
    bool Chance(double probability) {
        return std::uniform_real_distribution<double>(0.0, 1.0)(random) < probability;
    }
    bool Avoids(const char* family) const { return avoid.contains(family); }
    /// Whether a solution change now would go unseen (samples hidden or the heat diagram on).
    bool SamplesHidden();
};

/// Draws one command from the step's generator (every menu item, toolbar button, character
/// key, viewport tool, the clipboard, quit and restart ...), runs it on the window and returns
/// its description for the log. The draw depends on the generator alone, never on the
/// window's state; what the command then meets depends on the steps before it.
std::string RunRandomCommand(StepContext& context);

// The command families, one file each.
std::string MenuCommand(StepContext& context);
std::string CharacterKeyCommand(StepContext& context);
std::string ToolbarClickCommand(StepContext& context);
std::string ToolbarDragCommand(StepContext& context);
std::string HeldSolutionCommand(StepContext& context);
std::string ViewportClickCommand(StepContext& context);
std::string ViewportStrokeCommand(StepContext& context);
std::string ViewportHoverCommand(StepContext& context);
std::string BufferViewCommand(StepContext& context);
std::string ClipboardCommand(StepContext& context);
std::string QuitCommand(StepContext& context);
std::string CloseOtherWindowCommand(StepContext& context);

// Pieces the commands share.

/// Runs the menu item `name` as a click on it does (nothing when it is disabled).
void TriggerMenuItem(StepContext& context, const std::string& name);
/// Notes a dome switch when `name` is a menu item or the toolbar button that switches it.
bool IsDomeSwitchItem(const std::string& name);
/// A key press (with its text) delivered to the focused control of the main window.
void PressCharacter(StepContext& context, char character);
/// A random character key: the ones with an adjustment, Enter, '?' and a few without.
char RandomCharacter(StepContext& context);
/// Whether the image undo family is to be left out now.
bool AvoidImageUndoNow(StepContext& context);

}  // namespace hv::soak

// The Solution toolbar's releases: the samplers and reductions (buttons 1-6, with their
// settings dialogs on any button but the left one) and the two viewport tools (11 and 12).
// Buttons 7-10 run while they are held (HeldSimulation); their release only fits the samples
// into the image again.

#include <algorithm>

#include "base/rounding.h"
#include "core/sampling/grid_fill.h"
#include "core/sampling/mesh_weight.h"
#include "core/sampling/paint_splatter.h"
#include "core/sampling/reductions.h"
#include "window/main/image_transfer.h"
#include "window/main/main_window.h"
#include "window/main/viewport_widget.h"
#include "window/viewport_tools/viewport_tools.h"

namespace hv {
namespace {

// The two status lines one sampler or reduction shows: the first when it replaced the solution,
// the second when it did not.
struct OperationNotices {
    const char* success;
    const char* failure;
};

/// Buttons 1-6.
constexpr OperationNotices kNotices[] = {
    {"Grid-fill sampling completed", "An error occured during grid-fill sampling"},
    {"Paint-splatter sampling completed", "An error occured during paint-splatter sampling"},
    {"Mesh-weight sampling completed", "An error occured during mesh-weight sampling"},
    {"Random-gap reduction completed", "An error occured during random-gap reduction"},
    {"Top-down reduction completed", "An error occured during top-down reduction"},
    {"Duplicate-grid reduction completed", "An error occured during duplicate grid reduction"},
};

/// A dialog value as the whole number a setting keeps, held to the range the dialog offered.
template <typename Field>
Field WholeValue(double value, double minimum, double maximum) {
    // The value is clamped before it is rounded, so the cast to a narrow field gets a whole number
    // within the dialog's range. For example, 50.6 with range 1 to 50 clamps to 50 and stays 50,
    // and 3.6 with range 0 to 50 becomes 4. The largest maximum passed for a std::uint8_t field is
    // 255, so the cast never wraps.
    return static_cast<Field>(RoundToInt(std::clamp(value, minimum, maximum)));
}

// Each array holds the current value, the minimum and the maximum, in that order;
// AskSolutionSettings reads the range back from elements 1 and 2. The third and fourth captions
// stay empty.
NumberDialogRequest TwoValues(const char* title, const char* caption1, std::array<double, 3> value1,
                              const char* caption2, std::array<double, 3> value2) {
    NumberDialogRequest request;
    request.title = title;
    request.captions = {caption1, caption2, "", ""};
    request.value1 = value1;
    request.value2 = value2;
    return request;
}

// Only the first value is set; value2 keeps whatever NumberDialogRequest gives it by default.
NumberDialogRequest OneValue(const char* title, const char* caption1,
                             std::array<double, 3> value1) {
    NumberDialogRequest request;
    request.title = title;
    request.captions = {caption1, "", "", ""};
    request.value1 = value1;
    return request;
}

}  // namespace

// Buttons 1-6 ask for their settings first when released with any mouse button but the left one.
// Button 12 does nothing without a solution.
void MainWindow::SolutionToolbarReleased(int button, Qt::MouseButton mouseButton) {
    if (button >= 1 && button <= 6) {
        RunSolutionOperation(button, mouseButton != Qt::LeftButton);
        return;
    }
    if (button == 11) {
        SwitchSolutionTool("AddDelete", mouseButton, "Switched to Add/Delete mode");
        return;
    }
    if (button == 12) {
        if (document_.HasSolution()) {
            SwitchSolutionTool("PinchBulge", mouseButton, "Switched to Bulge/Pinch mode");
        }
        return;
    }
    // 7-10 and the gaps between the buttons.
    ClampHeldSolution();
}

// The left button selects the tool and turns the samples view on. The right button returns to the
// "Nothing" tool. Any other mouse button leaves the tool as it is, and the samples are clamped
// into the image in every case.
void MainWindow::SwitchSolutionTool(const char* tool, Qt::MouseButton mouseButton,
                                    const char* notice) {
    if (mouseButton == Qt::LeftButton) {
        SolutionViewOn();
        RedrawViewport(RedrawMode::Full());
        Tools().AssignToolCursor(tool);
        SetCurrentTool(tool);
        ShowStatus(QString::fromUtf8(notice), QString(), 1);
    } else if (mouseButton == Qt::RightButton) {
        Tools().AssignToolCursor("Nothing");
        SetCurrentTool("Nothing");
        ShowStatus(QStringLiteral("Switched to normal mode"), QString(), 1);
    }
    ClampHeldSolution();
}

void MainWindow::RunSolutionOperation(int button, bool askSettings) {
    // The reductions need samples to reduce.
    if (button >= 4 && !document_.HasSolution()) {
        return;
    }
    SolutionViewOn();
    // Grid fill is quick enough to leave File usable (Quit among it).
    EnableForm(button == 1 ? QStringList{QStringLiteral("mnuFile"), QStringLiteral("mnuQuit")}
                           : QStringList{},
               false);
    // A cancelled settings dialog re-enables the form and runs no operation. The samples view has
    // already been switched on by then.
    if (askSettings && !AskSolutionSettings(button)) {
        EnableForm({}, true);
        return;
    }

    // Only paint splatter, mesh weight and the duplicate-grid reduction take these callbacks. They
    // report progress, let the window process events while they run, and show an intermediate
    // picture on the viewport.
    OperationCallbacks callbacks;
    callbacks.status = [this](std::string_view message, std::string_view detail, int percent) {
        ShowStatus(QString::fromUtf8(message.data(), qsizetype(message.size())),
                   QString::fromUtf8(detail.data(), qsizetype(detail.size())), percent);
    };
    callbacks.yield = [this] { RunPendingEvents(); };
    callbacks.showWorkingImage = [this](const ImageBuffer& working) {
        viewport_->SetPicture(ToQImage(working));
    };

    // Each operation works from a copy of the held solution. The default case is button 6, since
    // only buttons 1-6 reach this method.
    const Solution current = document_.GetSolution();
    SolutionResult result;
    switch (button) {
        case 1:
            result = GridFill(current, document_.Settings(), document_.Buffer());
            break;
        case 2:
            result = PaintSplatter(current, document_.Settings(), document_.Buffer(),
                                   document_.Random(), callbacks);
            break;
        case 3:
            result = MeshWeight(current, document_.Settings(), document_.Buffer(),
                                document_.Random(), callbacks);
            break;
        case 4:
            result = RandomGapReduction(current, document_.Settings().reductionCount,
                                        document_.Random());
            break;
        case 5:
            result = TopDownReduction(current, document_.Settings(), document_.Buffer());
            break;
        default:
            result = DuplicateGridReduction(current, document_.Settings(), document_.Buffer(),
                                            callbacks);
            break;
    }
    SetSolution(std::move(result.solution));

    // Judged by the operation's own answer: a reduction that kept nothing leaves the old
    // solution in place, which must not pass for its result.
    const OperationNotices& notices = kNotices[button - 1];
    const QString extra = QString::fromStdString(result.message);
    // How a run ended (the splatter's rejection limit, the solution's size limit) comes before
    // the result, so that the line ends on the result; the splatter has shown its notice while
    // it ran. Why a call was refused comes after the failure notice, where it stays.
    const bool endOfRun = result.replaced || result.message == kRejectionLimitMessage;
    // Comparing with lastNotice_ keeps a message that is already on the status line from being
    // shown a second time.
    if (endOfRun && !extra.isEmpty() && extra != lastNotice_) {
        ShowStatus(extra, QString(), 1);
    }
    if (result.replaced) {
        ShowStatus(QString::fromUtf8(notices.success), QString(), 1);
        RedrawViewport(RedrawMode::Full());
    } else {
        ShowStatus(QString::fromUtf8(notices.failure), QString(), 1);
        // Reached only for a refusal: its reason follows the failure notice.
        if (!endOfRun && !extra.isEmpty()) {
            ShowStatus(extra, QString(), 1);
        }
    }
    // An undo level is stored whether or not the operation replaced the solution. The samples are
    // clamped into the image after the form is enabled again.
    StoreSolutionUndoLevel();
    EnableForm({}, true);
    ClampHeldSolution();
}

// Returns false on a cancelled dialog and leaves the settings unchanged. Otherwise each answer is
// written back, held to the range its dialog offered.
bool MainWindow::AskSolutionSettings(int button) {
    AppSettings& s = document_.Settings();
    NumberDialogRequest request;
    switch (button) {
        case 1:
            request = TwoValues("Grid sampling variables", "Grid border size",
                                {double(s.gridBorder), 0, 50}, "Grid step size",
                                {double(s.gridSize), 1, 50});
            break;
        case 2:
            request = TwoValues("Paint splatter variables", "Paint opacity...",
                                {double(s.paintTransparancy), 0, 255}, "Validation threshold...",
                                {double(s.paintThreshold), 0, 255});
            break;
        case 3:
            // The weighting is shown doubled and stored halved (at the line below that reads it
            // back). A setting of 0.25 shows as 0.5, and an entry of 0.8 is stored as 0.4. The
            // dialog's range of 0.01 to 1 therefore keeps the stored value between 0.005 and 0.5.
            request = TwoValues("Mesh fill variables", "Mesh weighting...",
                                {s.meshWeighting * 2.0, 0.01, 1}, "brightness threshold...",
                                {double(s.meshThreshold), 0, 255});
            // The weighting shows four decimals; the threshold is a whole number.
            request.decimals = {4, 0};
            break;
        case 4:
            request = OneValue("Reduction settings", "Reduced solution size...",
                               {double(s.reductionCount), 1, double(document_.SolutionCount())});
            break;
        case 5:
            request = OneValue("Reduction settings", "Luminosity threshold...",
                               {double(s.lumThreshold), 2, 254});
            break;
        default:
            request = TwoValues("Reduction settings", "Grid size...", {double(s.gridSize), 2, 200},
                                "Grid border size...", {double(s.gridBorder), 0, 40});
            break;
    }
    const std::optional<NumberDialogAnswer> answer = prompter_.AskNumbers(request);
    if (!answer) {
        return false;
    }
    const double v1 = answer->value1;
    const double v2 = answer->value2;
    const auto& r1 = request.value1;
    const auto& r2 = request.value2;
    switch (button) {
        case 1:
        case 6: {
            // Grid fill asks border then step; the duplicate-grid reduction step then border.
            const bool borderFirst = button == 1;
            s.gridBorder = WholeValue<std::uint8_t>(
                borderFirst ? v1 : v2, borderFirst ? r1[1] : r2[1], borderFirst ? r1[2] : r2[2]);
            s.gridSize = WholeValue<std::uint8_t>(
                borderFirst ? v2 : v1, borderFirst ? r2[1] : r1[1], borderFirst ? r2[2] : r1[2]);
            break;
        }
        case 2:
            s.paintTransparancy = WholeValue<std::uint8_t>(v1, r1[1], r1[2]);
            s.paintThreshold = WholeValue<std::uint8_t>(v2, r2[1], r2[2]);
            break;
        case 3:
            // This setting is not rounded, unlike the others, since it is a fraction.
            s.meshWeighting = std::clamp(v1, r1[1], r1[2]) / 2.0;
            s.meshThreshold = WholeValue<std::uint8_t>(v2, r2[1], r2[2]);
            break;
        case 4:
            // The count is the one setting kept in an int32, because its range follows the
            // solution's size rather than 0-255.
            s.reductionCount = WholeValue<std::int32_t>(v1, r1[1], r1[2]);
            break;
        default:
            s.lumThreshold = WholeValue<std::uint8_t>(v1, r1[1], r1[2]);
            break;
    }
    return true;
}

}  // namespace hv

/*
 * Holds the fixed hit-test tables of the three toolbars, each 12 buttons in left-to-right order
 * with one x-range per use plus a frame range. For hands out one shared ToolbarButtons per kind
 * that views its table through a span. ButtonAt scans that span for the range of a use, Button
 * indexes it by number, and TooltipAt puts the fold-strip test ahead of a tooltip lookup.
 */
#include "window/toolbars/toolbar_buttons.h"

#include <array>
#include <cassert>

namespace hv {
namespace {

/// A button that answers to the same range whatever the use.
constexpr ToolbarButton Simple(int number, const char* tooltip, PixelRange range,
                               PixelRange frame) {
    // The aggregate order is number and tooltip, then the tooltip, press, drag and release ranges,
    // then the frame; all four use ranges get the same `range`.
    return {number, tooltip, range, range, range, range, frame};
}

// Ranges are inclusive drawing-area x pixels, and gaps match no button: on this toolbar x 47-52
// lies between button 1 (0-46) and button 2 (53-91).
constexpr std::array<ToolbarButton, 12> kFileDisplay{{
    Simple(1, "Import a background bitmap", {0, 46}, {2, 44}),
    Simple(2, "Save lighting solution file", {53, 91}, {51, 92}),
    Simple(3, "Save background bitmap", {102, 141}, {101, 142}),
    Simple(4, "Left:Copy   Right:Paste", {153, 185}, {152, 187}),
    Simple(5, "Toggle grid display", {206, 242}, {205, 242}),
    Simple(6, "Toggle intensity display", {251, 289}, {251, 289}),
    Simple(7, "Toggle sample display", {300, 338}, {299, 338}),
    Simple(8, "Toggle dynamic histogram display", {348, 385}, {347, 385}),
    Simple(9, "Toggle heat diagram", {396, 432}, {395, 432}),
    Simple(10, "180° environment", {457, 492}, {456, 492}),
    Simple(11, "360° environment", {500, 538}, {499, 538}),
    Simple(12, "Display the help file", {560, 597}, {559, 597}),
}};

// The first two buttons take a press and a drag over a wider range than the rest of their uses.
constexpr std::array<ToolbarButton, 12> kFiltersEffects{{
    {1, " Gaussian blur [auto|custom] ", {0, 47}, {0, 52}, {0, 50}, {0, 47}, {1, 47}},
    {2, " Wind|Rain ", {52, 90}, {52, 96}, {52, 94}, {52, 90}, {51, 90}},
    Simple(3, " Crop selection ", {103, 140}, {102, 140}),
    Simple(4, " Gamma [increase|decrease] ", {158, 196}, {157, 196}),
    Simple(5, " Intensity [increase|decrease] ", {206, 240}, {205, 240}),
    Simple(6, " Histrogram [stretch|equalize] ", {250, 287}, {249, 287}),
    Simple(7, " Colorize ", {300, 337}, {299, 337}),
    Simple(8, " DuoTone ", {350, 386}, {349, 386}),
    Simple(9, " Mosaic [auto|custom] ", {399, 433}, {398, 433}),
    Simple(10, " Posterize ", {455, 492}, {454, 492}),
    Simple(11, " Geometric correction ", {500, 540}, {499, 540}),
    Simple(12, " Undo|Redo image adjustments ", {558, 595}, {557, 595}),
}};

// Frames and hit ranges need not line up: button 3's frame runs to 144 and button 4's to 196, past
// the right ends of their ranges.
constexpr std::array<ToolbarButton, 12> kSolution{{
    Simple(1, "Grid-fill sampling", {4, 42}, {3, 42}),
    Simple(2, "Paint-splatter sampling", {49, 91}, {48, 91}),
    Simple(3, "Mesh-weight sampling", {96, 140}, {95, 144}),
    Simple(4, "Random-gap reduction", {159, 194}, {158, 196}),
    Simple(5, "Top-down reduction", {206, 237}, {205, 237}),
    Simple(6, "Duplicate-grid reduction", {251, 285}, {250, 285}),
    Simple(7, "Repulsion simulation", {298, 339}, {297, 339}),
    // The tooltip of this one reaches a little further left than its other uses.
    {8, "Convergion simulation", {342, 389}, {345, 389}, {345, 389}, {345, 389}, {344, 389}},
    Simple(9, "Add noise", {396, 435}, {395, 434}),
    Simple(10, "Converge to brightness", {450, 490}, {449, 490}),
    Simple(11, "Add | Remove samples", {510, 547}, {509, 547}),
    Simple(12, "Bulge | Pinch samples", {554, 600}, {553, 600}),
}};

// Release is returned after the switch, so a value outside the four enumerators also yields the
// release range.
PixelRange RangeFor(const ToolbarButton& button, ToolbarUse use) {
    switch (use) {
        case ToolbarUse::Tooltip:
            return button.tooltipRange;
        case ToolbarUse::Press:
            return button.pressRange;
        case ToolbarUse::Drag:
            return button.dragRange;
        case ToolbarUse::Release:
            break;
    }
    return button.releaseRange;
}

}  // namespace

// Each table is wrapped once, on the first call, and the same object is returned after that. Any
// kind other than the first two gets the Solution table.
const ToolbarButtons& ToolbarButtons::For(ToolbarKind kind) {
    static const ToolbarButtons fileDisplay(kFileDisplay);
    static const ToolbarButtons filtersEffects(kFiltersEffects);
    static const ToolbarButtons solution(kSolution);
    switch (kind) {
        case ToolbarKind::FileDisplay:
            return fileDisplay;
        case ToolbarKind::FiltersEffects:
            return filtersEffects;
        case ToolbarKind::Solution:
            break;
    }
    return solution;
}

std::optional<int> ToolbarButtons::ButtonAt(int x, ToolbarUse use) const {
    // The table runs from button 1 upwards, so the first match is the lower-numbered button.
    for (const ToolbarButton& button : buttons_) {
        // On Filters/Effects a press at x = 52 lies in button 1's press range (0-52) and in button
        // 2's (52-96); the scan returns 1.
        if (RangeFor(button, use).Contains(x)) {
            return button.number;
        }
    }
    return std::nullopt;
}

const ToolbarButton& ToolbarButtons::Button(int number) const {
    assert(number >= 1 && number <= static_cast<int>(buttons_.size()));
    // Button n sits at index n - 1 because each table lists numbers 1 to 12 in order. The assert
    // checks the range only when NDEBUG is not defined.
    return buttons_[static_cast<std::size_t>(number - 1)];
}

std::string ToolbarButtons::TooltipAt(int x, int y) const {
    // The fold strip is tested before x: (300, 4) gives the fold text, while (300, 20) on
    // File/Display gives "Toggle sample display".
    if (InFoldStrip(y)) {
        return kFoldTooltip;
    }
    const std::optional<int> number = ButtonAt(x, ToolbarUse::Tooltip);
    // The number comes from the table itself, so it meets Button's 1-12 requirement.
    return number ? Button(*number).tooltip : std::string();
}

}  // namespace hv

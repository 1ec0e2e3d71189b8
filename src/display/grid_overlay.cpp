/*
 * Draws two fixed overlays in picture pixel coordinates: the angle grid, whose dotted lines go
 * through the shared primitives (inverted or black) with an outlined label written after each
 * line, and the heat legend of sixteen framed colour boxes with its two words.
 */
#include "display/grid_overlay.h"

#include <array>

#include "colour/colour_functions.h"
#include "display/display_palette.h"
#include "display/render_primitives.h"

namespace hv {

void DrawGrid(QImage& picture, bool invert) {
    static const std::array<QString, 5> kElevations{QStringLiteral("+60°"), QStringLiteral("+30°"),
                                                    QStringLiteral("0°"), QStringLiteral("-30°"),
                                                    QStringLiteral("-60°")};
    static const std::array<QString, 11> kLongitudes{
        QStringLiteral("-150°"), QStringLiteral("-120°"), QStringLiteral("-90°"),
        QStringLiteral("-60°"),  QStringLiteral("-30°"),  QStringLiteral("0°"),
        QStringLiteral("+30°"),  QStringLiteral("+60°"),  QStringLiteral("+90°"),
        QStringLiteral("+120°"), QStringLiteral("+150°")};
    for (int i = 0; i < 5; ++i) {
        // Line i lies at y = 50 (i + 1): i = 2 gives y = 150, labelled 0°; the label starts six
        // pixels higher so that it sits across its line.
        const int y = 50 * (i + 1);
        DrawLine(picture, {20, y}, {600, y}, kInkBlack, LineStyle::Dotted, invert);
        DrawOutlinedText(picture, 0, y - 6, kElevations[static_cast<std::size_t>(i)], kInkBlack,
                         kWhite);
    }
    for (int i = 0; i < 11; ++i) {
        const int x = 50 * (i + 1);
        // DrawLine stops before its end point, so this line covers y = 15 ... 299.
        DrawLine(picture, {x, 15}, {x, 300}, kInkBlack, LineStyle::Dotted, invert);
        DrawOutlinedText(picture, x - 6, 0, kLongitudes[static_cast<std::size_t>(i)], kInkBlack,
                         kWhite);
    }
}

void DrawHeatLegend(QImage& picture) {
    for (int i = 0; i < 16; ++i) {
        // Each fill spans 33 columns while boxes start 32 apart, so neighbours share a border
        // column: box 0 fills x = 44 ... 76 and rows 5 ... 15, and box 1 starts at x = 76.
        const int left = 44 + 32 * i;
        const Rgb heat = kHeatColours[static_cast<std::size_t>(i)];
        FillBlock(picture, left, 15, 32, 11, RGBToColour(heat), 0);
        DrawBox(picture, {left, 15}, {left + 32, 5}, kInkBlack, LineStyle::Solid, false);
    }
    DrawText(picture, 47, 4, QStringLiteral("cool"), kWhite);
    DrawText(picture, 527, 3, QStringLiteral("warm"), kInkBlack);
}

}  // namespace hv

#pragma once

#include <cstdint>
#include <string>

namespace hv {

/// Every tunable value of the program, in the order of the settings file. One instance lives as
/// long as the application; commands read and change it in place, and it is written to the
/// settings file at shutdown. Colours are packed as red + 256 green + 65536 blue.
///
/// Invariants kept by the dialogs (the file reader does not check them): exactly one of
/// colorizeHue, colorizeSat, colorizeLum is true; at most one of previewMode, ultrafastMode is
/// true; scribbleFilter is 0-3, autoloadOption 0-4, meshSize one of 75, 50, 25.
struct AppSettings {
    // text ("str")
    std::string version = "2.1";  ///< the running program's version (not reset)
    std::string importFolder;     ///< where the image import dialog opens
    std::string exportFolder;     ///< where the image export dialog opens
    std::string saveFolder;       ///< where the lighting data save dialog opens
    std::string baseFolder;       ///< the program's folder (not reset); stored only

    // 32-bit integers ("lng")
    std::int32_t negativeColour = 16777215;  ///< mirror colour of the Negative filter
    std::int32_t colorizeColour = 39935;     ///< last Colorize colour
    std::int32_t duotoneColour = 39935;      ///< last Duotone colour
    std::int32_t solutionCount = 200;        ///< samples the paint-splatter sampler places
    std::int32_t reductionCount = 80;        ///< samples the random-gap reduction keeps

    // 16-bit integers ("int")
    std::int16_t scribbleDarkness = 100;  ///< last "Find transitions" value
    std::int16_t mosaicBlocksize = 50;    ///< last Mosaic block size
    std::int16_t blurRadius = 100;        ///< last Gaussian blur strength
    std::int16_t brightnessFactor = 5;    ///< stored only
    std::int16_t intensifyFactor = 5;     ///< last Intensify value
    std::int16_t detensifyFactor = 5;     ///< last Detensify value
    std::int16_t contrastFactor = 5;      ///< stored only
    std::int16_t shiftDistance = 10;      ///< last Shift channels distance
    std::int16_t hueshiftFactor = 5;      ///< stored only
    std::int16_t windStrength = 5;        ///< last directional blur strength
    std::int16_t sharpenRadius = 5;       ///< last Sharpen and Unsharp mask value
    std::int16_t paintSpotSize = 30;      ///< paint-splatter spot radius in pixels
    std::int16_t fdToolbarHeight = 52;    ///< file and display toolbar: 52 unfolded, 10 folded
    std::int16_t feToolbarHeight = 10;    ///< filters and effects toolbar height
    std::int16_t scToolbarHeight = 10;    ///< solution toolbar height

    // bytes 0-255 ("byt")
    std::uint8_t posterizeLevels = 10;     ///< last Posterize level count
    std::uint8_t paintThreshold = 128;     ///< luminance a paint-splatter position must exceed
    std::uint8_t scribbleFilter = 0;       ///< "Find transitions" edge detection 0-3
    std::uint8_t autoloadOption = 4;       ///< wrapper image at start-up, 0-4
    std::uint8_t paintTransparancy = 128;  ///< opacity of the paint-splatter spots
    std::uint8_t gridBorder = 20;          ///< border of grid fill and duplicate-grid reduction
    std::uint8_t undoLevels = 50;          ///< image undo levels; 0 switches image undo off
    std::uint8_t gridSize = 40;            ///< grid step of grid fill and duplicate-grid reduction
    std::uint8_t sampleRadius = 10;        ///< radius of the sample circles in the viewport
    std::uint8_t markerRadius = 4;         ///< stored only
    std::uint8_t stretchPercent = 3;       ///< last Stretch histogram percentage
    std::uint8_t histogramBarAlpha = 0;    ///< transparency of the histogram bars, percent
    std::uint8_t meshSize = 50;            ///< mesh-weight cell edge: 75, 50 or 25
    std::uint8_t meshThreshold = 50;       ///< mean brightness a mesh cell must exceed
    std::uint8_t lumThreshold = 130;       ///< luminance the top-down reduction keeps above
    std::uint8_t snapRadius = 15;          ///< how near the mouse must be to pick a sample
    std::uint8_t bulgeRadius = 50;         ///< reach of the bulge brush
    std::uint8_t bulgeStrength = 5;        ///< push per bulge step in pixels
    std::uint8_t pinchRadius = 50;         ///< reach of the pinch brush
    std::uint8_t pinchStrength = 5;        ///< pull per pinch step in pixels

    // Booleans ("bln")
    bool geometricSplatter = true;  ///< widen paint splatters towards the poles
    bool completeSphere = true;     ///< true: full dome (600 x 300); false: half dome (600 x 150)
    bool useLastValue = false;      ///< stored only
    bool colorizeHue = true;        ///< Colorize works on hue
    bool colorizeSat = false;       ///< Colorize works on saturation
    bool colorizeLum = false;       ///< Colorize works on luminance
    bool previewMode = false;       ///< dynamic edits draw samples as white rectangles
    bool ultrafastMode = true;      ///< dynamic edits draw only the samples' crosses
    bool selectionUndo = false;     ///< lock changes record solution undo levels
    bool updateAnalysis = false;    ///< the analysis window follows every redraw

    // reals ("dbl")
    double meshWeighting = 0.02;    ///< samples per unit of brightness in mesh weight
    double redWeight = 0.333;       ///< stored only
    double greenWeight = 0.333;     ///< stored only
    double blueWeight = 0.333;      ///< stored only
    double gammaFactor = 1.5;       ///< last Gamma value
    double saturationFactor = 1.5;  ///< stored only
};

}  // namespace hv

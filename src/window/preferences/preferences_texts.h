#pragma once

#include <QString>

#include "settings/app_settings.h"

namespace hv {

/// The help topics of the preferences dialog: one per "?" button, or per group of buttons that
/// share a text.
enum class PreferencesHelp {
    Global,
    AutoLoad,
    ResetRemove,
    ImageUndo,
    SelectionUndo,
    SampleRadius,
    MarkerRadius,
    HistogramAlpha,
    DynamicPreview,
    GoalCount,
    SplatterSize,
    GeoSplatter,
    MeshDensity,
    BulgeBrush,
    PinchBrush,
    ColorizeChannel,
    ScribbleType,
    NegativeColour,
    LightRigExport,
    LightColours,
    RegionCells,
};

/// The title and the text of a help topic; the general help names the running `version`.
/// Line breaks are "\n".
struct HelpText {
    QString title;
    QString text;
};
HelpText PreferencesHelpText(PreferencesHelp topic, const QString& version);

// The captions that show the current values.

/// "Enable image undo [N]".
QString ImageUndoCaption(int undoLevels);
/// "Sample radius [N]".
QString SampleRadiusText(int radius);
/// "Marker radius [N]".
QString MarkerRadiusText(int radius);
/// "Histogram transparancy [N%]".
QString HistogramAlphaText(int percent);
/// "Solution goal counts [S][R]".
QString GoalCountsText(int solutionCount, int reductionCount);
/// "Paint splatter size [N]".
QString SplatterSizeText(int radius);
/// "Bulge brush  [R] [F]" (two spaces after "brush").
QString BulgeBrushText(int radius, int strength);
/// "Pinch brush  [R] [F]" (two spaces after "brush").
QString PinchBrushText(int radius, int strength);

/// "Rig rotation [30°]": the exported rigs' turn about the zenith.
QString RigRotationText(double degrees);

/// The cell edges of the mesh-weight sampler in the order of the options: coarse, medium, fine.
inline constexpr int kMeshSizes[3] = {75, 50, 25};

}  // namespace hv

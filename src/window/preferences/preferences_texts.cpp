/*
 * Supplies the fixed strings of the preferences dialog. PreferencesHelpText maps each
 * PreferencesHelp topic to a title and body built from string literals. A set of small formatters
 * puts current setting values into bracketed captions with QString::arg. Nothing here reads or
 * stores settings, so a default named in a help body is only literal text and does not follow the
 * real default. The functions keep no state and may be called in any order.
 */
#include "window/preferences/preferences_texts.h"

namespace hv {

// Builds the HelpText by aggregate initialization, title first and body second; bodies break lines
// with "\n" and leave a blank line with "\n\n". Only the Global case uses `version`; every other
// case ignores it.
HelpText PreferencesHelpText(PreferencesHelp topic, const QString& version) {
    // There is no default label and each of the 21 enumerators has a case that returns. Control
    // leaves the switch only for a value cast from an integer outside the enum, or for an
    // enumerator that has no case here.
    switch (topic) {
        case PreferencesHelp::Global:
            // The body is joined with QString operator+ around `version`, so the period after the
            // version opens the second literal. The title stays fixed whatever the version is.
            return {QStringLiteral("Preferences dialog help"),
                    QStringLiteral("This is the preferences dialog of Halvane ") + version +
                        QStringLiteral(
                            ". Through this dialog you have access to settings that are not "
                            "accessable via the normal toolbars.\n"
                            "Do note that all changed that are made here are instantaneous. There "
                            "is no 'Cancel'. Also note that you can seriously disable Halvane by "
                            "messing around here. Do not change things if you do not know what "
                            "they mean!\n\n"
                            "There is a small help-item for every settings located under the "
                            "question-mark buttons.\n"
                            "You can restore factory-defaults by removing the entire settings "
                            "file with the 'Reset preferences' button.")};
        // Bodies ending in "..." keep the ellipsis as part of the literal; nothing here trims or
        // extends them.
        case PreferencesHelp::AutoLoad:
            return {QStringLiteral("Startup autoload help"),
                    QStringLiteral(
                        "These options allow you to choose how Halvane starts up. You can choose "
                        "to open the backup of the last used image, or to load graphical data "
                        "from the clipboard, or to open the default wrapper image, or not to open "
                        "anything at all.\n"
                        "You can also make Halvane display the import image dialog straight "
                        "away...")};
        case PreferencesHelp::ResetRemove:
            return {QStringLiteral("Remove files help"),
                    QStringLiteral(
                        "With these buttons you can revert to factory defaults by removing all "
                        "user-specific files from the HD.\n"
                        "Resetting the preferences will immediately restore all defaults. You do "
                        "not have to restart...")};
        // ImageUndo and SelectionUndo are separate topics with separate bodies. The level count of
        // the image undo buffer is shown by a caption such as ImageUndoCaption(20), which gives
        // "Enable image undo [20]".
        case PreferencesHelp::ImageUndo:
            return {QStringLiteral("Image undo help"),
                    QStringLiteral(
                        "The undo-buffer stores the last set of actions performed on the wrapper "
                        "bitmap. Filters, resize, import etc.\n"
                        "Note that this does not include changes made to the solution. The "
                        "solution has a seperate undo system which is always active...")};
        case PreferencesHelp::SelectionUndo:
            return {QStringLiteral("Solution selection undo help"),
                    QStringLiteral(
                        "The undo-system for solution changes cannot be deactivated. However you "
                        "do have the option to include all selection changes in the "
                        "solution-undo buffer. Beware that you may end up with enormous "
                        "undo-lists if you do log them... The default behaviour is not to log.")};
        // The radius this body describes is in pixels, and SampleRadiusText(10) gives "Sample
        // radius [10]" for the default the body names.
        case PreferencesHelp::SampleRadius:
            return {QStringLiteral("Sample radius help"),
                    QStringLiteral(
                        "Samples are drawn as filled circles onto the image viewport on the main "
                        "dialog. The radius of these circles can be controlled by changing this "
                        "value.\n"
                        "The default size is 10 pixels...")};
        case PreferencesHelp::MarkerRadius:
            return {QStringLiteral("Marker radius help"),
                    QStringLiteral(
                        "The marker radius settings has to do with the handles on the selection "
                        "rectangle. But since there's no more selection rectangle the setting is "
                        "now no longer valid...")};
        // The 0 to 100 range in this body is the percent that HistogramAlphaText prints, followed
        // by a literal % sign.
        case PreferencesHelp::HistogramAlpha:
            return {QStringLiteral("Histogram-transparancy help"),
                    QStringLiteral(
                        "The bars of the brightness histogram can be displayed with and without "
                        "transparancy.\n"
                        "At 0% (default) the bars are solid: they are redrawn in real time, but "
                        "they hide the image pixels underneath them. At 100% the fill colours "
                        "of the bars are left out altogether, which is real time as well.\n"
                        "Every value in between mixes the bars with the image, which draws them "
                        "significantly slower...")};
        case PreferencesHelp::DynamicPreview:
            return {QStringLiteral("Dynamic preview help"),
                    QStringLiteral(
                        "Normally the solution is drawn with coloured circles representing the "
                        "sample origin and colour. However this display may cause a shocky "
                        "redraw if the samples are edited dynamically. You can speed up the "
                        "display by using 2 preview modes:\n\n"
                        "[Default preview mode] This will draw white rectangles instead of "
                        "coloured circles.\n"
                        "[Ultrafast preview mode] This will draw only the sample origin crosses "
                        "(default)\n\n"
                        "Most modern computers are more than capable of using the full redraw "
                        "option. Try it and see...")};
        // The body speaks of two counts; GoalCountsText takes the same two, solution first and
        // reduction second.
        case PreferencesHelp::GoalCount:
            return {QStringLiteral("Solution goal count help"),
                    QStringLiteral(
                        "The solution goal counts specify the desired size (amount of samples) "
                        "of a solution after creating/reducing it. These settings are only used "
                        "by the Random-gap reduction and the Paint-splatter sampler.")};
        case PreferencesHelp::SplatterSize:
            return {QStringLiteral("Paint splatter size help"),
                    QStringLiteral(
                        "The average distance between neighbouring samples is directly "
                        "influenced by the size of the splatters. Read the helpfile to gain an "
                        "understanding of how this sampling algorithm works internally...")};
        case PreferencesHelp::GeoSplatter:
            return {QStringLiteral("Geometric paint splatter help"),
                    QStringLiteral(
                        "When turned on (default) the paint-splatters will be mathematically "
                        "corrected to represent circles on the final dome rather than on the "
                        "stretched LaLo-map.\n"
                        "If turned off the poles of the dome will be more densely populated "
                        "with samples causing an unnatural overexposure...")};
        // The three densities this body mentions match the three entries of kMeshSizes in the
        // header: cell edges of 75, 50 and 25, coarse to fine, with medium being 50.
        case PreferencesHelp::MeshDensity:
            return {QStringLiteral("Mesh-density help"),
                    QStringLiteral(
                        "The Mesh-weight sampling algorithm uses a polygonal mesh to break the "
                        "image into smaller, more workable sections. There are 3 predefined "
                        "mesh-densities. The higher the density the longer it will take to "
                        "complete a solution.\n"
                        "The medium density (default) seems to be the best choice when "
                        "comparing speed and quality...")};
        // BulgeBrush and PinchBrush differ only in the title and the last sentence, pushed away
        // versus pulled towards. Their caption formatters share one layout as well: radius first,
        // then strength.
        case PreferencesHelp::BulgeBrush:
            return {QStringLiteral("Bulge brush help"),
                    QStringLiteral(
                        "The bulge tool uses 2 customizable arguments. You can set the "
                        "effect-radius (in pixels) and the motion-factor. Reasonable radii are "
                        "between 50 and 100. The default M-factor is 5. The higher the factor "
                        "the further the samples will be pushed away from the pointer.")};
        case PreferencesHelp::PinchBrush:
            return {QStringLiteral("Pinch brush help"),
                    QStringLiteral(
                        "The pinch tool uses 2 customizable arguments. You can set the "
                        "effect-radius (in pixels) and the motion-factor. Reasonable radii are "
                        "between 50 and 100. The default M-factor is 5. The higher the factor "
                        "the faster the samples will be pulled towards the pointer.")};
        case PreferencesHelp::ColorizeChannel:
            return {QStringLiteral("Colorize channel filter help"),
                    QStringLiteral(
                        "The colorize filter works on either of the 3 HSL channels. Here you "
                        "define which one...")};
        case PreferencesHelp::ScribbleType:
            return {QStringLiteral("Find transitions algorithm help"),
                    QStringLiteral(
                        "This algorithm can use up to 4 different methods of detecting edges in "
                        "your wrapper bitmap. The default method usually yields the best looking "
                        "results but you'll have to try them all to be able to pick the best "
                        "one for your needs...")};
        case PreferencesHelp::NegativeColour:
            return {QStringLiteral("Invert colour help"),
                    QStringLiteral(
                        "The invert filter can use any arbitrary colour to mirror the original "
                        "image against. The default is white. Frankly any other colour usually "
                        "results in unusable results...")};
        // The -360 to 360 degree range appears only in this text. RigRotationText formats whatever
        // double it is given and applies no limit.
        case PreferencesHelp::LightRigExport:
            return {QStringLiteral("Light rig export help"),
                    QStringLiteral(
                        "How \"Export light rig...\" turns the lights for the renderer that reads "
                        "the rig: each light goes where that renderer, given the same image as its "
                        "environment, shows the light's pixel. \"Blender\" (Z up) is Blender's "
                        "world mapping. \"USD\" (Y up) is the OpenEXR latitude-longitude layout "
                        "that a USD DomeLight follows; .usda rigs are always written so. \"Map\" "
                        "keeps the dome map's own axes (those of the .5am file), which no renderer "
                        "shows this way: in a renderer such a rig is the mirror image of the map.\n"
                        "The rotation turns the map about the zenith first, counter-clockwise "
                        "seen from above in the map's own axes, by -360 to 360 degrees: use it to "
                        "line the sun up with a set. A JSON rig records both, so importing it puts "
                        "every light back where it was.")};
        case PreferencesHelp::LightColours:
            return {QStringLiteral("Lighting data colours help"),
                    QStringLiteral(
                        "The colour \"Save solution\" writes for each sample of the .5am file. "
                        "\"Pixel colour\" is the wrapper image's colour under the sample. \"Light "
                        "energy\" is the light's energy (of its cell of the radiance map, or its "
                        "fitted energy), all lights scaled alike so that the brightest one is "
                        "255: the colours then carry how much light each sample gives. The "
                        "file's layout is the same either way.")};
        // The title says light energies while the enumerator is RegionCells; the body covers both
        // states of one checked or unchecked option.
        case PreferencesHelp::RegionCells:
            return {QStringLiteral("Light energies help"),
                    QStringLiteral(
                        "Where each light's energy comes from when the radiance road measures, "
                        "saves or exports a solution. Checked: after \"Median cut sampling\" or "
                        "\"Variance minimisation sampling\", each light carries the energy of the "
                        "region the sampler cut for it, as long as that solution stands "
                        "unchanged. Unchecked (the default), and for every other solution: each "
                        "light carries the energy of the directions nearer to it than to any "
                        "other light (its Voronoi cell).\n"
                        "Fitted energies and those of an imported light rig come first either "
                        "way. A change takes effect at once: the Lighting fidelity window and the "
                        "status line measure the solution again.")};
    }
    // Reached only for a topic without a case; it returns a HelpText whose title and text are both
    // default-constructed, null QStrings.
    return {};
}

// Each formatter fills its %1 marker through QString::arg, so ImageUndoCaption(5) gives "Enable
// image undo [5]".
QString ImageUndoCaption(int undoLevels) {
    return QStringLiteral("Enable image undo [%1]").arg(undoLevels);
}

QString SampleRadiusText(int radius) {
    return QStringLiteral("Sample radius [%1]").arg(radius);
}

QString MarkerRadiusText(int radius) {
    return QStringLiteral("Marker radius [%1]").arg(radius);
}

// The % after %1 is not followed by a digit, so arg leaves it as a literal: 25 gives "Histogram
// transparancy [25%]".
QString HistogramAlphaText(int percent) {
    return QStringLiteral("Histogram transparancy [%1%]").arg(percent);
}

// Each arg call replaces the lowest-numbered marker still present, so the first call fills %1 and
// the second fills %2. For example, (400, 150) gives "Solution goal counts [400][150]".
QString GoalCountsText(int solutionCount, int reductionCount) {
    return QStringLiteral("Solution goal counts [%1][%2]").arg(solutionCount).arg(reductionCount);
}

QString SplatterSizeText(int radius) {
    return QStringLiteral("Paint splatter size [%1]").arg(radius);
}

// Keeps the two spaces after "brush"; (75, 5) gives "Bulge brush  [75] [5]".
QString BulgeBrushText(int radius, int strength) {
    return QStringLiteral("Bulge brush  [%1] [%2]").arg(radius).arg(strength);
}

QString RigRotationText(double degrees) {
    return QStringLiteral("Rig rotation [%1\u00B0]").arg(degrees);
}

// Same layout as BulgeBrushText, so the two brush captions show radius and strength in the same
// places.
QString PinchBrushText(int radius, int strength) {
    return QStringLiteral("Pinch brush  [%1] [%2]").arg(radius).arg(strength);
}

}  // namespace hv

/*
 * Exercises ViewportRenderer, which takes a ViewportScene (image, solution, settings, display
 * toggles and whether the analysis window is hidden) and a RedrawMode. It composes a base picture
 * plus overlays into Picture() and returns a RedrawReport. The tests check that composing never
 * touches the source image or its undo history, which pixels each toggle and mode reaches, and
 * that an overlay redraw keeps the last base picture (Background()). They also cover the caption
 * and analysis refresh in the report, the half-dome size, and that drawing the invert shapes twice
 * cancels them. A parameterised suite checks that a captured placeholder replaces a buffer's
 * pixels without changing its undo history.
 */
#include "display/viewport_renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "colour/colour_functions.h"
#include "display/base_pictures.h"
#include "display/display_palette.h"
#include "display/placeholder.h"
#include "display_test_support.h"
#include "temp_folder.h"

namespace hv {
namespace {

using testing::At;
using testing::Rgb24;

// Flips the three colour bytes and leaves the top byte. It predicts the pixels that the grid and
// the hover shapes draw by inversion.
QRgb Inverted(QRgb rgb) {
    return rgb ^ 0xFFFFFFu;
}

// A real environment map with one undo level and one redo level recorded, so that any change
// to its history shows; two samples left of the histogram bars and clear of the grid labels.
class ViewportRendererTest : public ::testing::Test {
  protected:
    // The image is loaded once and shared by every test of the suite, so no test may change it;
    // the main test checks its pixels and history after each redraw.
    static void SetUpTestSuite() {
        image_ = new ImageBuffer();
        ASSERT_TRUE(
            image_->LoadFromFile(testing::TestDataDir() / "envs" / "sunset.jpg", kNoUndo).ok());
        image_->UndoAddLevel("first");
        image_->UndoAddLevel("second");
        ASSERT_TRUE(image_->Undo());
    }
    // image_ is owned by the suite: it is set in SetUpTestSuite and freed here.
    static void TearDownTestSuite() {
        delete image_;
        image_ = nullptr;
    }

    // The scene is built from the current fixture fields, so a test that changes solution_,
    // settings_ or hideAnalysis_ before calling it changes what the next redraw sees.
    ViewportScene Scene(DisplayToggles toggles) const {
        return {*image_, solution_, settings_, toggles, hideAnalysis_};
    }
    static QRgb ImageRgb(int x, int y) {
        const PixelColour p = image_->GetPixel(x, y);
        return Rgb24(p.red, p.green, p.blue);
    }
    static Rgb ImageColour(int x, int y) {
        const PixelColour p = image_->GetPixel(x, y);
        return {p.red, p.green, p.blue};
    }
    // The base picture's pixel at (x, y) for the toggles, as a full redraw builds it.
    static QRgb ExpectedBase(DisplayToggles t, int x, int y) {
        const Rgb c = ImageColour(x, y);
        // Heat takes precedence over intensity, and intensity over samples; the grid and histogram
        // toggles never change the base.
        if (t.heat) {
            const Rgb h = kHeatColours[static_cast<std::size_t>(HeatBand(c))];
            return Rgb24(h.red, h.green, h.blue);
        }
        if (t.intensity) {
            const int grey = IntensityBandGrey(c);
            return Rgb24(grey, grey, grey);
        }
        if (t.samples) {
            const Rgb p = PalePixel(c);
            return Rgb24(p.red, p.green, p.blue);
        }
        return Rgb24(c.red, c.green, c.blue);
    }

    static ImageBuffer* image_;
    // The third field marks a sample unlocked; the report caption for this two-sample solution is
    // "2", and the pixel checks look at the first sample.
    Solution solution_{{30.4, 75.2, true}, {35.5, 180.5, false}};  // (30, 75) and (36, 180)
    AppSettings settings_;
    // Starts hidden, so a redraw asks for no analysis refresh unless a test changes this.
    bool hideAnalysis_ = true;
    ViewportRenderer renderer_;
};

ImageBuffer* ViewportRendererTest::image_ = nullptr;

// Maps the mask's bits onto the five toggle fields in declaration order, so masks 0 to 31 cover
// every combination; mask 5, for example, sets the first and third fields.
DisplayToggles TogglesOf(int mask) {
    return {(mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0, (mask & 16) != 0};
}

// Builds the trace text from the set toggles; with none set it gives "plain".
std::string Describe(DisplayToggles t) {
    std::string text;
    text += t.grid ? "grid " : "";
    text += t.intensity ? "intensity " : "";
    text += t.samples ? "samples " : "";
    text += t.heat ? "heat " : "";
    text += t.histogram ? "histogram" : "";
    return text.empty() ? "plain" : text;
}

struct ModeCase {
    const char* name;
    RedrawMode mode;
};

// Runs all 32 toggle combinations through four modes: full, overlay, and two custom modes with
// only the first or only the second flag set.
TEST_F(ViewportRendererTest, EveryViewComposesWithoutTouchingTheWrapperImage) {
    const std::vector<std::uint8_t> pixels(image_->Pixels().begin(), image_->Pixels().end());
    const ModeCase modes[] = {{"full", RedrawMode::Full()},
                              {"overlay", RedrawMode::Overlay()},
                              {"preview", {true, false, false}},
                              {"ultrafast", {false, true, false}}};
    for (int mask = 0; mask < 32; ++mask) {
        const DisplayToggles t = TogglesOf(mask);
        for (const ModeCase& m : modes) {
            SCOPED_TRACE(Describe(t) + " / " + m.name);
            // A full redraw first, so that the overlay and dynamic modes find its base picture.
            const RedrawReport full = renderer_.RedrawViewport(Scene(t), RedrawMode::Full());
            // Kept as a copy so it can be compared after the second redraw replaces the picture.
            const QImage afterFull = renderer_.Picture();
            const RedrawReport report = renderer_.RedrawViewport(Scene(t), m.mode);
            const QImage& picture = renderer_.Picture();

            ASSERT_EQ(std::vector<std::uint8_t>(image_->Pixels().begin(), image_->Pixels().end()),
                      pixels);
            ASSERT_EQ(image_->Undos(), 1);
            ASSERT_EQ(image_->Redos(), 1);
            EXPECT_TRUE(report.drawn);
            EXPECT_FALSE(report.refreshAnalysis);
            ASSERT_EQ(picture.size(), QSize(600, 300));

            // The heat view hides the samples, so a caption is reported only when samples are on
            // and heat is off.
            const bool samplesShown = t.samples && !t.heat;
            if (samplesShown) {
                EXPECT_EQ(report.solutionInfo, (SolutionInfo{true, "2"}));
            } else {
                EXPECT_EQ(report.solutionInfo, std::nullopt);
            }
            // Every mode reports the same caption as the full redraw before it.
            EXPECT_EQ(full.solutionInfo, report.solutionInfo);
            if (!m.mode.preview && !m.mode.ultrafast) {
                EXPECT_EQ(picture, afterFull);  // the overlay redraw rebuilds the same picture
            }

            // A pixel no overlay reaches shows the base picture of the view.
            EXPECT_EQ(At(picture, 10, 290), ExpectedBase(t, 10, 290));
            // The samples: a cross at the centre; a circle in the image's colour (full), a
            // white square (preview) or nothing more (ultrafast) around it.
            const QRgb nearSample = At(picture, 33, 78);
            if (samplesShown) {
                // The cross centre at the first sample's rounded position (30.4, 75.2 to 30, 75)
                // reads as 0 in every mode.
                EXPECT_EQ(At(picture, 30, 75), 0u);
                if (m.mode.preview) {
                    EXPECT_EQ(nearSample, Rgb24(255, 255, 255));
                } else if (m.mode.ultrafast) {
                    EXPECT_EQ(nearSample, ExpectedBase(t, 33, 78));
                } else {
                    // In full and overlay modes, the circle takes the source image's colour at the
                    // sample centre, not the base view's colour.
                    EXPECT_EQ(nearSample, ImageRgb(30, 75));
                }
            } else {
                EXPECT_EQ(At(picture, 30, 75), ExpectedBase(t, 30, 75));
                EXPECT_EQ(nearSample, ExpectedBase(t, 33, 78));
            }
            // The grid: the horizon's first dots, inverted in every view.
            for (const int x : {20, 40}) {
                EXPECT_EQ(At(picture, x, 150),
                          t.grid ? Inverted(ExpectedBase(t, x, 150)) : ExpectedBase(t, x, 150));
            }
            EXPECT_EQ(At(picture, 21, 150), ExpectedBase(t, 21, 150));
            // The histogram: the first bar's front face, hidden by the heat diagram.
            if (t.histogram && !t.heat) {
                // The bar face may show either of two colours, so either is accepted.
                EXPECT_TRUE(At(picture, 55, 269) == Rgb24(130, 130, 180) ||
                            At(picture, 55, 269) == Rgb24(205, 15, 35));
            } else {
                EXPECT_EQ(At(picture, 55, 269), ExpectedBase(t, 55, 269));
            }
            // The heat legend's first box.
            if (t.heat) {
                EXPECT_EQ(At(picture, 60, 14), Rgb24(82, 110, 149));
            }
        }
    }
}

// An image with no pixels draws nothing, reports no caption and no refresh, and leaves the
// previous picture in place.
TEST_F(ViewportRendererTest, AnEmptyImageDrawsNothing) {
    const QImage before = renderer_.Picture();
    const ImageBuffer empty;
    const RedrawReport report = renderer_.RedrawViewport(
        {empty, solution_, settings_, {true, false, true, false, true}, false}, RedrawMode::Full());
    EXPECT_FALSE(report.drawn);
    EXPECT_EQ(report.solutionInfo, std::nullopt);
    EXPECT_FALSE(report.refreshAnalysis);
    EXPECT_EQ(renderer_.Picture(), before);
}

// Overlay mode does not rebuild the base, so the heat base and its legend stay while the overlays
// follow the new toggles, and the grid disappears.
TEST_F(ViewportRendererTest, WithoutRebuildTheLastBaseStaysAndOverlaysAreRedrawn) {
    DisplayToggles heatAndGrid;
    heatAndGrid.heat = true;
    heatAndGrid.grid = true;
    renderer_.RedrawViewport(Scene(heatAndGrid), RedrawMode::Full());
    EXPECT_EQ(At(renderer_.Picture(), 20, 150), Inverted(ExpectedBase(heatAndGrid, 20, 150)));

    // All toggles off, no rebuild: still the heat diagram with its legend, the grid is gone.
    renderer_.RedrawViewport(Scene({}), RedrawMode::Overlay());
    // With no overlay toggled on, the picture equals the kept background.
    EXPECT_EQ(renderer_.Picture(), renderer_.Background());
    EXPECT_EQ(At(renderer_.Picture(), 20, 150), ExpectedBase(heatAndGrid, 20, 150));
    EXPECT_EQ(At(renderer_.Picture(), 60, 14), Rgb24(82, 110, 149));

    // A full redraw brings back the plain image.
    renderer_.RedrawViewport(Scene({}), RedrawMode::Full());
    EXPECT_EQ(renderer_.Picture(), BuildBasePicture(*image_, BaseView::Plain, {600, 300}));
}

TEST_F(ViewportRendererTest, TurningTheSamplesOffShowsTheImageUnchanged) {
    DisplayToggles samples;
    samples.samples = true;
    renderer_.RedrawViewport(Scene(samples), RedrawMode::Full());
    // With samples on, the base is the pale view of the image.
    EXPECT_EQ(renderer_.Background(), BuildBasePicture(*image_, BaseView::Pale, {600, 300}));
    renderer_.RedrawViewport(Scene({}), RedrawMode::Full());
    EXPECT_EQ(renderer_.Picture(), BuildBasePicture(*image_, BaseView::Plain, {600, 300}));
}

// The pale base follows the current image even without a full redraw: a single changed pixel
// appears in mode {false, true, false}, and a whole new image appears in overlay mode.
TEST_F(ViewportRendererTest, ThePaleImageFollowsEveryChangeOfTheWrapperImage) {
    DisplayToggles samples;
    samples.samples = true;
    ImageBuffer changing = ImageBuffer::Filled(600, 300, 10, 20, 30);
    const auto redraw = [&](RedrawMode mode) {
        renderer_.RedrawViewport({changing, solution_, settings_, samples, true}, mode);
    };
    redraw(RedrawMode::Full());
    EXPECT_EQ(At(renderer_.Background(), 400, 200), Rgb24(118, 120, 122));
    changing.SetPixel(400, 200, 255, 0, 0);
    redraw({false, true, false});
    EXPECT_EQ(At(renderer_.Background(), 400, 200), Rgb24(169, 139, 139));
    EXPECT_EQ(At(renderer_.Background(), 401, 200), Rgb24(118, 120, 122));
    changing = ImageBuffer::Filled(600, 300, 0, 0, 0);
    redraw(RedrawMode::Overlay());
    EXPECT_EQ(At(renderer_.Background(), 400, 200), Rgb24(102, 102, 102));
}

// An empty solution reports "no solution" with its flag false and draws no sample marks, so the
// picture is just the pale base.
TEST_F(ViewportRendererTest, NoSolutionHidesTheCaption) {
    DisplayToggles samples;
    samples.samples = true;
    solution_.clear();
    const RedrawReport report = renderer_.RedrawViewport(Scene(samples), RedrawMode::Full());
    EXPECT_EQ(report.solutionInfo, (SolutionInfo{false, "no solution"}));
    EXPECT_EQ(renderer_.Picture(), BuildBasePicture(*image_, BaseView::Pale, {600, 300}));
}

// Only updateAnalysis on together with an unhidden window asks for a refresh, in both full and
// overlay modes.
TEST_F(ViewportRendererTest, AnalysisRefreshesOnlyWithAutoUpdateAndAnOpenWindow) {
    struct Case {
        bool updateAnalysis;
        bool hideAnalysis;
        bool refresh;
    };
    for (const Case c : {Case{false, true, false}, Case{false, false, false},
                         Case{true, true, false}, Case{true, false, true}}) {
        settings_.updateAnalysis = c.updateAnalysis;
        hideAnalysis_ = c.hideAnalysis;
        for (const RedrawMode mode : {RedrawMode::Full(), RedrawMode::Overlay()}) {
            EXPECT_EQ(renderer_.RedrawViewport(Scene({}), mode).refreshAnalysis, c.refresh)
                << c.updateAnalysis << c.hideAnalysis;
        }
    }
}

// With completeSphere off the viewport is 600 by 150; switching it on again without a full redraw
// makes it 600 by 300, with the rows below the half image filled in (240, 240, 240).
TEST_F(ViewportRendererTest, HalfDomeViewportIsHalfAsHigh) {
    const ImageBuffer half = ImageBuffer::Filled(600, 150, 10, 20, 30);
    settings_.completeSphere = false;
    renderer_.RedrawViewport({half, solution_, settings_, {}, true}, RedrawMode::Full());
    EXPECT_EQ(renderer_.ViewportSize(), QSize(600, 150));
    EXPECT_EQ(At(renderer_.Picture(), 599, 149), Rgb24(10, 20, 30));

    settings_.completeSphere = true;
    renderer_.RedrawViewport(Scene({}), RedrawMode::Overlay());
    EXPECT_EQ(renderer_.ViewportSize(), QSize(600, 300));
    EXPECT_EQ(At(renderer_.Picture(), 599, 149), Rgb24(10, 20, 30));
    EXPECT_EQ(At(renderer_.Picture(), 599, 150), Rgb24(240, 240, 240));
}

// The panel histogram draws into the picture and stays until the next redraw rebuilds the picture.
TEST_F(ViewportRendererTest, PanelHistogramStaysUntilTheNextRedraw) {
    renderer_.RedrawViewport(Scene({}), RedrawMode::Full());
    const QImage plain = renderer_.Picture();
    ASSERT_TRUE(renderer_.RenderChannelHistogram(*image_, settings_, true));
    EXPECT_EQ(At(renderer_.Picture(), 5, 5), Rgb24(255, 255, 255));
    renderer_.RedrawViewport(Scene({}), RedrawMode::Overlay());
    EXPECT_EQ(renderer_.Picture(), plain);
}

// Drawing the same circle and rectangle again restores the picture; the second rectangle has its
// corners swapped, so the corner order must not matter.
TEST_F(ViewportRendererTest, HoverCircleAndSelectionWindowUndoThemselves) {
    renderer_.RedrawViewport(Scene({}), RedrawMode::Full());
    const QImage before = renderer_.Picture();
    renderer_.InvertCircle({30, 75}, 15);
    renderer_.InvertRectangle({500, 250}, {400, 200});
    // With radius 15, the points 15 pixels to the right of and above the centre lie on the
    // outline.
    EXPECT_EQ(At(renderer_.Picture(), 45, 75), Inverted(ImageRgb(45, 75)));
    EXPECT_EQ(At(renderer_.Picture(), 30, 60), Inverted(ImageRgb(30, 60)));
    EXPECT_EQ(At(renderer_.Picture(), 30, 75), ImageRgb(30, 75));  // no fill
    // (450, 200) lies on the rectangle's top edge, while (450, 225) lies inside it and stays
    // untouched because the rectangle is not filled.
    EXPECT_EQ(At(renderer_.Picture(), 450, 200), Inverted(ImageRgb(450, 200)));
    EXPECT_EQ(At(renderer_.Picture(), 450, 225), ImageRgb(450, 225));
    renderer_.InvertRectangle({400, 200}, {500, 250});
    renderer_.InvertCircle({30, 75}, 15);
    EXPECT_EQ(renderer_.Picture(), before);
}

// Whether the sphere is complete, whether the placeholder is decorated, and the viewport height
// that the first value implies.
struct CaptureCase {
    bool completeSphere;
    bool decorate;
    int height;
};

class CaptureViewportTest : public ::testing::TestWithParam<CaptureCase> {};

// The renderer's placeholder must match DrawPlaceholder on a blank image of the same size.
// CaptureViewport then copies it, fully opaque, into a buffer of a different height while keeping
// its undo level and text.
TEST_P(CaptureViewportTest, ThePlaceholderBecomesTheWrapperImageWithoutUndo) {
    const CaptureCase c = GetParam();
    AppSettings settings;
    settings.completeSphere = c.completeSphere;
    ViewportRenderer renderer;
    renderer.DrawPlaceholder(c.decorate, settings);
    ASSERT_EQ(renderer.ViewportSize(), QSize(600, c.height));

    QImage expected(600, c.height, QImage::Format_RGB32);
    DrawPlaceholder(expected, c.decorate, c.completeSphere, settings.histogramBarAlpha);
    EXPECT_EQ(renderer.Picture(), expected);

    ImageBuffer buffer = ImageBuffer::Filled(600, 300, 1, 2, 3);
    buffer.UndoAddLevel("before");
    ASSERT_TRUE(renderer.CaptureViewport(buffer));
    EXPECT_EQ(buffer.Width(), 600);
    EXPECT_EQ(buffer.Height(), c.height);
    EXPECT_EQ(buffer.Undos(), 1);
    EXPECT_EQ(buffer.UndoText(), "before");
    for (int y = 0; y < c.height; y += 3) {
        for (int x = 0; x < 600; x += 3) {
            const PixelColour p = buffer.GetPixel(x, y);
            ASSERT_EQ(Rgb24(p.red, p.green, p.blue), At(expected, x, y)) << x << "," << y;
            ASSERT_EQ(p.alpha, 255);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Domes, CaptureViewportTest,
                         ::testing::Values(CaptureCase{true, true, 300},
                                           CaptureCase{true, false, 300},
                                           CaptureCase{false, true, 150},
                                           CaptureCase{false, false, 150}));

}  // namespace
}  // namespace hv

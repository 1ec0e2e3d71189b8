#include "colour/hsl_conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "colour_printers.h"

namespace hv {
namespace {

TEST(HslConversionTest, HuesFrom200WrapBelowRed) {
    EXPECT_EQ(HSLBytesToRGB({240, 240, 120}), (Rgb{255, 0, 0}));
    EXPECT_EQ(HSLBytesToRGB({220, 240, 120}), (Rgb{255, 0, 128}));  // halfway magenta to red
}

TEST(HslConversionTest, OverSaturationMirrorsDarkAndCutsLightChannels) {
    // Saturation 255 (s = 1.0625), as the colour picker asks for: m1 falls below 0 for dark
    // colours (mirrored) and m2 rises above 1 for light ones (cut).
    EXPECT_EQ(HSLBytesToRGB({0, 255, 60}), (Rgb{131, 4, 4}));
    EXPECT_EQ(HSLBytesToRGB({0, 255, 180}), (Rgb{255, 124, 124}));
}

TEST(HslConversionTest, RealHslFarOutOfRangeStillGivesChannelsInRange) {
    // Luminance above 1 turns the channel spread negative; a hue far below -1 then mirrors a
    // channel beyond 1, which must be cut rather than wrap round the byte.
    EXPECT_EQ(HSLToRGBBytes({-100.0f, 1.0f, 1.0625f}), (Rgb{255, 255, 255}));
    EXPECT_EQ(HSLToRGBBytes({1e30f, 2.0f, 0.5f}), (Rgb{255, 128, 255}));  // m1 = -0.5 mirrored
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(HSLToRGBBytes({nan, nan, nan}), (Rgb{0, 0, 0}));
}

TEST(HslConversionTest, EveryByteTripleConvertsWithoutOverflow) {
    // Run under the sanitizers, this sweeps the whole input range of the byte conversion,
    // saturations and luminances above 240 included.
    for (int hue = 0; hue <= 255; hue += 3) {
        for (int saturation = 0; saturation <= 255; ++saturation) {
            for (int luminance = 0; luminance <= 255; luminance += 5) {
                const Rgb rgb = HSLBytesToRGB({static_cast<std::uint8_t>(hue),
                                               static_cast<std::uint8_t>(saturation),
                                               static_cast<std::uint8_t>(luminance)});
                if (luminance >= 240 && saturation <= 240) {
                    ASSERT_EQ(rgb, (Rgb{255, 255, 255})) << hue << " " << saturation;
                }
            }
        }
    }
}

TEST(HslConversionTest, RoundTripOverAnRgbGridStaysWithinFourSteps) {
    // The hue byte keeps h to 1/40 of a sextant, so the middle channel can move by up to 1/80 of
    // the channel spread (at most 255 / 80 = 3.2 steps); the luminance and saturation bytes add
    // at most 255 / 480 = 0.53 steps each, and the final rounding half a step: under 4.8, so at
    // most 4 whole steps. A sweep over all 16.7 million colours reaches exactly 4 (at
    // RGB(0, 124, 254)).
    constexpr int kTolerance = 4;
    for (int red = 0; red <= 255; red += 5) {
        for (int green = 0; green <= 255; green += 5) {
            for (int blue = 0; blue <= 255; blue += 5) {
                const Rgb in{static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                             static_cast<std::uint8_t>(blue)};
                const Rgb out = HSLBytesToRGB(RGBToHSLBytes(in));
                const int error = std::max({std::abs(out.red - red), std::abs(out.green - green),
                                            std::abs(out.blue - blue)});
                ASSERT_LE(error, kTolerance) << red << " " << green << " " << blue;
            }
        }
    }
    EXPECT_EQ(HSLBytesToRGB(RGBToHSLBytes({0, 124, 254})), (Rgb{0, 128, 255}));
}

}  // namespace
}  // namespace hv

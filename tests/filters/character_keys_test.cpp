/*
 * Checks ApplyCharacterKey, which turns a single typed character into an image adjustment under
 * one undo level. Each row of the key table pairs a key with the undo text it must record and a
 * before/after predicate. The predicates are built from measures (channel means, summed
 * brightness, negated roughness, red-channel variance, mean HSL saturation) combined by Rises,
 * Falls, Stays and All. The parameterised tests run every row on a noisy sample and on an empty
 * buffer. Separate tests cover the faint blur of key '1' and the keys that do nothing.
 */
#include "imaging/filters/character_keys.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "colour/hsl_conversion.h"
#include "test_images.h"

namespace hv {
namespace {

using testing::Bytes;

/// A small image of one muted colour with a little noise, so every adjustment shows.
ImageBuffer Sample() {
    // Seed 2 makes the sample identical on every run, so the effects compare the same pixels.
    RandomGenerator random(2);
    return testing::MakeImage(24, 12, [&](int, int) {
        auto jitter = [&](int base) {
            // Adds random.Next() * 20 to the base, truncated to int, so each channel varies a
            // little around its muted value.
            return static_cast<std::uint8_t>(base + static_cast<int>(random.Next() * 20.0f));
        };
        // Red, green and blue draw from the generator in that order.
        const std::uint8_t r = jitter(150);
        const std::uint8_t g = jitter(90);
        return Rgb{r, g, jitter(70)};
    });
}

double MeanOf(const ImageBuffer& image, int channel) {
    return testing::Mean(testing::Channel(image, channel));
}

// Takes a pointer to a member of HslReal, so one function can average h, s or l over every pixel.
double HslMean(const ImageBuffer& image, float HslReal::*part) {
    double sum = 0.0;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const PixelColour p = image.GetPixel(x, y);
            sum += RGBBytesToHSL({p.red, p.green, p.blue}).*part;
        }
    }
    return sum / (image.Width() * image.Height());
}

// Population variance of the red channel (the sum of squares divided by the count); the C and c
// contrast keys must raise or lower it.
double Spread(const ImageBuffer& image) {
    const auto values = testing::Channel(image, 0);
    const double mean = testing::Mean(values);
    double sum = 0.0;
    for (const int v : values) {
        sum += (v - mean) * (v - mean);
    }
    return sum / values.size();
}

struct KeyCase {
    char key;
    std::string undoText;
    std::function<bool(const ImageBuffer& before, const ImageBuffer& after)> effect;
};

// "+ 1" on a measure: the measure rose; "- 1": it fell.
auto Rises(std::function<double(const ImageBuffer&)> measure) {
    // The predicate receives the before image first and the after image second, and compares the
    // measure of after against before.
    return
        [measure](const ImageBuffer& b, const ImageBuffer& a) { return measure(a) > measure(b); };
}
auto Falls(std::function<double(const ImageBuffer&)> measure) {
    return
        [measure](const ImageBuffer& b, const ImageBuffer& a) { return measure(a) < measure(b); };
}
auto Stays(std::function<double(const ImageBuffer&)> measure) {
    // Compares the two doubles exactly, so an untouched channel must keep precisely the same mean.
    return
        [measure](const ImageBuffer& b, const ImageBuffer& a) { return measure(a) == measure(b); };
}
auto Channel(int c) {
    return [c](const ImageBuffer& image) { return MeanOf(image, c); };
}
auto Brightness() {
    return [](const ImageBuffer& image) {
        return MeanOf(image, 0) + MeanOf(image, 1) + MeanOf(image, 2);
    };
}
auto Smoothness() {
    // Roughness is negated so that a blurred, smoother image scores higher and Rises can express
    // "blurred".
    return [](const ImageBuffer& image) { return -testing::Roughness(image, 0); };
}
auto All(std::vector<std::function<bool(const ImageBuffer&, const ImageBuffer&)>> checks) {
    // Stops at the first failing check.
    return [checks](const ImageBuffer& b, const ImageBuffer& a) {
        for (const auto& check : checks) {
            if (!check(b, a)) {
                return false;
            }
        }
        return true;
    };
}

// Upper- and lower-case pairs share their undo text and push the same measure in opposite
// directions.
const KeyCase kKeys[] = {
    {'+', "Intensify", Rises(Brightness())},
    {'-', "Detensify", Falls(Brightness())},
    {'2', "Blur", Rises(Smoothness())},
    {'9', "Blur", Rises(Smoothness())},
    {':', "Blur", Rises(Smoothness())},
    {';', "Blur", Rises(Smoothness())},
    {'B', "Contrast", Rises(Brightness())},
    {'b', "Contrast", Falls(Brightness())},
    {'C', "Contrast", Rises(Spread)},
    {'c', "Contrast", Falls(Spread)},
    {'R', "Red", All({Rises(Channel(0)), Stays(Channel(1)), Stays(Channel(2))})},
    {'r', "Red", All({Falls(Channel(0)), Stays(Channel(1)), Stays(Channel(2))})},
    {'G', "Green", All({Stays(Channel(0)), Rises(Channel(1)), Stays(Channel(2))})},
    {'g', "Green", All({Stays(Channel(0)), Falls(Channel(1)), Stays(Channel(2))})},
    // the sample's hue lies between red and yellow: up turns it towards yellow (more green),
    // down towards red (less green)
    {'H', "Hue", Rises(Channel(1))},
    {'h', "Hue", Falls(Channel(1))},
    {'S', "Saturation",
     Rises([](const ImageBuffer& image) { return HslMean(image, &HslReal::s); })},
    {'s', "Saturation",
     Falls([](const ImageBuffer& image) { return HslMean(image, &HslReal::s); })},
};

class CharacterKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(CharacterKeyTest, AdjustsTheImageUnderOneUndoLevel) {
    const KeyCase c = GetParam();
    ImageBuffer image = Sample();
    const ImageBuffer before = testing::Copy(image);

    EXPECT_TRUE(ApplyCharacterKey(image, c.key));

    EXPECT_TRUE(c.effect(before, image)) << "key " << c.key;
    // One undo level per key, carrying the text from the table.
    EXPECT_EQ(image.Undos(), 1);
    EXPECT_EQ(image.UndoText(), c.undoText);
    EXPECT_EQ(image.Width(), 24);
    EXPECT_EQ(image.Height(), 12);
}

TEST_P(CharacterKeyTest, EmptyBufferStaysEmpty) {
    ImageBuffer empty;
    // A known key still returns true on an empty buffer but records no undo level.
    EXPECT_TRUE(ApplyCharacterKey(empty, GetParam().key));
    EXPECT_EQ(empty.Undos(), 0);
}

// Test names may only hold letters, digits and underscores, so letters and digits are used as they
// are, with capitals prefixed "Upper", and any other key is named by its code: 'R' gives "UpperR",
// '9' gives "9", ';' gives "Code59".
INSTANTIATE_TEST_SUITE_P(Keys, CharacterKeyTest, ::testing::ValuesIn(kKeys), [](const auto& info) {
    const char key = info.param.key;
    if (std::isalnum(static_cast<unsigned char>(key))) {
        return std::string(std::isupper(key) ? "Upper" : "") + std::string(1, key);
    }
    return "Code" + std::to_string(static_cast<int>(key));
});

TEST(CharacterKeyTest, KeyOneBlursOnlyFaintly) {
    ImageBuffer image = Sample();
    const auto before = Bytes(image);
    EXPECT_TRUE(ApplyCharacterKey(image, '1'));  // strength 1: a sigma of 0.1 pixel
    EXPECT_EQ(image.UndoText(), "Blur");
    // The pixels are unchanged, yet an undo level with text "Blur" was still recorded.
    EXPECT_EQ(Bytes(image), before);
}

TEST(CharacterKeyTest, OtherKeysAreNoAdjustment) {
    for (const char key : {'?', '0', '<', 'a', 'x', 'Z', '\r', ' ', '*', '/'}) {
        ImageBuffer image = Sample();
        const auto before = Bytes(image);
        // Keys outside the table return false and touch neither the pixels nor the undo list.
        EXPECT_FALSE(ApplyCharacterKey(image, key)) << static_cast<int>(key);
        EXPECT_EQ(Bytes(image), before);
        EXPECT_EQ(image.Undos(), 0);
    }
}

}  // namespace
}  // namespace hv

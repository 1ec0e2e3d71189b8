#pragma once

#include <cstdint>

namespace hv {

/// A colour packed into one 32-bit integer the way the platform stores it: red + 256 green +
/// 65536 blue, red in the lowest byte and the top byte 0, so valid values are 0 ... 16777215.
using PackedColour = std::int32_t;

/// The packed value that stands for "no colour" (a cancelled colour picker). Every function that
/// takes a packed colour reads it, and any other value outside 0 ... 16777215, as black.
inline constexpr PackedColour kNoColour = -1;
/// White, the largest packed colour.
inline constexpr PackedColour kWhite = 0xFFFFFF;

/// An RGB triple: three channel bytes 0 ... 255.
struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

/// An HSL triple on the 0 ... 240 scale: hue 0 ... 239 round the colour circle in 40 steps per
/// sixth (0 red, 40 yellow, 80 green, 120 cyan, 160 blue, 200 magenta); saturation and luminance
/// 0 ... 240 stand for 0 ... 1. Callers may pass bytes above 240 (the colour picker asks for
/// saturation 255); the conversions accept the whole byte range.
struct Hsl {
    std::uint8_t hue = 0;
    std::uint8_t saturation = 0;
    std::uint8_t luminance = 0;

    friend bool operator==(const Hsl&, const Hsl&) = default;
};

/// HSL as single-precision reals: `h` a sextant number in [-1, 5) (-1 ... 0 magenta to red,
/// 0 red, 1 yellow, 2 green, 3 cyan, 4 blue), `s` and `l` 0 ... 1.
struct HslReal {
    float h = 0.0f;
    float s = 0.0f;
    float l = 0.0f;
};

}  // namespace hv

#include "colour/hsl_conversion.h"

#include <algorithm>
#include <cmath>

#include "base/rounding.h"

namespace hv {
namespace {

/// A real 0 ... 240 value (already scaled) as a byte of the 0 ... 240 scale.
std::uint8_t ScaleByte(float scaled) {
    return static_cast<std::uint8_t>(std::clamp(RoundToInt(scaled), 0, 240));
}

/// A channel fraction as a byte: above 1 is cut to 1, below 0 is mirrored. Callers pass
/// over-saturated colours that push a channel below 0; the mirror keeps those results. A
/// mirrored value beyond 1 (only from hues far outside [-1, 5)) is cut as well, so the byte
/// never overflows.
std::uint8_t ChannelByte(float value) {
    if (std::isnan(value)) {
        return 0;
    }
    const float cut = std::min(std::fabs(std::min(value, 1.0f)), 1.0f);
    return static_cast<std::uint8_t>(RoundToInt(cut * 255.0f));
}

}  // namespace

HslReal RGBBytesToHSL(Rgb rgb) {
    const float r = static_cast<float>(rgb.red) / 255.0f;
    const float g = static_cast<float>(rgb.green) / 255.0f;
    const float b = static_cast<float>(rgb.blue) / 255.0f;
    const float mn = std::min({r, g, b});
    const float mx = std::max({r, g, b});

    HslReal hsl;
    hsl.l = (mx + mn) / 2.0f;
    if (mx == mn) {
        return hsl;
    }
    const float d = mx - mn;
    hsl.s = hsl.l > 0.5f ? d / (2.0f - mx - mn) : d / (mx + mn);
    if (mx == r) {
        hsl.h = (g - b) / d;
    } else if (mx == g) {
        hsl.h = (b - r) / d + 2.0f;
    } else {
        hsl.h = (r - g) / d + 4.0f;
    }
    return hsl;
}

Rgb HSLToRGBBytes(HslReal hsl) {
    const float h = hsl.h;
    const float s = hsl.s;
    const float l = hsl.l;
    if (s == 0.0f) {
        const std::uint8_t grey = ChannelByte(l);
        return {grey, grey, grey};
    }
    const float m1 = l > 0.5f ? l - s * (1.0f - l) : l * (1.0f - s);
    const float m2 = 2.0f * l - m1;
    const float c = m2 - m1;

    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    if (h < 0.0f) {
        red = m2;
        green = m1;
        blue = m1 - h * c;
    } else if (h < 1.0f) {
        red = m2;
        green = m1 + h * c;
        blue = m1;
    } else if (h < 2.0f) {
        red = m1 - (h - 2.0f) * c;
        green = m2;
        blue = m1;
    } else if (h < 3.0f) {
        red = m1;
        green = m2;
        blue = m1 + (h - 2.0f) * c;
    } else if (h < 4.0f) {
        red = m1;
        green = m1 - (h - 4.0f) * c;
        blue = m2;
    } else {
        red = m1 + (h - 4.0f) * c;
        green = m1;
        blue = m2;
    }
    return {ChannelByte(red), ChannelByte(green), ChannelByte(blue)};
}

Hsl RGBToHSLBytes(Rgb rgb) {
    const HslReal hsl = RGBBytesToHSL(rgb);
    int hue = RoundToInt(hsl.h * 40.0f);
    if (hue < 0) {
        hue += 240;
    }
    Hsl bytes;
    bytes.hue = static_cast<std::uint8_t>(std::clamp(hue, 0, 240));
    bytes.saturation = ScaleByte(hsl.s * 240.0f);
    bytes.luminance = ScaleByte(hsl.l * 240.0f);
    return bytes;
}

Rgb HSLBytesToRGB(Hsl hsl) {
    float x = static_cast<float>(hsl.hue) / 40.0f;
    if (x >= 5.0f) {
        x -= 6.0f;
    }
    return HSLToRGBBytes({x, static_cast<float>(hsl.saturation) / 240.0f,
                          static_cast<float>(hsl.luminance) / 240.0f});
}

}  // namespace hv

#pragma once

#include <string_view>

#include "imaging/image_buffer.h"

namespace hv::filters {

// Blurring and sharpening of the wrapper image. Every function works on the buffer's image in
// place and keeps its size; red, green and blue are filtered, alpha stays as it is. Columns wrap
// round at the left and right edges (the dome's seam); beyond the top and bottom rows the
// Gaussian and box blurs see the image mirrored, the directional blur the edge row repeated.
//
// Each takes a final `undoText`: before changing the image it records one image undo level
// under that name, or none for "No Undo". On an empty buffer nothing happens, no undo level is
// recorded and the result is false; otherwise the result is true.

/// Gaussian blur. `strength` is ten times the standard deviation in pixels: 10 blurs with a
/// sigma of 1 px, 500 with 50 px. Strength 0 or less leaves the pixels as they are.
bool BlurGaussian(ImageBuffer& buffer, int strength, std::string_view undoText);

/// Box (mean) blur over a filterSize x filterSize square (odd sizes centre it; an even size
/// takes the next odd one below), blended with the original: `percent` 100 gives the pure mean,
/// 0 the original. Sizes of 1 or less leave the pixels as they are.
bool Blur(ImageBuffer& buffer, int percent, int filterSize, std::string_view undoText);

/// Directional (motion) blur: every pixel becomes the mean of `steps` + 1 points spaced evenly
/// on the straight line from itself to `distance` pixels away in the direction `angle`, sampled
/// bilinearly. The angle is in degrees counter-clockwise from the +x axis as the user sees the
/// image: 0 points right, 90 up (towards row 0). A negative distance points the other way.
/// Steps 0 (or a distance of 0) leaves the pixels as they are; steps are limited to 256.
/// Reports progress ("Motion blur") after each step that reaches a new whole percent.
bool MotionBlur(ImageBuffer& buffer, double distance, int steps, double angle,
                std::string_view undoText);

/// Sharpening by unsharp masking: adds percent / 100 times the difference between the image
/// and its Gaussian blur with a sigma of `radius` pixels. Larger radii raise the contrast of
/// larger details. Percent is limited to 0 ... 500; radius 0 or less changes nothing.
bool Sharpen(ImageBuffer& buffer, int percent, int radius, std::string_view undoText);

/// Unsharp mask: adds `amount` times the difference between the image and its Gaussian blur
/// with standard deviation `sigma` (pixels), per channel, wherever that difference is at least
/// `threshold` levels (0 ... 255); smaller differences (noise, smooth areas) stay untouched.
/// Amount 1 doubles the contrast of fine edges; amounts are limited to 0 ... 100.
bool UnsharpMask(ImageBuffer& buffer, int threshold, double amount, double sigma,
                 std::string_view undoText);

}  // namespace hv::filters

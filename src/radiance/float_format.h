#pragma once

#include "imaging/image_library.h"

namespace hv {

/// The largest finite half float.
inline constexpr float kLargestHalf = 65504.0f;

/// The largest finite value the colour channels (the first `channels`) of a file with `layout`
/// can hold: 65504 when they are all half floats, else the float maximum (3.4e38; doubles are
/// read as floats). A +infinity in the file stands for a radiance beyond it and is read as it.
float LargestFiniteValue(const ImageLayout& layout, int channels);

}  // namespace hv

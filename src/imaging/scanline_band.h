#pragma once

#include <OpenImageIO/imageio.h>

#include <cstddef>
#include <vector>

namespace hv {

/// Reads scanlines `y0` to `y0 + rows` (file coordinates) of the open image's first subimage,
/// channels 0 to `channels`, as `type`, tightly packed into `data`; as
/// ImageInput::read_scanlines does, but without its scratch buffer of 64 MB for every call,
/// which a band of a few rows does not need: when all the file's channels are wanted in one
/// format, the rows are read in the file's own format (straight into `data`, or into
/// `scratch` and converted as OpenImageIO converts them). Anything else (fewer channels than
/// the file has, formats per channel) goes through read_scanlines. False when the reader fails;
/// its message stays with `input`.
bool ReadScanlineBand(OIIO::ImageInput& input, int y0, int rows, int channels, OIIO::TypeDesc type,
                      void* data, std::vector<unsigned char>& scratch);

}  // namespace hv

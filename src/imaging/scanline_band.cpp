/*
 * Reads a band of rows in the file's own format, either straight into the caller's buffer or
 * through a reused scratch buffer that is then converted; other channel layouts fall back to
 * read_scanlines.
 */
#include "imaging/scanline_band.h"

namespace hv {

bool ReadScanlineBand(OIIO::ImageInput& input, int y0, int rows, int channels, OIIO::TypeDesc type,
                      void* data, std::vector<unsigned char>& scratch) {
    const OIIO::ImageSpec& spec = input.spec();
    const std::size_t valueSize = spec.format.size();
    if (channels != spec.nchannels || !spec.channelformats.empty() || valueSize == 0 ||
        spec.format.basetype == OIIO::TypeDesc::UNKNOWN) {
        return input.read_scanlines(0, 0, y0, y0 + rows, spec.z, 0, channels, type, data);
    }
    if (type == spec.format) {
        return input.read_native_scanlines(0, 0, y0, y0 + rows, spec.z, data);
    }
    // Example: 640 wide, 4 rows and 3 channels of 2-byte halves make 7,680 values and 15,360
    // scratch bytes.
    const std::size_t values = static_cast<std::size_t>(spec.width) *
                               static_cast<std::size_t>(rows) * static_cast<std::size_t>(channels);
    scratch.resize(values * valueSize);
    return input.read_native_scanlines(0, 0, y0, y0 + rows, spec.z, scratch.data()) &&
           OIIO::convert_pixel_values(spec.format, scratch.data(), type, data,
                                      static_cast<int>(values));
}

}  // namespace hv

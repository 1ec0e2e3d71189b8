#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace hv {

/// Encodes width x height pixels (RGBA, 4 bytes a pixel, alpha left out) as an 8-bit RGB PNG
/// with zlib's fastest level and no row filters, through libpng: byte for byte the file the
/// image library's PNG writer makes with those settings (its oFFs chunk of 0, 0 included), but
/// without loading the library. For the pictures a run writes many times (the batch command's
/// sphere previews). Appends the file to `bytes`; false with libpng's message in `message`
/// when the encoding fails (`bytes` then holds a part of it).
bool EncodeFastPng(int width, int height, std::span<const std::uint8_t> rgba,
                   std::vector<unsigned char>& bytes, std::string& message);

}  // namespace hv

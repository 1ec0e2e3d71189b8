// libFuzzer target for the PCX codec: DecodePcx must survive any bytes without a crash, a
// sanitizer report, a hang or a large allocation, and every image it decodes must come back
// unchanged through EncodePcx24 and DecodePcx.
// Seeds: fuzz/seeds/pcx (24-bit, 256-colour, 16-colour). How to build and run: fuzz/README.md.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "imaging/pcx_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    (void)hv::LooksLikePcx(bytes);
    const hv::PcxDecodeResult decoded = hv::DecodePcx(bytes);
    if (!decoded.ok()) {
        // A failure carries no pixels and says what is wrong.
        if (!decoded.image.pixels.empty() || decoded.detail.empty()) {
            std::abort();
        }
        return 0;
    }
    const hv::RgbaImage& image = decoded.image;
    if (!image.IsConsistent() || image.width < 1 || image.height < 1) {
        std::abort();
    }
    const auto encoded = hv::EncodePcx24(image.width, image.height, image.pixels);
    if (!encoded) {
        std::abort();
    }
    const hv::PcxDecodeResult again = hv::DecodePcx(*encoded);
    if (!again.ok() || again.image.width != image.width || again.image.height != image.height) {
        std::abort();
    }
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const std::uint8_t expected = i % 4 == 3 ? 255 : image.pixels[i];
        if (again.image.pixels[i] != expected) {
            std::abort();
        }
    }
    return 0;
}

// libFuzzer target for the PCX codec: DecodePcx must survive any bytes without a crash, a
// sanitizer report, a hang or a large allocation, and every image it decodes must come back
// unchanged through EncodePcx24 and DecodePcx.
//
// Build and run with CMake (clang only):
//   cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
//         -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHV_BUILD_FUZZERS=ON -DHV_BUILD_BENCHMARKS=OFF
//   cmake --build build/fuzz --target pcx_fuzz
//   mkdir -p build/fuzz/pcx_corpus
//   build/fuzz/bin/pcx_fuzz -max_total_time=60 -rss_limit_mb=2048 build/fuzz/pcx_corpus fuzz/seeds
// or directly, from the repository root:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc \
//           fuzz/pcx_fuzz.cpp src/imaging/pcx_codec.cpp -o pcx_fuzz
//   ./pcx_fuzz -max_total_time=60 fuzz/seeds
// fuzz/seeds holds a few small valid files (24-bit, 256-colour, 16-colour) to start from.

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

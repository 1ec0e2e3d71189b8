// libFuzzer target for the lighting data reader: ParseLightingFile must survive any file without
// a crash, a sanitizer report, a hang or a large allocation. A file it accepts holds 1 ... 9999
// samples at finite pixel positions; a file it refuses says why (callers look at nothing else).
// Seeds: fuzz/seeds/lighting_file. How to build and run: fuzz/README.md.

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "files/lighting_file.h"
#include "files/lighting_file_reader.h"
#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = hv::fuzz::WriteInput(data, size, "input.5am");
    const hv::ParsedLightingFile parsed = hv::ParseLightingFile(path);
    if (!parsed.ok()) {
        return 0;
    }
    if (parsed.samples.empty() || parsed.samples.size() > hv::kMaxLightingFileSamples) {
        std::abort();
    }
    for (const hv::ImportedSample& sample : parsed.samples) {
        if (!std::isfinite(sample.x) || !std::isfinite(sample.y)) {
            std::abort();
        }
    }
    return 0;
}

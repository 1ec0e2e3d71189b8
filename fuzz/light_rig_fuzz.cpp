// libFuzzer target for the light rig ".json" import: ReadLightRigJson must survive any file
// without a crash, a sanitizer report, a hang or a large allocation. A rig it accepts holds
// 1 ... 32767 lights with finite unit directions, and writes out and reads back to as many
// lights. The JSON library is compiled with the program, so it is fuzzed too.
// Seeds: fuzz/seeds/light_rig. How to build and run: fuzz/README.md.

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/sample.h"
#include "fuzz_input_file.h"
#include "rig/rig_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = hv::fuzz::WriteInput(data, size, "rig.json");
    const hv::RigReadResult read = hv::ReadLightRigJson(path);
    if (!read.status.ok()) {
        if (read.status.message().empty()) {
            std::abort();  // a refusal says why
        }
        return 0;
    }
    const auto& lights = read.rig.lights;
    if (lights.empty() || lights.size() > hv::kMaxSolutionSamples) {
        std::abort();
    }
    for (const hv::RigLight& light : lights) {
        const hv::Direction& d = light.direction;
        const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (!std::isfinite(length) || std::fabs(length - 1.0) > 1e-9) {
            std::abort();
        }
    }
    const hv::RigReadResult again = hv::ParseLightRigJson(hv::RigJsonText(read.rig), "again.json");
    if (!again.status.ok() || again.rig.lights.size() != lights.size()) {
        std::abort();  // the program's own file is refused, or loses lights
    }
    return 0;
}

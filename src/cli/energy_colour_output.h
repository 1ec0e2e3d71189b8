#pragma once

#include <filesystem>
#include <span>
#include <string_view>

#include "core/sample.h"
#include "files/lighting_file.h"
#include "imaging/image_buffer.h"
#include "rig/energy_colours.h"

namespace hv::cli {

/// Writes the lighting data file `file` for `solution` as WriteLightingFile does (same layout,
/// same refusals, atomically), with each sample's colour taken from `colours` (one per sample,
/// in order) instead of the image under it: --5am-colours energy. An existing file is replaced
/// without a question, as every batch output is.
LightingResult WriteEnergyColouredLightingFile(const std::filesystem::path& file,
                                               const Solution& solution, const ImageBuffer& image,
                                               std::span<const EnergyColour> colours,
                                               std::string_view version,
                                               const TimestampSource& clock);

}  // namespace hv::cli

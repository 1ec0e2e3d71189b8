#pragma once

#include <filesystem>

#include "base/status.h"
#include "radiance/radiance_map.h"

namespace hv {

/// Writes `map` as an OpenEXR image of its own size: R, G and B as 32-bit floats (every value
/// the map holds comes back exactly, so the energy a rig records for it is the file's), ZIP
/// compressed, rows from the top as the map's. Encoded in memory, then written atomically
/// (atomic_write.h): a failure leaves a previous file of that name as it was. The message of a
/// failure names the file. An empty map is refused.
Status WriteRadianceExr(const RadianceMap& map, const std::filesystem::path& file);

}  // namespace hv

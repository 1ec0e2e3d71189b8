#pragma once

// The maps the radiance figures are measured on: the image reduced to the dome's 600 x 300
// radiance map, as the program loads it (the input of the samplers and the fit), and the truth
// they are measured against: the image at its own size when that is a full dome (W x W/2), else
// the input itself.

#include <filesystem>
#include <iostream>
#include <optional>

#include "core/sample.h"
#include "radiance/radiance_loader.h"

struct FigureMaps {
    hv::RadianceLoadResult input;
    hv::RadianceLoadResult truth;  ///< empty when the input is the truth

    const hv::RadianceMap& Truth() const {
        return truth.status && !truth.map.Empty() ? truth.map : input.map;
    }
};

/// The maps of `image`, or nothing (after a message on standard error) when it cannot be read.
inline std::optional<FigureMaps> LoadFigureMaps(const std::filesystem::path& image) {
    FigureMaps maps;
    maps.input = hv::LoadRadianceMap(image, hv::kDomeWidth, hv::kFullDomeHeight);
    if (!maps.input.status) {
        std::cerr << maps.input.status.message() << "\n";
        return std::nullopt;
    }
    if (maps.input.sourceWidth == 2 * maps.input.sourceHeight &&
        maps.input.sourceWidth != hv::kDomeWidth)
        maps.truth = hv::LoadRadianceMap(image, maps.input.sourceWidth, maps.input.sourceHeight);
    return maps;
}

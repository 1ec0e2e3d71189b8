#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "colour/palette_field.h"

namespace hv {

/// What reading a palette bitmap gave: the field, or the failure's number and description for
/// the picker's error report.
struct PaletteFileResult {
    std::optional<PaletteField> field;
    long errorNumber = 0;
    std::string errorDescription;
};

/// Reads the palette bitmap `file` into a palette field. The picture is shown from its top-left
/// corner: a larger one is cut, a smaller one leaves `background` around it. The file is not
/// trusted: a missing file (53), an unreadable or absurdly large picture (481) come back as
/// failures, never as a partial field.
PaletteFileResult ReadPaletteFile(const std::filesystem::path& file, PackedColour background);

}  // namespace hv

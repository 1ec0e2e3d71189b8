#pragma once

#include <QCursor>
#include <filesystem>
#include <optional>

namespace hv {

/// The mouse cursor of a Windows cursor file (".cur"): its first image, with the hotspot the file
/// gives. nullopt when the file is missing, unreadable, or not a sound cursor file (the file is
/// checked as untrusted input before Qt's icon reader decodes the picture).
std::optional<QCursor> LoadCursorFile(const std::filesystem::path& file);

}  // namespace hv

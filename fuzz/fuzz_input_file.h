#pragma once

// For fuzz targets whose reader takes a path rather than bytes: the input is written to a file
// in a folder of this process's own, made on first use and removed when the process ends.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace hv::fuzz {

inline const std::filesystem::path& InputFolder() {
    static const std::filesystem::path folder = [] {
        std::error_code error;
        std::filesystem::path base = std::filesystem::temp_directory_path(error);
        if (error) {
            base = ".";
        }
        std::string pattern = (base / "hv-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();  // nowhere to write the inputs: no run could mean anything
        }
        std::filesystem::path made = pattern;
        static const std::filesystem::path removed = made;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(removed, ignored);
        });
        return made;
    }();
    return folder;
}

/// Writes `size` bytes to `name` in the input folder and returns its path.
inline std::filesystem::path WriteInput(const std::uint8_t* data, std::size_t size,
                                        const std::string& name) {
    const std::filesystem::path path = InputFolder() / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) {
        std::abort();
    }
    return path;
}

}  // namespace hv::fuzz

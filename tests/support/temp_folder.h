#pragma once

#include <filesystem>
#include <string>

namespace hv::testing {

/// A fresh, empty folder for one test, removed with everything in it when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

/// The whole content of a file as bytes in a string ("" when it cannot be read).
std::string ReadWholeFile(const std::filesystem::path& path);
/// Writes bytes to a file, replacing it.
void WriteWholeFile(const std::filesystem::path& path, const std::string& content);

/// The folder of the test data shipped with the project.
std::filesystem::path TestDataDir();

}  // namespace hv::testing

#pragma once

#include <filesystem>

namespace hv::cli {

/// A fresh, private folder for the run's scratch files, removed with its content when the object
/// goes. The image loader keeps a backup copy of every loaded image in the program's data
/// folder; a batch run points it here so that it leaves nothing behind and never touches the
/// window's own backup image.
class ScratchFolder {
  public:
    /// Makes the folder inside `parent` (empty: the system's temporary folder). path() is empty
    /// when no folder could be made.
    explicit ScratchFolder(const std::filesystem::path& parent);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace hv::cli

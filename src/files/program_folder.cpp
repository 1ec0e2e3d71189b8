/*
 * Works out where the program's read-only assets and its writable files live, from the
 * executable's resolved location and the environment. ForExecutable resolves links, keeps assets
 * beside the executable unless none of the expected entries are there and ../share/halvane exists,
 * and moves data to the per-user folder when a probe file cannot be created beside the executable.
 * The file accessors prefer a copy written to the data folder and otherwise use the delivered one
 * from the asset folder.
 */
#include "files/program_folder.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <system_error>

namespace hv {
namespace fs = std::filesystem;

namespace {

// The error_code overload turns a failed check into false, so an unreadable path counts as absent.
bool Exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

bool IsFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// One of the four entries is enough: a folder holding only "Default.jpg" counts as the asset
// folder.
bool HoldsAssets(const fs::path& folder) {
    return Exists(folder / "Default.jpg") || IsFolder(folder / "Cursors") ||
           IsFolder(folder / "Spectra") || Exists(folder / "HVHelp.pdf");
}

// Permission bits do not tell (read-only mounts, ACLs, root): create and remove a probe file.
bool IsWritableFolder(const fs::path& folder) {
    if (!IsFolder(folder)) {
        return false;
    }
    std::random_device device;
    // The random suffix makes a clash with an existing file unlikely.
    const fs::path probe = folder / (".halvane-probe" + std::to_string(device() % 1000000));
    bool written = false;
    {
        std::ofstream out(probe, std::ios::binary);
        // True only if the stream opened; the probe is removed either way, and a failed removal is
        // ignored.
        written = static_cast<bool>(out);
    }
    std::error_code error;
    fs::remove(probe, error);
    return written;
}

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

ProgramFolder ProgramFolder::ForExecutable(const fs::path& executable) {
    // An unset variable becomes an empty string, which UserDataFolder treats as unknown.
    return ForExecutable(executable, {EnvironmentValue("XDG_DATA_HOME"), EnvironmentValue("HOME")});
}

ProgramFolder ProgramFolder::ForExecutable(const fs::path& executable,
                                           const Environment& environment) {
    std::error_code error;
    // Through symbolic links to the real program file, whose neighbours are the assets.
    fs::path program = fs::weakly_canonical(fs::absolute(executable, error), error);
    // On failure the path stays as given, so a relative executable yields a relative folder.
    if (error || program.empty()) {
        program = executable;
    }
    const fs::path beside = program.parent_path();

    fs::path assets = beside;
    const fs::path shared = (beside / ".." / "share" / "halvane").lexically_normal();
    if (!HoldsAssets(beside) && IsFolder(shared)) {
        assets = shared;
    }

    fs::path data = beside;
    if (!IsWritableFolder(beside)) {
        const fs::path user = UserDataFolder(environment);
        if (!user.empty()) {
            // A failed creation is ignored; data still points at the user folder.
            fs::create_directories(user, error);
            data = user;
        }
    }
    return ProgramFolder(std::move(assets), std::move(data), beside);
}

fs::path ProgramFolder::UserDataFolder(const Environment& environment) {
    // A relative XDG_DATA_HOME is invalid and ignored.
    if (!environment.xdgDataHome.empty() && fs::path(environment.xdgDataHome).is_absolute()) {
        return fs::path(environment.xdgDataHome) / "halvane";
    }
    if (!environment.home.empty()) {
        return fs::path(environment.home) / ".local" / "share" / "halvane";
    }
    return {};
}

fs::path ProgramFolder::ProgramSettingsFile() const {
    // Empty for the two-argument constructor too, since programFolder_ is then empty.
    if (programFolder_.empty() || programFolder_ == dataFolder_) {
        return {};
    }
    return programFolder_ / "HV_Settings.2pm";
}

fs::path ProgramFolder::DefaultImageFile() const {
    const fs::path rewritten = DefaultImageTarget();
    return Exists(rewritten) ? rewritten : assetFolder_ / "Default.jpg";
}

fs::path ProgramFolder::PaletteFile(const std::string& fileName) const {
    const fs::path written = dataFolder_ / "Spectra" / fileName;
    return Exists(written) ? written : SpectraFolder() / fileName;
}

}  // namespace hv

#include "imaging/image_library_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace hv {
namespace fs = std::filesystem;

namespace {

struct LoadedModule {
    ImageLibrary* library = nullptr;
    std::string why;
};

// Where the module may lie: beside the executable (the build folder, where every program and
// test lands in one folder), then where `cmake --install` puts it relative to the programs.
std::vector<fs::path> Candidates() {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    const fs::path folder = error ? fs::path(".") : executable.parent_path();
    return {
        folder / kImageLibraryModuleName,
        (folder / HV_IMAGE_LIBRARY_INSTALL_FOLDER / kImageLibraryModuleName).lexically_normal()};
}

LoadedModule Load() {
    LoadedModule module;
    const std::vector<fs::path> candidates = Candidates();
    for (const fs::path& candidate : candidates) {
        std::error_code error;
        if (!fs::exists(candidate, error)) {
            continue;
        }
        void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* message = dlerror();
            module.why = "the image library module \"" + candidate.string() +
                         "\" cannot be loaded (" + (message ? message : "no reason given") + ")";
            return module;
        }
        using Entry = ImageLibrary* (*)(int);
        auto entry = reinterpret_cast<Entry>(dlsym(handle, kImageLibraryEntryName));
        module.library = entry ? entry(kImageLibraryInterfaceVersion) : nullptr;
        if (!module.library) {
            module.why = "the image library module \"" + candidate.string() +
                         "\" belongs to another build of the program";
        }
        return module;
    }
    module.why = std::string("the image library module \"") + kImageLibraryModuleName +
                 "\" is missing (looked for \"" + candidates.front().string() + "\" and \"" +
                 candidates.back().string() + "\"; build or install the program again)";
    return module;
}

}  // namespace

ImageLibrary* LoadImageLibrary(std::string* why) {
    // Loaded once for the process: a module that failed to load fails the same way every time.
    static const LoadedModule module = Load();
    if (!module.library && why) {
        *why = module.why;
    }
    return module.library;
}

}  // namespace hv

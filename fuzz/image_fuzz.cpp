// libFuzzer target for image loading as "Import image" does it: the file is read into an image
// buffer (ReadImageFile: the PCX codec or OpenImageIO, with the program's size limits) and
// fitted to the full dome (600 x 300, Catmull-Rom) and the half dome (600 x 150, sinc). Any
// bytes must give either a clear refusal or a consistent image of the dome's size, without a
// crash, a sanitizer report, a hang or an allocation beyond the limits. Only the program's code
// is instrumented; OpenImageIO runs as the system's library.
// Seeds: fuzz/seeds/image. How to build and run: fuzz/README.md.

#include <cstdint>
#include <cstdlib>

#include "files/image_files.h"
#include "fuzz_input_file.h"
#include "imaging/image_buffer.h"
#include "imaging/image_limits.h"

namespace {

void FitAndCheck(const hv::ImageBuffer& loaded, bool completeSphere) {
    hv::ImageBuffer image = loaded;
    if (!hv::FitImageToDome(image, completeSphere).ok()) {
        std::abort();  // a loaded image always fits
    }
    const int height = completeSphere ? 300 : 150;
    if (image.Width() != 600 || image.Height() != height ||
        image.Pixels().size() != std::size_t{600} * static_cast<std::size_t>(height) * 4) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // No ending: the reader must find the format from the content, as for a misnamed file.
    const auto path = hv::fuzz::WriteInput(data, size, "environment");
    hv::ImageBuffer loaded;
    loaded.SetUndoLevels(0);
    loaded.SetFireProgressEvent(false);
    const hv::Status status = loaded.LoadFromFile(path, hv::kNoUndo);
    if (!status.ok()) {
        if (status.message().empty()) {
            std::abort();  // a refusal says why
        }
        return 0;
    }
    if (!hv::IsWithinImageLimits(loaded.Width(), loaded.Height()) ||
        loaded.Pixels().size() != static_cast<std::size_t>(loaded.Width()) *
                                      static_cast<std::size_t>(loaded.Height()) * 4) {
        std::abort();
    }
    FitAndCheck(loaded, true);
    FitAndCheck(loaded, false);
    return 0;
}

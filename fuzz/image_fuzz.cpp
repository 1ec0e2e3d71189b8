// libFuzzer target for image loading as "Import image" does it: the file is read into an image
// buffer (ReadImageFile: the PCX codec or OpenImageIO, with the program's size limits) and
// fitted to the full dome (600 x 300, Catmull-Rom) and the half dome (600 x 150, sinc). Any
// bytes must give either a clear refusal or a consistent image of the fit's size, without a
// crash, a sanitizer report, a hang or an allocation beyond the limits. Only the program's code
// is instrumented; OpenImageIO runs as the system's library.
//
// Speed: under the sanitizers a fit to the dome's size costs tens of milliseconds, and a file
// without an ending makes OpenImageIO try each of its readers in turn (the camera-raw reader
// alone sets up megabytes for every try); together they held the fuzzer to a few inputs a
// second. In the fuzz build (HV_FUZZING):
// - the reader's limits are small (imaging/image_limits.h);
// - the input is named with the ending its first bytes call for (PNG, JPEG, TIFF, PSD, EXR,
//   HDR, BMP, PCX; anything else TGA, which has no mark) and OpenImageIO tries only that
//   reader; the program's own code, which alone is instrumented, runs the same;
// - each loaded image is fitted with both filters to a small size that the input picks (1-48 x
//   1-48, upward and downward alike); one input in 1024 still goes to the real dome sizes.
// The corpus replay, built without HV_FUZZING, reads every input without an ending through
// every reader and fits it to the dome, as the program does.
// Seeds: fuzz/seeds/image. How to build and run: fuzz/README.md.

#include <OpenImageIO/imageio.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "files/image_files.h"
#include "fuzz_input_file.h"
#include "imaging/image_buffer.h"
#include "imaging/image_limits.h"

namespace {

void CheckFitted(const hv::ImageBuffer& image, int width, int height) {
    if (image.Width() != width || image.Height() != height ||
        image.Pixels().size() !=
            static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        std::abort();
    }
}

void FitToDomeAndCheck(const hv::ImageBuffer& loaded, bool completeSphere) {
    hv::ImageBuffer image = loaded;
    if (!hv::FitImageToDome(image, completeSphere).ok()) {
        std::abort();  // a loaded image always fits
    }
    CheckFitted(image, 600, completeSphere ? 300 : 150);
}

#ifdef HV_FUZZING
/// The file name whose ending names the format the input's first bytes mark.
std::string NameForContent(const std::uint8_t* data, std::size_t size) {
    const auto startsWith = [&](const char* mark, std::size_t length) {
        return size >= length && std::memcmp(data, mark, length) == 0;
    };
    if (startsWith("\x89PNG", 4)) {
        return "environment.png";
    }
    if (startsWith("\xFF\xD8", 2)) {
        return "environment.jpg";
    }
    if (startsWith("II*\0", 4) || startsWith("MM\0*", 4)) {
        return "environment.tif";
    }
    if (startsWith("8BPS", 4)) {
        return "environment.psd";
    }
    if (startsWith("\x76\x2F\x31\x01", 4)) {
        return "environment.exr";
    }
    if (startsWith("#?", 2)) {
        return "environment.hdr";
    }
    if (startsWith("BM", 2)) {
        return "environment.bmp";
    }
    if (startsWith("\x0A", 1)) {
        return "environment.pcx";
    }
    return "environment.tga";
}

/// FNV-1a of the input: the same bytes always pick the same sizes.
std::uint32_t InputHash(const std::uint8_t* data, std::size_t size) {
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ data[i]) * 16777619u;
    }
    return hash;
}

void FitSmallAndCheck(const hv::ImageBuffer& loaded, hv::ResizeMethod method, int width,
                      int height) {
    hv::ImageBuffer image = loaded;
    if (!image.Resize(width, height, method, hv::kNoUndo).ok()) {
        std::abort();  // a loaded image always resizes within the limits
    }
    CheckFitted(image, width, height);
}
#endif

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // One thread: OpenImageIO's pool only adds switches and cross-processor flushes for the
    // small images of a fuzz run.
    OIIO::attribute("threads", 1);
#ifdef HV_FUZZING
    OIIO::attribute("try_all_readers", 0);
#endif
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
#ifdef HV_FUZZING
    const auto path = hv::fuzz::WriteInput(data, size, NameForContent(data, size));
#else
    // No ending: the reader must find the format from the content, as for a misnamed file.
    const auto path = hv::fuzz::WriteInput(data, size, "environment");
#endif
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
#ifdef HV_FUZZING
    const std::uint32_t hash = InputHash(data, size);
    if (hash % 1024 != 0) {
        const int width = 1 + static_cast<int>(hash / 1024 % 48);
        const int height = 1 + static_cast<int>(hash / (1024 * 48) % 48);
        FitSmallAndCheck(loaded, hv::ResizeMethod::CatmullRom, width, height);
        FitSmallAndCheck(loaded, hv::ResizeMethod::Sinc, width, height);
        return 0;
    }
#endif
    FitToDomeAndCheck(loaded, true);
    FitToDomeAndCheck(loaded, false);
    return 0;
}

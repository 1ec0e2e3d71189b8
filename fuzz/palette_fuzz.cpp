// libFuzzer target for the colour picker's palette bitmaps: ReadPaletteFile must survive any
// file without a crash, a sanitizer report, a hang or an allocation beyond its size check. It
// gives either a palette field or a failure with a number and a description, never both. Qt's
// image reader runs as the system's library.
// Seeds: fuzz/seeds/palette. How to build and run: fuzz/README.md.

#include <cstdint>
#include <cstdlib>

#include "fuzz_input_file.h"
#include "window/colour_picker/colour_picker_palette_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = hv::fuzz::WriteInput(data, size, "User.bmp");
    const hv::PaletteFileResult result = hv::ReadPaletteFile(path, 0x808080);
    if (result.field.has_value() == (result.errorNumber != 0) ||
        result.field.has_value() == !result.errorDescription.empty()) {
        std::abort();
    }
    return 0;
}

// The batch command writes a preview picture per map with libpng directly, so that a run on EXR
// maps never loads the image library; the files must be the ones the library's PNG writer made
// with the same settings, byte for byte.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/image_file_writer.h"
#include "imaging/image_library_loader.h"
#include "temp_folder.h"

namespace hv {
namespace {

using testing::ReadWholeFile;
using testing::TempFolder;

struct Picture {
    const char* name;
    int width;
    int height;
    bool translucent;
};

// A flat background, gradients and noise: runs that deflate finds and bytes it cannot shorten.
std::vector<std::uint8_t> Pixels(const Picture& picture) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(picture.width) * picture.height * 4);
    std::uint32_t noise = 12345;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4];
            noise = noise * 1664525u + 1013904223u;
            const bool flat = x < picture.width / 3;
            p[0] = flat ? 118 : static_cast<std::uint8_t>(x * 255 / picture.width);
            p[1] = flat ? 118 : static_cast<std::uint8_t>(y * 255 / picture.height);
            p[2] = flat ? 118 : static_cast<std::uint8_t>(noise >> 24);
            p[3] = picture.translucent && x % 2 == 1 ? 128 : 255;
        }
    }
    return rgba;
}

// What the image library's PNG writer makes of the pixels with the fast settings.
std::string LibraryFile(const Picture& picture, const std::vector<std::uint8_t>& rgba) {
    std::string missing;
    ImageLibrary* library = LoadImageLibrary(&missing);
    EXPECT_NE(library, nullptr) << missing;
    if (library == nullptr)
        return {};
    EncodeRequest request;
    request.format = "png";
    request.path = picture.name;
    request.width = picture.width;
    request.height = picture.height;
    request.channels = picture.translucent ? 4 : 3;
    request.type = PixelType::UInt8;
    request.pixels = rgba.data();
    request.pixelBytes = 4;
    request.intAttributes = {
        {"oiio:UnassociatedAlpha", 1}, {"png:compressionLevel", 1}, {"png:filter", 8}};
    std::vector<unsigned char> bytes;
    const EncodeOutcome outcome = library->Encode(request, bytes);
    EXPECT_TRUE(outcome.written) << outcome.message;
    return {bytes.begin(), bytes.end()};
}

class FastPngTest : public ::testing::TestWithParam<Picture> {};

// Translucent pictures keep their alpha, so they stay with the library's writer.
TEST_P(FastPngTest, IsTheImageLibrarysFileByteForByte) {
    const Picture& picture = GetParam();
    const std::vector<std::uint8_t> rgba = Pixels(picture);
    TempFolder folder;
    const auto file = folder / "preview.png";
    const Status status =
        WriteImageFile(file, picture.width, picture.height, rgba, ImageFileType::Png, 0, true);
    ASSERT_TRUE(status.ok()) << status.message();
    const std::string written = ReadWholeFile(file);
    EXPECT_TRUE(written == LibraryFile(picture, rgba));
    ASSERT_GT(written.size(), 25u);
    EXPECT_EQ(written[25], picture.translucent ? 6 : 2);  // colour type: RGBA, RGB
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, FastPngTest,
    ::testing::Values(Picture{"preview", 1064, 604, false}, Picture{"one_pixel", 1, 1, false},
                      Picture{"odd", 37, 5, false}, Picture{"translucent", 40, 20, true}),
    [](const ::testing::TestParamInfo<Picture>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hv

/*
 * Writes ImageBuffer contents with SaveToFile in each type listed in kTypes, reads them back with
 * LoadFromFile and compares the pixels. Lossless types must match exactly; JPEG is judged by RGB
 * mean absolute difference. The ImageFileType argument, not the file name, chooses the format, and
 * an optional bit depth decides whether alpha is written. Failed saves must leave an existing file
 * untouched and create no folder, and successful saves leave no stray files.
 */
#include <gtest/gtest.h>

#include <string>

#include "imaging/image_buffer.h"
#include "imaging_test_support.h"
#include "temp_folder.h"

namespace hv {
namespace {

using testing::BufferState;
using testing::MeanAbsoluteDifference;
using testing::PatternImage;
using testing::ReadWholeFile;
using testing::TempFolder;
using testing::WriteWholeFile;

// One row per writable type. Lossless demands byte-equal pixels after the round trip; holdsAlpha
// says whether alpha can survive when the depth allows it.
struct SavedType {
    ImageFileType type;
    const char* name;
    bool lossless;
    bool holdsAlpha;
};

// PCX keeps colour exactly but drops alpha; JPEG keeps neither exact colour nor alpha.
const SavedType kTypes[] = {
    {ImageFileType::Bmp, "image.bmp", true, true},
    {ImageFileType::Png, "image.png", true, true},
    {ImageFileType::Tiff, "image.tif", true, true},
    {ImageFileType::Tga, "image.tga", true, true},
    {ImageFileType::Pcx, "image.pcx", true, false},
    {ImageFileType::Jpeg, "image.jpg", false, false},
};

TEST(ImageSaveTest, EveryTypeReadsBackAsWritten) {
    TempFolder folder;
    // Odd sizes catch row padding (BMP, PCX) and orientation (TGA, BMP store rows bottom up).
    const ImageBuffer original = PatternImage(37, 23);
    for (const SavedType& t : kTypes) {
        const Status saved = original.SaveToFile(folder / t.name, t.type);
        ASSERT_TRUE(saved.ok()) << t.name << ": " << saved.message();
        ImageBuffer back;
        const Status loaded = back.LoadFromFile(folder / t.name, kNoUndo);
        ASSERT_TRUE(loaded.ok()) << t.name << ": " << loaded.message();
        ASSERT_EQ(back.Width(), 37) << t.name;
        ASSERT_EQ(back.Height(), 23) << t.name;
        if (t.lossless) {
            // Comparing the whole RGBA vector includes alpha, which PatternImage sets to 255
            // everywhere, so PCX passes even though it drops alpha.
            EXPECT_TRUE(BufferState::Of(back).pixels == BufferState::Of(original).pixels) << t.name;
        } else {
            // The pattern is all edges, JPEG's worst case; a smooth image does far better.
            EXPECT_LT(MeanAbsoluteDifference(back, original), 20.0) << t.name;
        }
    }
}

TEST(ImageSaveTest, JpegQualityKeepsSmoothImagesClose) {
    TempFolder folder;
    ImageBuffer studio;
    ASSERT_TRUE(studio.LoadFromFile(testing::TestDataDir() / "envs" / "studio.png", kNoUndo).ok());
    ASSERT_TRUE(studio.SaveToFile(folder / "studio.jpg", ImageFileType::Jpeg).ok());
    ImageBuffer back;
    ASSERT_TRUE(back.LoadFromFile(folder / "studio.jpg", kNoUndo).ok());
    // studio.png is smooth, so its JPEG copy must come back within 1.0 per channel on average, far
    // tighter than the 20.0 allowed for the edge pattern.
    EXPECT_LT(MeanAbsoluteDifference(back, studio), 1.0);
}

TEST(ImageSaveTest, TheTypeDecidesTheFormatNotTheName) {
    TempFolder folder;
    const ImageBuffer original = PatternImage(8, 6);
    ASSERT_TRUE(original.SaveToFile(folder / "named.jpg", ImageFileType::Png).ok());
    // Bytes 1 to 3 of a PNG signature spell "PNG", which shows the format followed the type even
    // though the name ends in .jpg.
    EXPECT_EQ(ReadWholeFile(folder / "named.jpg").substr(1, 3), "PNG");
    ImageBuffer back;
    ASSERT_TRUE(back.LoadFromFile(folder / "named.jpg", kNoUndo).ok());
    EXPECT_TRUE(BufferState::Of(back).pixels == BufferState::Of(original).pixels);
}

TEST(ImageSaveTest, DepthDecidesWhetherAlphaIsKept) {
    TempFolder folder;
    ImageBuffer translucent = PatternImage(5, 4);
    translucent.SetPixel(2, 1, 200, 100, 50, 77);
    translucent.SetPixel(3, 3, 10, 20, 30, 0);
    for (const SavedType& t : kTypes) {
        // The expectation below treats depth 0 like 32: only 24 drops alpha. So PNG at 0 keeps
        // alpha 77, while PCX at 32 still reads back 255.
        for (const int bits : {0, 24, 32}) {
            // Prefixing the depth, as in "24image.tga", gives every type and depth its own file.
            const std::filesystem::path path = folder / (std::to_string(bits) + t.name);
            ASSERT_TRUE(translucent.SaveToFile(path, t.type, bits).ok()) << path;
            ImageBuffer back;
            ASSERT_TRUE(back.LoadFromFile(path, kNoUndo).ok()) << path;
            const bool kept = t.holdsAlpha && bits != 24;
            EXPECT_EQ(back.GetPixel(2, 1).alpha, kept ? 77 : 255) << path;
            // A fully transparent pixel must keep alpha 0 and, where lossless, its colour as well.
            EXPECT_EQ(back.GetPixel(3, 3).alpha, kept ? 0 : 255) << path;
            if (t.lossless) {
                // Straight alpha: colours under translucent pixels survive unchanged.
                EXPECT_EQ(back.GetPixel(2, 1).red, 200) << path;
                EXPECT_EQ(back.GetPixel(3, 3).blue, 30) << path;
            }
        }
    }
}

TEST(ImageSaveTest, FailuresLeaveAnExistingFileAlone) {
    TempFolder folder;
    const std::filesystem::path path = folder / "keep.png";
    WriteWholeFile(path, "previous content");
    const ImageBuffer original = PatternImage(4, 4);

    // Depth 16 must be refused, and the failure message must still name the path.
    const Status badDepth = original.SaveToFile(path, ImageFileType::Png, 16);
    EXPECT_FALSE(badDepth.ok());
    EXPECT_NE(badDepth.message().find(path.string()), std::string::npos) << badDepth.message();

    // A default ImageBuffer has no pixels to write, so this save must fail.
    const Status empty = ImageBuffer().SaveToFile(path, ImageFileType::Png);
    EXPECT_FALSE(empty.ok());

    // A value cast from 9, not among the types used in kTypes, must be refused.
    const Status unknownType = original.SaveToFile(path, static_cast<ImageFileType>(9));
    EXPECT_FALSE(unknownType.ok());
    // One read after all three failures shows that none of them truncated or replaced the old
    // file.
    EXPECT_EQ(ReadWholeFile(path), "previous content");

    const Status noFolder =
        original.SaveToFile(folder / "no such folder" / "x.png", ImageFileType::Png);
    EXPECT_FALSE(noFolder.ok());
    // Saving must not create the missing parent folder.
    EXPECT_FALSE(std::filesystem::exists(folder / "no such folder"));

    // Nothing but the file itself is left behind by successful saves either.
    ASSERT_TRUE(original.SaveToFile(path, ImageFileType::Png).ok());
    // After a successful save the folder must hold just keep.png, so no temporary or partial file
    // remains.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);
}

}  // namespace
}  // namespace hv

/*
 * Checks that BackupImage writes an image to Temp_Buffer.bmp in a given folder and that
 * RestoreImage reads it back into an existing buffer. The restore replaces the buffer's size and
 * pixels, keeps its undo levels and turns its progress event back on. On failure, an empty image
 * is refused without overwriting an earlier copy, and a missing or unreadable copy leaves the
 * target's pixels unchanged. Both failure messages name the file.
 */
#include "display/scratch_image.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "display_test_support.h"
#include "temp_folder.h"

namespace hv {
namespace {

// Red repeats every 256 columns and green follows the row, so a shifted row or column shows as a
// colour mismatch.
ImageBuffer Gradient() {
    return testing::PatternImage(600, 150, [](int x, int y) {
        return Rgb{static_cast<std::uint8_t>(x % 256), static_cast<std::uint8_t>(y), 200};
    });
}

TEST(ScratchImageTest, BackupAndRestoreRoundTripWithoutUndo) {
    const testing::TempFolder folder;
    const ImageBuffer original = Gradient();
    ASSERT_TRUE(BackupImage(original, folder.path()).ok());
    EXPECT_TRUE(std::filesystem::exists(folder / "Temp_Buffer.bmp"));

    // The target starts 300 high, with one undo level and the progress event off, so the checks
    // show which of these the restore replaces and which it keeps.
    ImageBuffer buffer = ImageBuffer::Filled(600, 300, 0, 0, 0);
    buffer.UndoAddLevel("kept");
    buffer.SetFireProgressEvent(false);
    ASSERT_TRUE(RestoreImage(buffer, folder.path()).ok());
    EXPECT_EQ(buffer.Width(), 600);
    EXPECT_EQ(buffer.Height(), 150);
    EXPECT_EQ(buffer.Undos(), 1);
    EXPECT_TRUE(buffer.FireProgressEvent());
    // Sampling every 7th row and 11th column keeps the comparison short while still crossing the
    // whole image.
    for (int y = 0; y < 150; y += 7) {
        for (int x = 0; x < 600; x += 11) {
            const PixelColour a = original.GetPixel(x, y);
            const PixelColour b = buffer.GetPixel(x, y);
            ASSERT_EQ(a.Color(), b.Color()) << x << "," << y;
        }
    }
}

TEST(ScratchImageTest, AnEmptyBufferIsNotBackedUp) {
    const testing::TempFolder folder;
    const ImageBuffer original = Gradient();
    ASSERT_TRUE(BackupImage(original, folder.path()).ok());
    const std::string kept = testing::ReadWholeFile(folder / "Temp_Buffer.bmp");

    const Status status = BackupImage(ImageBuffer(), folder.path());
    EXPECT_FALSE(status.ok());
    EXPECT_NE(status.message().find("Temp_Buffer.bmp"), std::string::npos);
    EXPECT_EQ(testing::ReadWholeFile(folder / "Temp_Buffer.bmp"), kept);
}

TEST(ScratchImageTest, AMissingOrBrokenCopyLeavesTheImage) {
    const testing::TempFolder folder;
    ImageBuffer buffer = Gradient();
    // The pixel bytes are copied before the failed restores so they can be compared byte for byte
    // afterwards.
    const std::vector<std::uint8_t> before(buffer.Pixels().begin(), buffer.Pixels().end());

    Status status = RestoreImage(buffer, folder.path());
    EXPECT_FALSE(status.ok());
    EXPECT_NE(status.message().find("Temp_Buffer.bmp"), std::string::npos);

    // The file exists and starts like a bitmap, so this failure comes from its content rather than
    // from a missing file.
    testing::WriteWholeFile(folder / "Temp_Buffer.bmp", "BM not really a bitmap");
    status = RestoreImage(buffer, folder.path());
    EXPECT_FALSE(status.ok());
    EXPECT_TRUE(buffer.FireProgressEvent());
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.Pixels().begin(), buffer.Pixels().end()), before);
}

}  // namespace
}  // namespace hv

/*
 * Loads sample environment images and files written to a temporary folder through
 * ImageBuffer::LoadFromFile, then checks the size, pixel statistics, undo history and failure
 * behaviour. Each case builds its own ImageBuffer. Helpers from the test-support header supply
 * pattern images, a snapshot of pixels plus undo and redo state, and an RGB mean absolute
 * difference. The format must be chosen from the file's bytes, so the same PNG bytes load under
 * both a .jpg and a .pcx name. On any failed load the buffer, including its history, must equal
 * its snapshot from before the call, and the message must contain both the full path and a reason
 * phrase.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "imaging/image_buffer.h"
#include "imaging_test_support.h"
#include "temp_folder.h"

namespace hv {
namespace {

using testing::BufferState;
using testing::ImageWithHistory;
using testing::MeanAbsoluteDifference;
using testing::ReadWholeFile;
using testing::TempFolder;
using testing::TestDataDir;
using testing::WriteWholeFile;

// Resolves a sample name inside the envs folder of the test data directory, so "studio.exr"
// becomes TestDataDir()/envs/studio.exr.
std::filesystem::path Env(const std::string& name) {
    return TestDataDir() / "envs" / name;
}

TEST(ImageLoadTest, LoadsEveryRealEnvironmentWithSanePixels) {
    struct Case {
        const char* file;
        int width, height;
    };
    // The EXR is the only case at 1024 x 512; the others, including studio.png, are 600 x 300 and
    // match the EXR only after a resize.
    const Case cases[] = {{"courtyard.jpg", 600, 300}, {"interior.jpg", 600, 300},
                          {"studio.jpg", 600, 300},    {"sunset.jpg", 600, 300},
                          {"studio.png", 600, 300},    {"studio.exr", 1024, 512}};
    for (const Case& c : cases) {
        ImageBuffer image;
        const Status loaded = image.LoadFromFile(Env(c.file), kNoUndo);
        ASSERT_TRUE(loaded.ok()) << loaded.message();
        ASSERT_EQ(image.Width(), c.width) << c.file;
        ASSERT_EQ(image.Height(), c.height) << c.file;
        // Four bytes per pixel whatever the file held, e.g. 600 * 300 * 4 = 720000 bytes for each
        // JPEG.
        ASSERT_EQ(image.Pixels().size(), static_cast<std::size_t>(c.width) * c.height * 4);
        const auto histogram = image.BrightnessHistogram();
        double sum = 0;
        // These start at opposite ends so the first non-empty bin sets both; an empty histogram
        // leaves 255 and 0, which fails the checks below.
        int darkest = 255;
        int brightest = 0;
        for (int lum = 0; lum < 256; ++lum) {
            sum += static_cast<double>(histogram[lum]) * lum;
            if (histogram[lum] > 0) {
                darkest = std::min(darkest, lum);
                brightest = std::max(brightest, lum);
            }
        }
        // Dividing by the pixel count assumes the 256 bins together count each pixel once. The
        // mean bounds of 20 and 200, with darkest below 60 and brightest above 200, reject images
        // that decode black, white or flat.
        const double mean = sum / (c.width * c.height);
        EXPECT_GT(mean, 20) << c.file;
        EXPECT_LT(mean, 200) << c.file;
        EXPECT_LT(darkest, 60) << c.file;
        EXPECT_GT(brightest, 200) << c.file;
        // Starts at byte 3 and steps by 4 to visit only alpha bytes; none of these sources may
        // load with transparency.
        for (std::size_t i = 3; i < image.Pixels().size(); i += 4) {
            ASSERT_EQ(image.Pixels()[i], 255) << c.file << " pixel " << i / 4;
        }
    }
}

// The shipped PNG was made from the EXR with the same exposure rule and tone curve (resized
// first, in linear light); our rendering resized afterwards must come out close to it.
TEST(ImageLoadTest, FloatingPointImagesAreRenderedLikeTheirDerivedEightBitCopies) {
    ImageBuffer fromExr;
    ASSERT_TRUE(fromExr.LoadFromFile(Env("studio.exr"), kNoUndo).ok());
    // The EXR is brought down to the PNG's 600 x 300 first, because MeanAbsoluteDifference walks
    // both pixel arrays by the first one's size.
    ASSERT_TRUE(fromExr.Resize(600, 300, ResizeMethod::CatmullRom, kNoUndo).ok());
    ImageBuffer fromPng;
    ASSERT_TRUE(fromPng.LoadFromFile(Env("studio.png"), kNoUndo).ok());
    EXPECT_LT(MeanAbsoluteDifference(fromExr, fromPng), 1.0);

    ImageBuffer fromJpeg;
    ASSERT_TRUE(fromJpeg.LoadFromFile(Env("studio.jpg"), kNoUndo).ok());
    // The JPEG gets a looser bound, 1.5 against 1.0, since its lossy compression adds error on top
    // of the shared rendering.
    EXPECT_LT(MeanAbsoluteDifference(fromJpeg, fromPng), 1.5);
}

TEST(ImageLoadTest, RecordsOneUndoLevelUnlessNoUndo) {
    // The 4 x 4 pattern differs in size from the 600 x 300 PNG, so a correct undo shows in Width()
    // as well as in the pixels.
    ImageBuffer image = testing::PatternImage(4, 4);
    const BufferState before = BufferState::Of(image);
    // Any text other than kNoUndo becomes the name of the undo level the load records.
    ASSERT_TRUE(image.LoadFromFile(Env("studio.png"), "Import image").ok());
    EXPECT_EQ(image.Undos(), 1);
    EXPECT_EQ(image.UndoText(), "Import image");
    ASSERT_TRUE(image.Undo());
    EXPECT_EQ(image.Width(), 4);
    EXPECT_EQ(BufferState::Of(image).pixels, before.pixels);

    ImageBuffer quiet = testing::PatternImage(4, 4);
    ASSERT_TRUE(quiet.LoadFromFile(Env("studio.png"), kNoUndo).ok());
    // With kNoUndo the load replaces the pixels but records no level.
    EXPECT_EQ(quiet.Undos(), 0);
}

TEST(ImageLoadTest, FindsTheFormatByContentNotByName) {
    TempFolder folder;
    // The same PNG bytes are written under a JPEG and a PCX ending, and both must decode to
    // exactly the reference pixels.
    const std::string png = ReadWholeFile(Env("studio.png"));
    WriteWholeFile(folder / "really-a-png.jpg", png);
    WriteWholeFile(folder / "really-a-png.pcx", png);
    ImageBuffer reference;
    ASSERT_TRUE(reference.LoadFromFile(Env("studio.png"), kNoUndo).ok());
    for (const char* name : {"really-a-png.jpg", "really-a-png.pcx"}) {
        ImageBuffer image;
        const Status loaded = image.LoadFromFile(folder / name, kNoUndo);
        ASSERT_TRUE(loaded.ok()) << name << ": " << loaded.message();
        EXPECT_EQ(BufferState::Of(image).pixels, BufferState::Of(reference).pixels) << name;
    }

    const ImageBuffer pattern = testing::PatternImage(9, 7);
    // The reverse case: PCX content under an ending that names no format must still be found, here
    // from a 9 x 7 pattern that PCX keeps exactly.
    ASSERT_TRUE(pattern.SaveToFile(folder / "pcx-without-ending.dat", ImageFileType::Pcx).ok());
    ImageBuffer image;
    ASSERT_TRUE(image.LoadFromFile(folder / "pcx-without-ending.dat", kNoUndo).ok());
    EXPECT_EQ(BufferState::Of(image).pixels, BufferState::Of(pattern).pixels);
}

// Keeps the first half, rounding down (1001 bytes become 500), so the data stops partway through
// the file.
std::string Truncated(const std::string& bytes) {
    return bytes.substr(0, bytes.size() / 2);
}

// Fills 3000 bytes from a fixed arithmetic sequence, so every run writes the same content, which
// no image format is expected to recognise.
std::string Garbage() {
    std::string bytes(3000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>((i * 73 + 41) % 251);
    }
    return bytes;
}

// Builds a 128-byte header in the layout the PCX codec tests use: mark 0x0A, version 5, encoding
// 1, 8 bits, last column and row 59999 as little-endian 16-bit values, 3 planes and 60000 bytes
// per line.
std::string PcxClaiming60000Square() {
    std::string header(128, '\0');
    header[0] = 0x0A;
    header[1] = 5;
    header[2] = 1;
    header[3] = 8;
    const int last = 59999;
    // Both the last-column and last-row fields get 59999, so the claimed size is 60000 x 60000.
    header[8] = header[10] = static_cast<char>(last & 0xFF);
    header[9] = header[11] = static_cast<char>(last >> 8);
    header[65] = 3;
    header[66] = static_cast<char>(60000 & 0xFF);
    header[67] = static_cast<char>(60000 >> 8);
    // The expected reason is "too large", not "damaged", so the size must be refused ahead of any
    // complaint about this short 4096-byte body.
    return header + std::string(4096, '\x01');
}

// Every readable kind, damaged in the ways files get damaged, and files that are no images:
// each load fails with a message naming the file and the reason, and changes nothing.
TEST(ImageLoadTest, BadFilesFailCleanlyAndChangeNothing) {
    TempFolder folder;
    const ImageBuffer pattern = testing::PatternImage(40, 30);
    // Writes the pattern in five formats, so the truncation cases below also cut files this code
    // produced, alongside the shipped JPEG, PNG and EXR.
    for (const auto& [name, type] :
         {std::pair{"saved.bmp", ImageFileType::Bmp}, std::pair{"saved.tif", ImageFileType::Tiff},
          std::pair{"saved.tga", ImageFileType::Tga}, std::pair{"saved.pcx", ImageFileType::Pcx},
          std::pair{"saved.png", ImageFileType::Png}}) {
        ASSERT_TRUE(pattern.SaveToFile(folder / name, type).ok()) << name;
    }
    struct Case {
        std::string name;
        std::string content;  // written unless the case is about a missing file
        std::string reason;
    };
    std::vector<Case> cases = {
        {"truncated.jpg", Truncated(ReadWholeFile(Env("courtyard.jpg"))), "damaged"},
        {"truncated.png", Truncated(ReadWholeFile(Env("studio.png"))), "damaged"},
        {"truncated.exr", Truncated(ReadWholeFile(Env("studio.exr"))), "damaged"},
        {"truncated.bmp", Truncated(ReadWholeFile(folder / "saved.bmp")), "damaged"},
        {"truncated.tif", Truncated(ReadWholeFile(folder / "saved.tif")), "damaged"},
        {"truncated.tga", Truncated(ReadWholeFile(folder / "saved.tga")), "damaged"},
        {"truncated.pcx", Truncated(ReadWholeFile(folder / "saved.pcx")), "damaged"},
        {"huge.pcx", PcxClaiming60000Square(), "too large"},
        {"empty.png", "", "damaged"},
        // A text chunk that claims 1.7 GB in a file of a few dozen bytes: libpng would set
        // that much aside before finding the file too short.
        {"chunk-past-the-end.png",
         ReadWholeFile(Env("studio.png")).substr(0, 33) +
             std::string("\x67\x80\x00\x00tEXtComment\0short", 21),
         "runs past the end of the file"},
    };
    // The same garbage goes under ten endings and each must report "unknown format", so no ending
    // may force a decoder that would report damage instead.
    for (const char* ending :
         {".jpg", ".png", ".bmp", ".tif", ".tga", ".psd", ".hdr", ".exr", ".pcx", ".wmf"}) {
        cases.push_back({std::string("garbage") + ending, Garbage(), "unknown format"});
    }
    for (const Case& c : cases) {
        WriteWholeFile(folder / c.name, c.content);
    }
    // These two are added after the writing loop: missing.png must not exist, and folder.png is
    // made a directory so that reading it fails as "unreadable".
    cases.push_back({"missing.png", "", "does not exist"});
    std::filesystem::create_directory(folder / "folder.png");
    cases.push_back({"folder.png", "", "unreadable"});

    for (const Case& c : cases) {
        // Each case starts from a buffer with both an undo and a redo level, so a failed load that
        // cleared or added history would change the snapshot.
        ImageBuffer image = ImageWithHistory();
        const BufferState before = BufferState::Of(image);
        const Status loaded = image.LoadFromFile(folder / c.name, "Import image");
        ASSERT_FALSE(loaded.ok()) << c.name;
        // The message must contain the full path as std::filesystem renders it, not just the file
        // name.
        EXPECT_NE(loaded.message().find((folder / c.name).string()), std::string::npos)
            << c.name << ": " << loaded.message();
        EXPECT_NE(loaded.message().find(c.reason), std::string::npos)
            << c.name << ": " << loaded.message();
        EXPECT_TRUE(BufferState::Of(image) == before) << c.name;
    }
}

}  // namespace
}  // namespace hv

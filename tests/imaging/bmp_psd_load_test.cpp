// Palette and run-length BMP files and Photoshop files, built byte by byte: each kind the
// program reads loads with the right pixels; damaged ones are called damaged and change nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "imaging/image_buffer.h"
#include "imaging_test_support.h"
#include "temp_folder.h"

namespace hv {
namespace {
namespace fs = std::filesystem;
using testing::BufferState;
using testing::ImageWithHistory;
using testing::TempFolder;
using testing::WriteWholeFile;

using Bytes = std::string;

// Appends the low 16 bits of v least significant byte first, the order every BMP header field
// uses; higher bits are dropped.
void Put16(Bytes& b, std::uint32_t v) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>((v >> 8) & 0xFF);
}
// Little-endian 32-bit field, low half first, so 40 becomes 28 00 00 00.
void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Big-endian 16-bit field, most significant byte first, as the Photoshop header stores its
// numbers.
void Put16Big(Bytes& b, std::uint32_t v) {
    b += static_cast<char>((v >> 8) & 0xFF);
    b += static_cast<char>(v & 0xFF);
}
// Big-endian 32-bit field, high half first, so 3 becomes 00 00 00 03.
void Put32Big(Bytes& b, std::uint32_t v) {
    Put16Big(b, v >> 16);
    Put16Big(b, v & 0xFFFF);
}

// A width of 5 makes an 8-bit row 5 bytes long, which is not a multiple of 4, so the uncompressed
// files need row padding and the RLE files need a pad byte after an odd literal group.
constexpr int kWidth = 5;
constexpr int kHeight = 3;

/// Palette entry i: red i, green 255 - i, blue 7i.
std::uint8_t Red(int i) {
    return static_cast<std::uint8_t>(i);
}
std::uint8_t Green(int i) {
    return static_cast<std::uint8_t>(255 - i);
}
std::uint8_t Blue(int i) {
    // The cast wraps i * 7 to 8 bits, so entry 40 has blue 280 - 256 = 24.
    return static_cast<std::uint8_t>(i * 7);
}

/// The palette index of pixel (x, y), y counted from the top; below 16 for the 4-bit files.
int IndexAt(int x, int y) {
    // With x below 5 and y below 3 the largest index is 4 + 3 * 2 = 10, inside both the 16-entry
    // and the 200-entry palettes.
    return (x + 3 * y) % 16;
}

/// A BMP with a BITMAPINFOHEADER and `colours` palette entries around `data`.
Bytes Bmp(int bits, std::uint32_t compression, int colours, const Bytes& data) {
    // The 40-byte info header follows the 14-byte file header, so its fields start at byte 14:
    // compression sits at bytes 30 to 33 and the colour count at bytes 46 to 49, the offsets the
    // damaged-file test overwrites.
    Bytes info;
    Put32(info, 40);
    Put32(info, kWidth);
    // A positive height marks the rows as stored bottom-up, which is why the data builders write
    // the bottom row first while the checks count y from the top.
    Put32(info, kHeight);
    Put16(info, 1);
    Put16(info, static_cast<std::uint32_t>(bits));
    Put32(info, compression);
    Put32(info, static_cast<std::uint32_t>(data.size()));
    Put32(info, 2835);
    Put32(info, 2835);
    Put32(info, static_cast<std::uint32_t>(colours));
    Put32(info, 0);
    Bytes palette;
    // Each palette entry takes four bytes: blue, green, red and a zero.
    for (int i = 0; i < colours; ++i) {
        palette += static_cast<char>(Blue(i));
        palette += static_cast<char>(Green(i));
        palette += static_cast<char>(Red(i));
        palette += '\0';
    }
    // Pixel data starts after both headers and the palette: 14 + 40 + 4 * 256 = 1078 for a full
    // palette, 854 for 200 colours.
    const auto offset = static_cast<std::uint32_t>(14 + info.size() + palette.size());
    Bytes file = "BM";
    // The file size field counts headers, palette and pixel data together.
    Put32(file, offset + static_cast<std::uint32_t>(data.size()));
    Put32(file, 0);
    Put32(file, offset);
    return file + info + palette + data;
}

Bytes Uncompressed8(int colours) {
    Bytes data;
    for (int y = kHeight - 1; y >= 0; --y) {  // bottom row first
        for (int x = 0; x < kWidth; ++x) {
            data += static_cast<char>(IndexAt(x, y));
        }
        data += Bytes(3, '\0');  // rows padded to 4 bytes
    }
    // Compression 0 is uncompressed; each of the 3 rows takes 8 bytes, 24 in all.
    return Bmp(8, 0, colours, data);
}

/// Run-length encoded, as common writers do it: an end-of-line after every row, the last one
/// included, then the end-of-bitmap mark. Runs and literal groups mixed.
Bytes Rle8() {
    Bytes data;
    for (int y = kHeight - 1; y >= 0; --y) {
        // Each row is a run of one pixel for x = 0 (count 1, then index), an escape 0 followed by
        // 3 that starts an absolute group of three indices, a run of one for x = 4, and 0 0 ending
        // the line: 12 bytes a row.
        data += '\x01';
        data += static_cast<char>(IndexAt(0, y));
        data += '\0';
        data += '\x03';  // three literal pixels, then a pad byte
        for (int x = 1; x < 4; ++x) {
            data += static_cast<char>(IndexAt(x, y));
        }
        data += '\0';
        data += '\x01';
        data += static_cast<char>(IndexAt(4, y));
        data += Bytes("\0\0", 2);
    }
    // Escape 0 1 ends the bitmap; the data comes to 3 * 12 + 2 = 38 bytes.
    data += Bytes("\0\x01", 2);
    // Compression 1 selects 8-bit run-length coding.
    return Bmp(8, 1, 256, data);
}

Bytes Rle4() {
    Bytes data;
    for (int y = kHeight - 1; y >= 0; --y) {
        for (int x = 0; x < kWidth; ++x) {
            // Every pixel is a run of length one; in 4-bit coding the first pixel of a run takes
            // the high nibble, hence the shift by 4.
            data += '\x01';
            data += static_cast<char>(IndexAt(x, y) << 4);
        }
        data += Bytes("\0\0", 2);
    }
    data += Bytes("\0\x01", 2);
    // Compression 2 selects 4-bit run-length coding with a 16-entry palette.
    return Bmp(4, 2, 16, data);
}

/// A 5 x 3 RGB Photoshop file, raw data, red = 10x, green = 20y, blue = 99.
Bytes Psd() {
    // The fixed header is 26 bytes: signature, version 1, six reserved zeros, channel count 3,
    // then height before width, depth 8 and colour mode.
    Bytes b = "8BPS";
    Put16Big(b, 1);
    b += Bytes(6, '\0');
    Put16Big(b, 3);
    Put32Big(b, kHeight);
    Put32Big(b, kWidth);
    Put16Big(b, 8);
    Put16Big(b, 3);  // RGB
    Put32Big(b, 0);  // colour mode data
    Put32Big(b, 0);  // image resources
    Put32Big(b, 0);  // layers and masks
    // After three empty section lengths the compression field ends at byte 40, so a file of 40
    // bytes or fewer holds no pixel data.
    Put16Big(b, 0);  // raw
    // Raw data is planar: the whole red plane, then green, then blue, each written row by row from
    // the top.
    for (int channel = 0; channel < 3; ++channel) {
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // Values stay below 256: red reaches 40 at x = 4, and green reaches 40 at y = 2.
                b += static_cast<char>(channel == 0 ? 10 * x : channel == 1 ? 20 * y : 99);
            }
        }
    }
    return b;
}

// Compares the size, then every pixel against its palette entry; a failed ASSERT on the size
// returns from this helper only, so the calling loop goes on to the next file.
void ExpectPaletteImage(const ImageBuffer& image, const std::string& what) {
    ASSERT_EQ(image.Width(), kWidth) << what;
    ASSERT_EQ(image.Height(), kHeight) << what;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const int i = IndexAt(x, y);
            const auto pixel = image.GetPixel(x, y);
            EXPECT_EQ(pixel.red, Red(i)) << what << " at " << x << "," << y;
            EXPECT_EQ(pixel.green, Green(i)) << what << " at " << x << "," << y;
            EXPECT_EQ(pixel.blue, Blue(i)) << what << " at " << x << "," << y;
        }
    }
}

TEST(BmpPsdLoadTest, PaletteRunLengthAndPhotoshopFilesLoadWithTheirPixels) {
    TempFolder folder;
    const struct {
        const char* name;
        Bytes content;
    } cases[] = {
        {"pal8.bmp", Uncompressed8(256)},
        {"pal8-200-colours.bmp", Uncompressed8(200)},
        {"rle8.bmp", Rle8()},
        {"rle4.bmp", Rle4()},
    };
    for (const auto& c : cases) {
        WriteWholeFile(folder / c.name, c.content);
        ImageBuffer image;
        const Status loaded = image.LoadFromFile(folder / c.name, kNoUndo);
        ASSERT_TRUE(loaded.ok()) << c.name << ": " << loaded.message();
        ExpectPaletteImage(image, c.name);
    }
    WriteWholeFile(folder / "rgb.psd", Psd());
    ImageBuffer psd;
    const Status loaded = psd.LoadFromFile(folder / "rgb.psd", kNoUndo);
    ASSERT_TRUE(loaded.ok()) << loaded.message();
    // Pixel (4, 2) gives red 10 * 4 = 40, green 20 * 2 = 40 and blue 99, so swapping width and
    // height or the plane order would show here.
    EXPECT_EQ(psd.GetPixel(4, 2).red, 40);
    EXPECT_EQ(psd.GetPixel(4, 2).green, 40);
    EXPECT_EQ(psd.GetPixel(4, 2).blue, 99);
}

TEST(BmpPsdLoadTest, DamagedFilesAreCalledDamagedAndChangeNothing) {
    TempFolder folder;
    // With 256 colours the palette spans bytes 54 to 1077, so a cut at 1000 ends inside it; the
    // 200-colour file is 878 bytes, so dropping 10 cuts only pixel data; 30 bytes end inside the
    // info header.
    const Bytes pal8 = Uncompressed8(256);
    const Bytes pal200 = Uncompressed8(200);
    Bytes compression7 = pal8;
    // Byte 30 is the low byte of the compression field; the expected message calls codes 7 and 99
    // unknown.
    compression7[30] = 7;
    Bytes compression99 = pal8;
    compression99[30] = 99;
    Bytes rleLost = Rle8();
    // Dropping the last 20 of the 38 data bytes keeps the first row and 6 bytes of the second,
    // with neither its end-of-line nor the end-of-bitmap mark.
    rleLost.resize(rleLost.size() - 20);
    Bytes tooManyColours = pal8;
    // Bytes 46 and 47 are the low two bytes of the colour count: 256 is 00 01, and writing 02 into
    // byte 47 makes it 512.
    tooManyColours[46] = 0;
    tooManyColours[47] = 2;  // 512 colours for 8 bits
    const struct {
        const char* name;
        Bytes content;
        const char* reason;
    } cases[] = {
        {"palette-cut.bmp", pal8.substr(0, 1000), "the colour table is cut short"},
        {"pixels-cut.bmp", pal200.substr(0, pal200.size() - 10), "the pixel data is cut short"},
        {"compression7.bmp", compression7, "unknown compression code 7"},
        {"compression99.bmp", compression99, "unknown compression code 99"},
        {"rle-cut.bmp", rleLost, "the pixel data is cut short"},
        {"colours.bmp", tooManyColours, "colour table of 512 entries"},
        {"header-cut.bmp", pal8.substr(0, 30), "the file ends inside its header"},
        {"truncated.psd", Psd().substr(0, 40), "damaged"},
        {"header-only.psd", Psd().substr(0, 20), "damaged"},
    };
    for (const auto& c : cases) {
        WriteWholeFile(folder / c.name, c.content);
        // Starting from an image with history lets the snapshot comparison catch any change a
        // failed load made to the buffer state.
        ImageBuffer image = ImageWithHistory();
        const BufferState before = BufferState::Of(image);
        const Status loaded = image.LoadFromFile(folder / c.name, "Import image");
        ASSERT_FALSE(loaded.ok()) << c.name;
        EXPECT_NE(loaded.message().find("damaged"), std::string::npos) << loaded.message();
        EXPECT_NE(loaded.message().find(c.reason), std::string::npos) << loaded.message();
        // The message must also name the full path of the file.
        EXPECT_NE(loaded.message().find((folder / c.name).string()), std::string::npos);
        EXPECT_TRUE(BufferState::Of(image) == before) << c.name;
    }
}

TEST(BmpPsdLoadTest, PathsThatAreNoFilesSayWhatTheyAre) {
    TempFolder folder;
    // A folder, a named pipe and two symbolic links pointing at each other, each with an image
    // extension, plus one name that is never created.
    fs::create_directory(folder / "folder.png");
    ASSERT_EQ(::mkfifo((folder / "pipe.png").c_str(), 0644), 0);
    // The relative targets resolve inside the folder, so following loop1 leads to loop2 and back
    // again.
    fs::create_symlink("loop2.png", folder / "loop1.png");
    fs::create_symlink("loop1.png", folder / "loop2.png");
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"folder.png", "is a folder, not a file"},
        {"pipe.png", "is a FIFO (named pipe), not a file"},
        {"loop1.png", "lies in a loop of symbolic links"},
        {"missing.png", "does not exist"},
    };
    for (const auto& c : cases) {
        ImageBuffer image;
        const Status loaded = image.LoadFromFile(folder / c.name, kNoUndo);
        ASSERT_FALSE(loaded.ok()) << c.name;
        EXPECT_NE(loaded.message().find(c.reason), std::string::npos) << loaded.message();
    }
}

TEST(BmpPsdLoadTest, TheImageLibrarysOwnComplaintsGoIntoTheOneMessage) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the standard error stays open to the sanitizer's reports";
#else
    TempFolder folder;
    const Bytes png = testing::ReadWholeFile(testing::TestDataDir() / "envs" / "studio.png");
    Bytes corrupt = png;
    // Bytes 200 to 259 are overwritten with 'x', so the test file must be at least 260 bytes long.
    for (std::size_t i = 200; i < 260; ++i) {
        corrupt[i] = 'x';
    }
    // The truncated copy keeps only the first half of the file.
    WriteWholeFile(folder / "truncated.png", png.substr(0, png.size() / 2));
    WriteWholeFile(folder / "corrupt.png", corrupt);
    for (const char* name : {"truncated.png", "corrupt.png"}) {
        ::testing::internal::CaptureStderr();
        ImageBuffer image;
        const Status loaded = image.LoadFromFile(folder / name, kNoUndo);
        // Everything printed to standard error during the load is captured; it must be empty, so
        // the library's complaints reach the user only through the returned message.
        const std::string printed = ::testing::internal::GetCapturedStderr();
        ASSERT_FALSE(loaded.ok()) << name;
        EXPECT_EQ(printed, "") << name;
        EXPECT_NE(loaded.message().find("damaged"), std::string::npos) << loaded.message();
    }
#endif
}

}  // namespace
}  // namespace hv

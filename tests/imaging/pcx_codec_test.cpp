/*
 * Feeds DecodePcx hand-built PCX files and checks either the RGBA pixels or the PcxProblem it
 * reports. It also round-trips EncodePcx24 output through DecodePcx and probes LooksLikePcx on a
 * few headers. Header writes the 128-byte header fields, Concat appends run-length data and
 * palettes, and PixelOf reads one RGBA pixel from a decoded image. In the data, a byte of 0xC0 or
 * above is a run: its low six bits give the count and the next byte the value. A lower byte stands
 * for itself, so values like 200 and 255 must be written as runs of 1.
 */
#include "imaging/pcx_codec.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace hv {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Little-endian: 300 (0x12C) becomes 0x2C at `at` and 0x01 after it.
void Put16(Bytes& bytes, std::size_t at, int value) {
    bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Width and height are stored as last indices at offsets 8 and 10, with the first column and row
// at 4 and 6 left at 0, so width 3 is stored as 2.
Bytes Header(int bits, int planes, int width, int height, int bytesPerLine, int encoding = 1) {
    Bytes header(128, 0);
    header[0] = 0x0A;
    header[1] = 5;
    header[2] = static_cast<std::uint8_t>(encoding);
    header[3] = static_cast<std::uint8_t>(bits);
    Put16(header, 8, width - 1);
    Put16(header, 10, height - 1);
    header[65] = static_cast<std::uint8_t>(planes);
    Put16(header, 66, bytesPerLine);
    return header;
}

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A 0x0C marker, then 256 RGB entries where index i is (i, 255 - i, i / 2), so index 5 reads back
// as (5, 250, 2).
Bytes Palette256() {
    Bytes palette{0x0C};
    for (int i = 0; i < 256; ++i) {
        palette.push_back(static_cast<std::uint8_t>(i));
        palette.push_back(static_cast<std::uint8_t>(255 - i));
        palette.push_back(static_cast<std::uint8_t>(i / 2));
    }
    return palette;
}

std::array<int, 4> PixelOf(const RgbaImage& image, int x, int y) {
    const std::uint8_t* p =
        image.pixels.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

TEST(PcxDecodeTest, Reads24BitRunLengthEncodedPlanes) {
    // 3 x 2 pixels, lines padded to 4 bytes; 200 and 255 (top bits set) must come as runs of 1.
    const Bytes data{0xC2, 10, 0xC1, 200, 0, 0xC2, 20, 0xC2, 0, 0xC2, 30, 0xC1, 255,
                     0,    1,  2,    3,   0, 4,    5,  6,    0, 7,    8,  9,    0};
    // Traced: the red line is 10, 10, 200 plus pad 0; green is 20, 20, 0, 0; blue is 30, 30, 255
    // padded by the next 0. Row 1 is literal 1 2 3, 4 5 6 and 7 8 9, each line padded with 0,
    // giving pixel (1, 1) = (2, 5, 8).
    const PcxDecodeResult result = DecodePcx(Concat(Header(8, 3, 3, 2, 4), data));
    ASSERT_TRUE(result.ok()) << result.detail;
    ASSERT_EQ(result.image.width, 3);
    ASSERT_EQ(result.image.height, 2);
    EXPECT_EQ(PixelOf(result.image, 0, 0), (std::array<int, 4>{10, 20, 30, 255}));
    EXPECT_EQ(PixelOf(result.image, 2, 0), (std::array<int, 4>{200, 0, 255, 255}));
    EXPECT_EQ(PixelOf(result.image, 1, 1), (std::array<int, 4>{2, 5, 8, 255}));
}

TEST(PcxDecodeTest, Reads8BitPalettedWithThePaletteAtTheEnd) {
    // Row 0 is a run of two 5s. Row 1 is a literal 7, then 0xC3 as a run of 1, because a bare 0xC3
    // would read as a run marker.
    const Bytes data{0xC2, 5, 7, 0xC1, 0xC3};
    const PcxDecodeResult result =
        DecodePcx(Concat(Concat(Header(8, 1, 2, 2, 2), data), Palette256()));
    ASSERT_TRUE(result.ok()) << result.detail;
    EXPECT_EQ(PixelOf(result.image, 1, 0), (std::array<int, 4>{5, 250, 2, 255}));
    EXPECT_EQ(PixelOf(result.image, 0, 1), (std::array<int, 4>{7, 248, 3, 255}));
    EXPECT_EQ(PixelOf(result.image, 1, 1), (std::array<int, 4>{0xC3, 255 - 0xC3, 0xC3 / 2, 255}));
}

TEST(PcxDecodeTest, RunsMayCrossLinesAndAreCutOffAfterTheLastLine) {
    // One run of 8 fills both 4-byte lines; a run of 60 in a 1-line image ends at the line.
    const PcxDecodeResult crossing =
        DecodePcx(Concat(Concat(Header(8, 1, 3, 2, 4), {0xC8, 9}), Palette256()));
    ASSERT_TRUE(crossing.ok()) << crossing.detail;
    EXPECT_EQ(PixelOf(crossing.image, 2, 1), (std::array<int, 4>{9, 246, 4, 255}));

    const PcxDecodeResult beyond =
        DecodePcx(Concat(Concat(Header(8, 1, 2, 1, 2), {0xFC, 3}), Palette256()));
    ASSERT_TRUE(beyond.ok()) << beyond.detail;
    EXPECT_EQ(PixelOf(beyond.image, 1, 0), (std::array<int, 4>{3, 252, 1, 255}));
}

TEST(PcxDecodeTest, ReadsSixteenColourPlanesAndBlackAndWhite) {
    // Four 1-bit planes, with 8 pixels in one byte per plane. The 16-entry header palette from
    // offset 16 maps index i to (10i, 20i, 5i).
    Bytes header = Header(1, 4, 8, 1, 1);
    for (int i = 0; i < 16; ++i) {
        header[16 + i * 3] = static_cast<std::uint8_t>(i * 10);
        header[17 + i * 3] = static_cast<std::uint8_t>(i * 20);
        header[18 + i * 3] = static_cast<std::uint8_t>(i * 5);
    }
    // Plane k holds bit k of each pixel's index, leftmost pixel in the top bit.
    const PcxDecodeResult colours = DecodePcx(Concat(header, {0x80, 0xC1, 0xC0, 0x00, 0x01}));
    ASSERT_TRUE(colours.ok()) << colours.detail;
    EXPECT_EQ(PixelOf(colours.image, 0, 0), (std::array<int, 4>{30, 60, 15, 255}));   // 1 + 2
    EXPECT_EQ(PixelOf(colours.image, 1, 0), (std::array<int, 4>{20, 40, 10, 255}));   // 2
    EXPECT_EQ(PixelOf(colours.image, 7, 0), (std::array<int, 4>{80, 160, 40, 255}));  // 8

    // One 1-bit plane with no palette. 0xA0 is below 0xC0, so it is literal; its bits 1 0 1 give
    // white, black, white, followed by a pad byte.
    const PcxDecodeResult mono = DecodePcx(Concat(Header(1, 1, 3, 1, 2), {0xA0, 0x00}));
    ASSERT_TRUE(mono.ok()) << mono.detail;
    EXPECT_EQ(PixelOf(mono.image, 0, 0), (std::array<int, 4>{255, 255, 255, 255}));
    EXPECT_EQ(PixelOf(mono.image, 1, 0), (std::array<int, 4>{0, 0, 0, 255}));
}

TEST(PcxCodecTest, EncodeThenDecodeGivesTheSameColours) {
    struct Case {
        int width, height;
    };
    // Odd widths are padded; 200 equal bytes need several runs; every byte value occurs.
    for (const Case c : {Case{1, 1}, Case{2, 1}, Case{3, 3}, Case{200, 2}, Case{17, 9}}) {
        Bytes rgba(static_cast<std::size_t>(c.width) * c.height * 4);
        for (std::size_t i = 0; i < rgba.size(); ++i) {
            rgba[i] = c.width == 200 ? 0xC7 : static_cast<std::uint8_t>(i * 97 + i / 7);
        }
        const auto encoded = EncodePcx24(c.width, c.height, rgba);
        ASSERT_TRUE(encoded.has_value()) << c.width << "x" << c.height;
        EXPECT_TRUE(LooksLikePcx(*encoded));
        const PcxDecodeResult decoded = DecodePcx(*encoded);
        ASSERT_TRUE(decoded.ok()) << decoded.detail;
        ASSERT_EQ(decoded.image.width, c.width);
        ASSERT_EQ(decoded.image.height, c.height);
        for (std::size_t i = 0; i < rgba.size(); ++i) {
            // Alpha, every fourth byte, must come back 255 because the 24-bit encoding keeps only
            // colour.
            ASSERT_EQ(decoded.image.pixels[i], i % 4 == 3 ? 255 : rgba[i])
                << c.width << "x" << c.height << " byte " << i;
        }
    }
}

TEST(PcxCodecTest, EncoderRefusesWhatTheFormatCannotHold) {
    // Refused: zero width; 15 bytes where 2 x 2 x 4 = 16 are needed; and a 65535-wide row, even
    // though its last column, 65534, fits the 16-bit field.
    EXPECT_FALSE(EncodePcx24(0, 1, {}).has_value());
    EXPECT_FALSE(EncodePcx24(2, 2, Bytes(15)).has_value());
    EXPECT_FALSE(EncodePcx24(65535, 1, Bytes(65535 * 4)).has_value());
}

TEST(PcxDecodeTest, UntrustedInputFailsWithTheRightProblem) {
    // A 3 x 2 image with 3 planes and 4 bytes per line needs 24 data bytes. All are 1, a literal,
    // so the body is complete.
    const Bytes good24 = Concat(Header(8, 3, 3, 2, 4), Bytes(24, 1));
    struct Case {
        const char* what;
        Bytes bytes;
        PcxProblem problem;
    };
    Bytes wrongMark = good24;
    wrongMark[0] = 0x0B;
    Bytes endBeforeStart = good24;
    // Offset 4 holds the first column, here 10, while the last column stays 2.
    Put16(endBeforeStart, 4, 10);  // first column 10, last column 2
    // "header cut short" keeps 60 of the 128 header bytes, and "too few bytes per line" gives 8
    // for a 10-wide image. "runs cut short" ends on a run byte with no value. 4000 x 4000 must be
    // Damaged rather than TooLarge, so that size passes the limit and the missing data is what
    // gets reported.
    const Case cases[] = {
        {"empty", {}, PcxProblem::NotPcx},
        {"not the ZSoft mark", wrongMark, PcxProblem::NotPcx},
        {"header cut short", Bytes(good24.begin(), good24.begin() + 60), PcxProblem::Damaged},
        {"end before start", endBeforeStart, PcxProblem::Damaged},
        {"60000 x 60000", Concat(Header(8, 3, 60000, 60000, 60000), Bytes(64, 1)),
         PcxProblem::TooLarge},
        {"16384 x 16384", Concat(Header(8, 1, 16384, 16384, 16384), Bytes(64, 1)),
         PcxProblem::TooLarge},
        {"too few bytes per line", Concat(Header(8, 3, 10, 2, 8), Bytes(48, 1)),
         PcxProblem::Damaged},
        {"data cut short", Bytes(good24.begin(), good24.end() - 5), PcxProblem::Damaged},
        {"runs cut short", Concat(Header(8, 3, 3, 2, 4), {0xCC, 1, 0xCC}), PcxProblem::Damaged},
        {"tiny file claiming 4000 x 4000",
         Concat(Header(8, 3, 4000, 4000, 4000), {0xFF, 1, 0xFF, 2}), PcxProblem::Damaged},
        {"no palette", Concat(Header(8, 1, 2, 2, 2), Bytes(900, 1)), PcxProblem::Damaged},
        {"8 bits in 2 planes", Concat(Header(8, 2, 2, 2, 2), Bytes(8, 1)), PcxProblem::Unsupported},
        {"encoding 2", Concat(Header(8, 3, 3, 2, 4, 2), Bytes(24, 1)), PcxProblem::Unsupported},
    };
    for (const Case& c : cases) {
        const PcxDecodeResult result = DecodePcx(c.bytes);
        EXPECT_EQ(result.problem, c.problem) << c.what << ": " << result.detail;
        // Whatever the problem, no partial image may be returned.
        EXPECT_TRUE(result.image.pixels.empty()) << c.what;
        // Only NotPcx may come without a detail text.
        if (c.problem != PcxProblem::NotPcx) {
            EXPECT_FALSE(result.detail.empty()) << c.what;
        }
    }
}

TEST(PcxDecodeTest, RecognisesPcxHeadersOnly) {
    EXPECT_TRUE(LooksLikePcx(Header(8, 3, 3, 2, 4)));
    EXPECT_FALSE(LooksLikePcx(Bytes{0x89, 'P', 'N', 'G'}));
    EXPECT_FALSE(LooksLikePcx(Bytes{0xFF, 0xD8, 0xFF, 0xE0}));
    // A Targa header with a 10-byte identification field and a colour map.
    EXPECT_FALSE(LooksLikePcx(Bytes{0x0A, 0x01, 0x01, 0x00}));
}

}  // namespace
}  // namespace hv

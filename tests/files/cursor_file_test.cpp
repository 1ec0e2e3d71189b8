/*
 * Tests how a one-image cursor file's header and directory entry are parsed, and how a cursor file
 * is read from disk. CursorBytes builds each file in memory from a CursorFields record in
 * little-endian order, so each case changes only the field it tests. The good cases check what
 * ParseCursorDirectory reads back. The parameterised suite passes each malformed file through the
 * same parser and expects a refusal with no entries. The last tests write bytes into a temporary
 * folder and check that ReadCursorFileBytes returns them, or returns an error that names the file.
 */
#include "files/cursor_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace hv {
namespace {
using testing::TempFolder;
using testing::WriteWholeFile;

using Bytes = std::vector<std::uint8_t>;

// Appends the low byte first, then the next byte; bits above 16 are dropped. For example, 0x0116
// becomes the bytes 0x16, 0x01.
void Put16(Bytes& bytes, unsigned value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// Writes the low half and then the high half, so all four bytes go out least significant first; 22
// becomes 0x16, 0, 0, 0.
void Put32(Bytes& bytes, std::uint32_t value) {
    Put16(bytes, value & 0xFFFF);
    Put16(bytes, value >> 16);
}

/// The fields of a one-image cursor file that the cases vary.
struct CursorFields {
    // The defaults describe a well-formed file, and each bad case breaks just one of them.
    unsigned reserved = 0;
    unsigned type = 2;
    unsigned count = 1;
    unsigned width = 32;  // stored in one byte: 0 means 256
    // Like width, height is written as a single byte.
    unsigned height = 32;
    unsigned hotspotX = 16;
    unsigned hotspotY = 16;
    std::uint32_t dataSize = 40;
    // A 6-byte header plus one 16-byte entry is 22 bytes, so by default the image starts right
    // after the directory.
    std::uint32_t dataOffset = 22;
    // With 40 payload bytes and dataSize 40, the default image ends exactly at the file's last
    // byte (22 + 40 = 62).
    std::size_t payload = 40;  // bytes that follow the directory
};

// Writes reserved, type and count as 16-bit words, then exactly one directory entry, then the
// payload. A count above 1 therefore claims entries that the bytes do not hold.
Bytes CursorBytes(const CursorFields& f) {
    Bytes bytes;
    Put16(bytes, f.reserved);
    Put16(bytes, f.type);
    Put16(bytes, f.count);
    bytes.push_back(static_cast<std::uint8_t>(f.width));
    bytes.push_back(static_cast<std::uint8_t>(f.height));
    // The two bytes between height and the hotspot are always zero; no case varies them.
    bytes.push_back(0);
    bytes.push_back(0);
    Put16(bytes, f.hotspotX);
    Put16(bytes, f.hotspotY);
    Put32(bytes, f.dataSize);
    Put32(bytes, f.dataOffset);
    // The payload is filled with 0xAB, and its content is never checked.
    bytes.resize(bytes.size() + f.payload, 0xAB);
    return bytes;
}

// Only the hotspot is moved from the defaults, so the remaining checks confirm that the default
// size, data size and offset are read back as written.
TEST(CursorFileTest, ReadsSizeHotspotAndPlaceOfTheImage) {
    const CursorDirectory directory =
        ParseCursorDirectory(CursorBytes({.hotspotX = 3, .hotspotY = 29}));
    ASSERT_TRUE(directory.ok()) << directory.error;
    ASSERT_EQ(directory.entries.size(), 1u);
    const CursorImageEntry& entry = directory.entries[0];
    EXPECT_EQ(entry.width, 32);
    EXPECT_EQ(entry.height, 32);
    EXPECT_EQ(entry.hotspotX, 3);
    EXPECT_EQ(entry.hotspotY, 29);
    EXPECT_EQ(entry.dataSize, 40u);
    EXPECT_EQ(entry.dataOffset, 22u);
}

// The hotspot 255,200 is accepted only because the size reads as 256. With the default width of
// 32, the same hotspot would be refused.
TEST(CursorFileTest, AStoredSizeOfZeroMeans256) {
    const CursorDirectory directory = ParseCursorDirectory(
        CursorBytes({.width = 0, .height = 0, .hotspotX = 255, .hotspotY = 200}));
    ASSERT_TRUE(directory.ok()) << directory.error;
    EXPECT_EQ(directory.entries[0].width, 256);
    EXPECT_EQ(directory.entries[0].height, 256);
}

// name becomes the suffix of each generated test's name.
struct BadCursorCase {
    const char* name;
    Bytes bytes;
};

class BadCursorFileTest : public ::testing::TestWithParam<BadCursorCase> {};

// A refusal must also leave no partly read entries behind.
TEST_P(BadCursorFileTest, IsRefusedWithAReason) {
    const CursorDirectory directory = ParseCursorDirectory(GetParam().bytes);
    EXPECT_FALSE(directory.ok());
    EXPECT_TRUE(directory.entries.empty());
}

// Takes the bytes by value, so the caller's vector is untouched.
Bytes Truncated(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// Numbers behind the cases: the header needs 6 bytes; count 200 needs 6 + 200 × 16 bytes, but the
// file has 62; a 20-byte file ends before the 22-byte directory does; hotspot 32 on a 32-wide
// image lies one past the last column; offset 10 lies inside the directory; 22 + 41 = 63 overruns
// 62 bytes; 22 + 0xFFFFFFF0 wraps to 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadCursorFileTest,
    ::testing::Values(BadCursorCase{"Empty", {}},
                      BadCursorCase{"ShorterThanTheHeader", Truncated(CursorBytes({}), 5)},
                      BadCursorCase{"ReservedNotZero", CursorBytes({.reserved = 1})},
                      BadCursorCase{"AnIconNotACursor", CursorBytes({.type = 1})},
                      BadCursorCase{"NoImage", CursorBytes({.count = 0})},
                      BadCursorCase{"DirectoryPastTheEnd", CursorBytes({.count = 200})},
                      BadCursorCase{"DirectoryCutShort", Truncated(CursorBytes({}), 20)},
                      BadCursorCase{"HotspotRightOfTheImage", CursorBytes({.hotspotX = 32})},
                      BadCursorCase{"HotspotBelowTheImage", CursorBytes({.hotspotY = 40})},
                      BadCursorCase{"ImageOfNoBytes", CursorBytes({.dataSize = 0})},
                      BadCursorCase{"ImageInsideTheDirectory", CursorBytes({.dataOffset = 10})},
                      BadCursorCase{"ImagePastTheEnd", CursorBytes({.dataSize = 41})},
                      BadCursorCase{"OffsetPastTheEnd", CursorBytes({.dataOffset = 1000})},
                      // Offset plus size wraps round 32 bits to a small number.
                      BadCursorCase{"SizeThatOverflows", CursorBytes({.dataSize = 0xFFFFFFF0u})}),
    [](const ::testing::TestParamInfo<BadCursorCase>& info) { return info.param.name; });

// The bytes go through a real file and must come back byte for byte.
TEST(CursorFileTest, ReadsTheWholeFile) {
    TempFolder folder;
    const Bytes bytes = CursorBytes({});
    WriteWholeFile(folder / "A.cur", std::string(bytes.begin(), bytes.end()));
    const CursorFileBytes read = ReadCursorFileBytes(folder / "A.cur");
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.bytes, bytes);
}

// The second argument of ReadCursorFileBytes is a size limit, so 101 bytes against a limit of 100
// is refused, and no bytes are returned.
TEST(CursorFileTest, RefusesMissingAndOversizedFilesNamingThem) {
    TempFolder folder;
    const CursorFileBytes missing = ReadCursorFileBytes(folder / "Missing.cur");
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.error.find("Missing.cur"), std::string::npos);

    WriteWholeFile(folder / "Big.cur", std::string(101, 'x'));
    const CursorFileBytes big = ReadCursorFileBytes(folder / "Big.cur", 100);
    EXPECT_FALSE(big.ok());
    EXPECT_TRUE(big.bytes.empty());
    EXPECT_NE(big.error.find("Big.cur"), std::string::npos);

    // A folder where the file should be.
    std::filesystem::create_directories(folder / "Folder.cur");
    // A directory at the file's path must also be refused.
    EXPECT_FALSE(ReadCursorFileBytes(folder / "Folder.cur").ok());
}

}  // namespace
}  // namespace hv

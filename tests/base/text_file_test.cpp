#include "base/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "temp_folder.h"

namespace hv {
namespace {
namespace fs = std::filesystem;
using testing::ReadWholeFile;
using testing::TempFolder;
using testing::WriteWholeFile;

TEST(TextFileTest, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
    TempFolder folder;
    const fs::path file = folder / "out.txt";
    WriteWholeFile(file, "old");
    ASSERT_EQ(WriteFileAtomically(file, "new\r\n"), "");
    EXPECT_EQ(ReadWholeFile(file), "new\r\n");
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST(TextFileTest, FailedWriteKeepsTheOldFile) {
    if (geteuid() == 0) {
        // root writes into read-only folders; use a folder that cannot exist instead
        TempFolder folder;
        const fs::path file = folder / "missing-folder" / "out.txt";
        EXPECT_NE(WriteFileAtomically(file, "new"), "");
        return;
    }
    TempFolder folder;
    const fs::path file = folder / "out.txt";
    WriteWholeFile(file, "old");
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_NE(WriteFileAtomically(file, "new"), "");
    fs::permissions(folder.path(), fs::perms::owner_all);
    EXPECT_EQ(ReadWholeFile(file), "old");
}

TEST(TextFileTest, ReadsCrLfAndLfLinesAlike) {
    TempFolder folder;
    WriteWholeFile(folder / "a.txt", "one\r\ntwo\nthree\r\n\r\nlast");
    const TextFileLines read = ReadTextFileLines(folder / "a.txt", 1000);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.lines, (std::vector<std::string>{"one", "two", "three", "", "last"}));
}

TEST(TextFileTest, RefusesMissingOversizedAndBinaryFiles) {
    TempFolder folder;
    WriteWholeFile(folder / "big.txt", std::string(2000, 'x'));
    WriteWholeFile(folder / "bin.txt", std::string("ab\0cd", 5));
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {{"none.txt", "does not exist"},
                 {"big.txt", "too large"},
                 {"bin.txt", "not a text file"}};
    for (const auto& c : cases) {
        const TextFileLines read = ReadTextFileLines(folder / c.name, 1000);
        EXPECT_FALSE(read.ok()) << c.name;
        EXPECT_NE(read.error.find(c.expected), std::string::npos) << read.error;
        EXPECT_NE(read.error.find(c.name), std::string::npos) << "message names the file";
    }
}

}  // namespace
}  // namespace hv

/*
 * Exercises the text file helpers on real files in a temporary folder. An atomic write either
 * replaces the file completely or leaves the old content. The line reader accepts CR LF and LF
 * ends and enforces a byte limit. It refuses missing, folder and binary paths with a message that
 * names the file. It can also stop after a given number of lines.
 */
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
    // An empty returned string means success, and the CR LF must come back byte for byte.
    ASSERT_EQ(WriteFileAtomically(file, "new\r\n"), "");
    EXPECT_EQ(ReadWholeFile(file), "new\r\n");
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.path())) {
        ++entries;
    }
    // Only the target may remain; a second entry would be the write's leftover temporary.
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
    // Without write permission on the folder, the write cannot put a new file beside the old one.
    // Permission is given back before the old content is read.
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
    // The length form of the constructor keeps the embedded NUL, which a C-string constructor
    // would cut off.
    WriteWholeFile(folder / "bin.txt", std::string("ab\0cd", 5));
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"none.txt", "does not exist"}, {"big.txt", "too large"}, {"bin.txt", "not a text file"}};
    for (const auto& c : cases) {
        const TextFileLines read = ReadTextFileLines(folder / c.name, 1000);
        EXPECT_FALSE(read.ok()) << c.name;
        EXPECT_NE(read.error.find(c.expected), std::string::npos) << read.error;
        EXPECT_NE(read.error.find(c.name), std::string::npos) << "message names the file";
    }
}

TEST(TextFileTest, HeadOfALargeFileReadsOnlyTheLinesAsked) {
    TempFolder folder;
    WriteWholeFile(folder / "tail.txt", "one\r\ntwo\r\n" + std::string(5000, 'x') + "\r\n");
    WriteWholeFile(folder / "long.txt", "one\r\n" + std::string(5000, 'y') + "\r\nthree\r\n");
    WriteWholeFile(folder / "nul.txt", std::string("one\r\nt\0o\r\n", 10) + std::string(5000, 'z'));

    // With a limit of two lines, reading stops before the 5000-byte third line, so the 1000-byte
    // limit is never reached. Without the line limit, the same file is read whole and fails.
    const TextFileLines head = ReadTextFileLines(folder / "tail.txt", 1000, 2);
    ASSERT_TRUE(head.ok()) << head.error;
    EXPECT_EQ(head.lines, (std::vector<std::string>{"one", "two"}));

    // The long line lies within the three lines asked for, so the read fails and keeps no partial
    // lines.
    const TextFileLines cut = ReadTextFileLines(folder / "long.txt", 1000, 3);
    EXPECT_FALSE(cut.ok());
    EXPECT_NE(cut.error.find("too large"), std::string::npos) << cut.error;
    EXPECT_TRUE(cut.lines.empty());

    EXPECT_NE(ReadTextFileLines(folder / "nul.txt", 1000, 2).error.find("not a text file"),
              std::string::npos);
    EXPECT_FALSE(ReadTextFileLines(folder / "tail.txt", 1000).ok())
        << "no line limit: the whole file";
}

TEST(TextFileTest, SaysWhatAPathIsWhenItIsNoFile) {
    TempFolder folder;
    fs::create_directory(folder / "dir");
    const TextFileLines read = ReadTextFileLines(folder / "dir", 1000);
    EXPECT_NE(read.error.find("is a folder, not a file"), std::string::npos) << read.error;
}

}  // namespace
}  // namespace hv

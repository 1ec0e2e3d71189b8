/*
 * Tests the atomic file writer and the path-kind checks on a POSIX file system, each case in a
 * fresh TempFolder. The table test builds one kind of target per case. It checks that WriteRefusal
 * predicts WriteFileAtomically's outcome, that symlinks are written through and stay links, and
 * that a refused write leaves every name and mode in the folder as it was. Other tests check that
 * permission bits survive a replacement, that only leftover temporaries of ended processes are
 * removed, and, through the test hook, how the temporary is named and when it exists.
 */
#include "base/atomic_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "base/path_kind.h"
#include "temp_folder.h"

namespace hv {
namespace {
namespace fs = std::filesystem;
using testing::ReadWholeFile;
using testing::TempFolder;
using testing::WriteWholeFile;

// lstat reads the entry itself rather than a symlink's target, so each link's own mode is
// compared. If it fails, the EXPECT fails and the zeroed mode is returned.
unsigned ModeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode;
}

// Sorted, so that two listings compare equal whatever order the directory iterator yields.
std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

/// A process id that belonged to a process which has ended.
pid_t PidOfAnEndedProcess() {
    // The child exits at once and waitpid reaps it, so the returned pid no longer names a running
    // process until the system reuses it.
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST(AtomicWriteTest, WhatIsNotAPlainFileIsFollowedOrRefused) {
    struct Case {
        const char* name;
        // Makes the target "out" in the folder; returns the file that must end up holding
        // "new" (empty: nothing may change).
        std::function<fs::path(const fs::path& folder)> make;
        const char* error;  // part of the message; empty: the write succeeds
    };
    const Case cases[] = {
        {"symlink to a file",
         [](const fs::path& f) {
             WriteWholeFile(f / "real", "old");
             fs::create_symlink("real", f / "out");
             return f / "real";
         },
         ""},
        {"chain of symlinks into another folder",
         [](const fs::path& f) {
             fs::create_directory(f / "sub");
             WriteWholeFile(f / "sub" / "real", "old");
             fs::create_symlink(f / "sub" / "real", f / "mid");
             fs::create_symlink("mid", f / "out");
             return f / "sub" / "real";
         },
         ""},
        {"dangling symlink",
         [](const fs::path& f) {
             // The link points at a name that does not exist yet. The write must create "made"
             // through the link, so that is the file checked for "new".
             fs::create_symlink("made", f / "out");
             return f / "made";
         },
         ""},
        {"symlink loop",
         [](const fs::path& f) {
             // out and b point at each other, so resolving out never reaches a file.
             fs::create_symlink("b", f / "out");
             fs::create_symlink("out", f / "b");
             return fs::path();
         },
         "loop of symbolic links"},
        {"FIFO",
         [](const fs::path& f) {
             EXPECT_EQ(::mkfifo((f / "out").c_str(), 0644), 0);
             return fs::path();
         },
         "is a FIFO (named pipe), not a file"},
        {"symlink to a FIFO",
         [](const fs::path& f) {
             EXPECT_EQ(::mkfifo((f / "pipe").c_str(), 0644), 0);
             fs::create_symlink("pipe", f / "out");
             return fs::path();
         },
         "is a FIFO (named pipe), not a file"},
        {"folder",
         [](const fs::path& f) {
             fs::create_directory(f / "out");
             return fs::path();
         },
         "is a folder, not a file"},
        {"read-only file",
         [](const fs::path& f) {
             WriteWholeFile(f / "out", "old");
             // Renaming a temporary over this file would still succeed, because that needs only
             // the folder's write permission. So the writer has to refuse because of the file's
             // own missing write bit.
             fs::permissions(f / "out", fs::perms::owner_read | fs::perms::group_read);
             return fs::path();
         },
         "is read-only"},
        {"symlink to a read-only file",
         [](const fs::path& f) {
             WriteWholeFile(f / "real", "old");
             fs::permissions(f / "real", fs::perms::owner_read);
             fs::create_symlink("real", f / "out");
             return fs::path();
         },
         "is read-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, so the entries made by one case cannot affect the next.
        TempFolder folder;
        const fs::path written = c.make(folder.path());
        // Names and modes are recorded before the write; a refused write must leave both
        // identical.
        std::vector<std::pair<std::string, unsigned>> before;
        for (const std::string& name : Entries(folder.path())) {
            before.emplace_back(name, ModeOf(folder / name));
        }
        const std::string refusal = WriteRefusal(folder / "out");
        const std::string message = WriteFileAtomically(folder / "out", "new");
        // WriteRefusal must be empty where the write succeeds, and give exactly the write's
        // message where it fails.
        EXPECT_EQ(refusal, *c.error == '\0' ? "" : message) << "told beforehand as when writing";
        if (*c.error == '\0') {
            EXPECT_EQ(message, "");
            EXPECT_EQ(ReadWholeFile(written), "new");
            // is_symlink does not follow the link. It therefore fails if the writer renamed its
            // temporary over out instead of writing to the link's target.
            EXPECT_TRUE(fs::is_symlink(folder / "out")) << "the link stays a link";
            continue;
        }
        EXPECT_NE(message.find(c.error), std::string::npos) << message;
        // The message must also name the target path exactly as it was passed in.
        EXPECT_NE(message.find((folder / "out").string()), std::string::npos) << message;
        std::vector<std::pair<std::string, unsigned>> after;
        for (const std::string& name : Entries(folder.path())) {
            after.emplace_back(name, ModeOf(folder / name));
        }
        EXPECT_EQ(after, before) << "nothing was replaced, added or changed";
        std::error_code error;
        // The error_code overload keeps the loop case from throwing. Only targets that resolve to
        // a regular file still hold "old", and that includes the read-only file behind a link.
        if (fs::is_regular_file(folder / "out", error)) {
            EXPECT_EQ(ReadWholeFile(folder / "out"), "old");
        }
    }
}

TEST(AtomicWriteTest, ReplacedFileKeepsItsPermissionBits) {
    for (const fs::perms perms :
         {fs::perms::owner_read | fs::perms::owner_write,
          fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
          fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read}) {
        TempFolder folder;
        const fs::path file = folder / "kept.txt";
        WriteWholeFile(file, "old");
        // fs::permissions replaces the bits by default, so each file starts with exactly the
        // listed set.
        fs::permissions(file, perms);
        ASSERT_EQ(WriteFileAtomically(file, "new"), "");
        EXPECT_EQ(ReadWholeFile(file), "new");
        // status follows the path to the replacing file. That file must carry the old file's bits,
        // whichever of the three sets they were.
        EXPECT_EQ(fs::status(file).permissions(), perms);
    }
}

TEST(AtomicWriteTest, StaleTemporariesOfTheTargetAreRemovedOnlyWhenTheirProcessIsGone) {
    TempFolder folder;
    // A temporary is named ".<target>.tmp<pid>-<suffix>". The dead pid makes a name stale, while
    // this process's own pid marks a save that is still running.
    const std::string dead = std::to_string(PidOfAnEndedProcess());
    const std::string alive = std::to_string(::getpid());
    const std::vector<std::string> kept = {
        ".out.txt.tmp" + alive + "-123",   // a save of a running process
        ".other.txt.tmp" + dead + "-123",  // another file's temporary
        ".out.txt.tmp123456",              // no process id in the name
        "out.txt.tmp" + dead + "-1",       // not hidden: not our pattern
        ".out.txt.tmp" + dead + "-",       // incomplete
        ".out.txt.tmpx" + dead + "-1",
    };
    for (const std::string& name : kept) {
        WriteWholeFile(folder / name, "x");
    }
    // This plain file fits the target's pattern and names an ended process, so it is the one entry
    // the write must remove; its 1000 bytes make no difference.
    WriteWholeFile(folder / (".out.txt.tmp" + dead + "-42"), std::string(1000, 'x'));
    fs::create_directory(folder / (".out.txt.tmp" + dead + "-43"));  // no file
    // A symlink that fits the pattern stays as well, as the expected listing shows.
    fs::create_symlink("out.txt", folder / (".out.txt.tmp" + dead + "-44"));

    ASSERT_EQ(WriteFileAtomically(folder / "out.txt", "new"), "");

    // The expected listing is every kept name plus out.txt and the -43 folder and -44 link; the
    // -42 file is the only name that is absent.
    std::vector<std::string> expected = kept;
    expected.push_back("out.txt");
    expected.push_back(".out.txt.tmp" + dead + "-43");
    expected.push_back(".out.txt.tmp" + dead + "-44");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(folder.path()), expected);
}

TEST(AtomicWriteTest, TemporaryCarriesTheProcessIdAndIsGoneAfterTheWrite) {
    TempFolder folder;
    std::vector<std::string> seen;
    // The hook runs once, after the temporary holds "new" and before it replaces the target, which
    // is why out.txt still reads "old" here.
    SetAtomicWriteHookForTests([&](const fs::path& temporary, const fs::path& target) {
        EXPECT_EQ(target, folder / "out.txt");
        seen.push_back(temporary.filename().string());
        EXPECT_EQ(ReadWholeFile(temporary), "new");
        EXPECT_EQ(ReadWholeFile(folder / "out.txt"), "old") << "the target is untouched so far";
    });
    WriteWholeFile(folder / "out.txt", "old");
    EXPECT_EQ(WriteFileAtomically(folder / "out.txt", "new"), "");
    // Clearing the hook means the lambda, which refers to this test's locals, is never called
    // after they are gone.
    SetAtomicWriteHookForTests({});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].starts_with(".out.txt.tmp" + std::to_string(::getpid()) + "-")) << seen[0];
    // After the write, no temporary remains next to the target.
    EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"out.txt"});
}

// UnreadableFileReason gives an empty string for a file or a link to one, and otherwise a phrase
// saying what the path is instead. A 5000-character name is far beyond common file-system limits.
TEST(PathKindTest, SaysWhatAPathIsInsteadOfAFile) {
    TempFolder folder;
    WriteWholeFile(folder / "file", "x");
    fs::create_directory(folder / "dir");
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0644), 0);
    fs::create_symlink("loop2", folder / "loop1");
    fs::create_symlink("loop1", folder / "loop2");
    fs::create_symlink("file", folder / "link");
    const struct {
        fs::path path;
        std::string reason;
    } cases[] = {
        {folder / "file", ""},
        {folder / "link", ""},
        {folder / "none", "does not exist"},
        {folder / "file" / "below", "does not exist (a part of the path is no folder)"},
        {folder / "dir", "is a folder, not a file"},
        {folder / "fifo", "is a FIFO (named pipe), not a file"},
        {folder / "loop1", "lies in a loop of symbolic links"},
        {folder / std::string(5000, 'n'), "is longer than the system allows"},
    };
    for (const auto& c : cases) {
        // The path is cut to 80 characters in the failure message so the 5000-character name does
        // not flood it.
        EXPECT_EQ(UnreadableFileReason(c.path), c.reason) << c.path.string().substr(0, 80);
    }
}

}  // namespace
}  // namespace hv

// What the batch command does with the files around it: outputs that name one file twice, a
// settings file that is damaged or no file, and a run killed in the middle of a save.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "batch_process.h"
#include "temp_folder.h"

namespace hv::testing {
namespace {
namespace fs = std::filesystem;

// Result of a run that may end by a signal: when crashed is set, exitCode stays -1.
struct KilledOrNot {
    bool crashed = false;
    int exitCode = -1;
    std::string err;
};

/// Runs hv2-batch in `folder` with its temporary folder set to `temporary` and the extra
/// environment variable `name`=`value` (none when empty).
KilledOrNot RunWithEnvironment(const std::vector<std::string>& arguments, const fs::path& folder,
                               const fs::path& temporary, const std::string& name = {},
                               const std::string& value = {}) {
    QStringList list;
    for (const std::string& argument : arguments) {
        list << QString::fromStdString(argument);
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // TMPDIR points the program's scratch space at a folder the test inspects afterwards for
    // leftovers.
    environment.insert(QStringLiteral("TMPDIR"), QString::fromStdString(temporary.string()));
    if (!name.empty()) {
        environment.insert(QString::fromStdString(name), QString::fromStdString(value));
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QString::fromStdString(folder.string()));
    process.start(QStringLiteral(HV_BATCH_EXECUTABLE), list);
    KilledOrNot result;
    // Both waits have no limit (-1); a program that never starts returns the default result, not
    // crashed and with exit code -1.
    if (!process.waitForStarted(-1) || !process.waitForFinished(-1)) {
        return result;
    }
    result.err = process.readAllStandardError().toStdString();
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    // QProcess gives no meaningful exit code after a crash exit, so -1 is kept.
    result.exitCode = result.crashed ? -1 : process.exitCode();
    return result;
}

// Sorting makes the list independent of directory order. A name starting with '.' sorts before
// ordinary letters.
std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string Env(const std::string& name) {
    return (TestDataDir() / "envs" / name).string();
}

TEST(BatchFilesTest, TwoOutputsIntoOneFileAreRefusedAlsoBeforeTheFileExists) {
    // Each refused case reaches one file by two spellings: ./, .., a folder link, a file link, or
    // an --export-image name written with the .bmp ending the -o output already has.
    const struct {
        const char* name;
        std::vector<std::string> outputs;
        bool refused;
    } cases[] = {
        {"same file, one with ./", {"-o", "s7.out", "--write-settings", "./s7.out"}, true},
        {"same file through ..", {"-o", "sub/../s7.out", "--write-settings", "s7.out"}, true},
        {"same file through a folder link",
         {"-o", "linked/s7.out", "--write-settings", "sub/s7.out"},
         true},
        {"link to the other output", {"-o", "link.5am", "--write-settings", "real.2pm"}, true},
        {"export written as .bmp", {"-o", "pic.bmp", "--export-image", "pic"}, true},
        {"different files", {"-o", "a.5am", "--write-settings", "b.2pm"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        fs::create_directory(folder / "sub");
        // The links are remade in each fresh folder; link.5am points at real.2pm, which does not
        // exist, so the check cannot rely on the target being there.
        fs::create_directory_symlink("sub", folder / "linked");
        fs::create_symlink("real.2pm", folder / "link.5am");
        std::vector<std::string> arguments = {Env("studio.jpg"), "grid"};
        arguments.insert(arguments.end(), c.outputs.begin(), c.outputs.end());
        const ProcessResult result = RunBatchProcess(arguments, folder.path());
        if (!c.refused) {
            EXPECT_EQ(result.exitCode, 0) << result.err;
            continue;
        }
        // Status 2 is a refused command line. The folder must still hold only the three prepared
        // entries, and sub must stay empty.
        EXPECT_EQ(result.exitCode, 2) << result.err;
        EXPECT_NE(result.err.find("is already the target of another option"), std::string::npos)
            << result.err;
        EXPECT_EQ(Entries(folder.path()), (std::vector<std::string>{"link.5am", "linked", "sub"}))
            << "nothing was written";
        EXPECT_TRUE(fs::is_empty(folder / "sub"));
    }
}

TEST(BatchFilesTest, OutputsThatCannotBeReplacedAreRefusedBeforeTheRun) {
    TempFolder folder;
    // Opening a FIFO for writing blocks until there is a reader, so it must be refused by its type
    // alone.
    ASSERT_EQ(::mkfifo((folder / "pipe.5am").c_str(), 0644), 0);
    WriteWholeFile(folder / "locked.2pm", "kept");
    fs::permissions(folder / "locked.2pm", fs::perms::owner_read);
    // The link reaches the FIFO indirectly, so the type check has to follow links.
    fs::create_symlink("pipe.5am", folder / "link.png");
    fs::create_directory(folder / "ro");
    // The owner may list ro but not create entries in it.
    fs::permissions(folder / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    const struct {
        std::vector<std::string> output;
        const char* said;
    } cases[] = {
        {{"-o", "pipe.5am"}, "is a FIFO (named pipe), not a file"},
        {{"--export-image", "link.png"}, "is a FIFO (named pipe), not a file"},
        {{"--write-settings", "locked.2pm"}, "is read-only"},
        {{"--rig", "ro/lights.json"}, "--rig: the folder \"ro\" is read-only"},
    };
    // One folder serves every case, so each pass also checks that no run replaced the FIFO or
    // changed the read-only file or its permissions.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output.back());
        std::vector<std::string> arguments = {Env("studio.jpg"), "grid"};
        arguments.insert(arguments.end(), c.output.begin(), c.output.end());
        const ProcessResult result = RunBatchProcess(arguments, folder.path());
        EXPECT_EQ(result.exitCode, 2) << result.err;
        EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "") << "refused before anything ran";
        EXPECT_TRUE(fs::is_fifo(folder / "pipe.5am"));
        EXPECT_EQ(ReadWholeFile(folder / "locked.2pm"), "kept");
        EXPECT_EQ(fs::status(folder / "locked.2pm").permissions(), fs::perms::owner_read);
    }
}

// An image that is a named pipe or a device would block the run, or never end: it is refused
// at once, on either road a map is decoded (the radiance alone, or the wrapper image with it),
// and a listed one fails its own map only.
TEST(BatchFilesTest, ImagesThatAreNoFilesAreRefusedAtOnce) {
    TempFolder folder;
    ASSERT_EQ(::mkfifo((folder / "pipe.exr").c_str(), 0644), 0);
    fs::create_symlink("pipe.exr", folder / "link.hdr");
    const struct {
        const char* image;
        const char* said;
    } cases[] = {
        {"pipe.exr", "it is a FIFO (named pipe), not a file"},
        {"link.hdr", "it is a FIFO (named pipe), not a file"},
        {"/dev/zero", "it is a character device, not a file"},
    };
    for (const auto& c : cases) {
        // Both a median-cut step and grid run for each image, and each must refuse the non-file
        // before reading from it.
        for (const char* step : {"median-cut:8", "grid"}) {
            SCOPED_TRACE(std::string(c.image) + " " + step);
            const ProcessResult result = RunBatchProcess({c.image, step}, folder.path());
            EXPECT_EQ(result.exitCode, 2) << result.err;
            EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
        }
    }
    // In a list, the studio image between two non-files still runs. Status 1, unlike 2 above,
    // marks failed maps rather than a refused command line.
    WriteWholeFile(folder / "maps.txt", "pipe.exr\n" + Env("studio.jpg") + "\n/dev/zero\n");
    const ProcessResult listed =
        RunBatchProcess({"--list", "maps.txt", "median-cut:8", "--jobs", "1"}, folder.path());
    EXPECT_EQ(listed.exitCode, 1) << listed.err;
    EXPECT_NE(listed.out.find("Maps: 3, 1 succeeded, 2 failed"), std::string::npos) << listed.out;
    EXPECT_TRUE(fs::is_fifo(folder / "pipe.exr"));
}

TEST(BatchFilesTest, SettingsFilesThatCannotBeUsedAreDescribedTruly) {
    TempFolder folder;
    // The file has a single line, and the expected message names that line as where the file ends.
    WriteWholeFile(folder / "damaged.2pm", "Halvane settings document... Halvane 2.1\r\n");
    fs::create_directory(folder / "folder.2pm");
    // Two links pointing at each other must be reported as a loop, not as a missing file.
    fs::create_symlink("loop2.2pm", folder / "loop1.2pm");
    fs::create_symlink("loop1.2pm", folder / "loop2.2pm");
    const struct {
        const char* file;
        const char* said;
    } cases[] = {
        {"damaged.2pm", "is damaged: The file ends after line 1"},
        {"folder.2pm", "it is a folder, not a file"},
        {"loop1.2pm", "it lies in a loop of symbolic links"},
        {"missing.2pm", "there is no such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const ProcessResult result =
            RunBatchProcess({Env("studio.jpg"), "--settings", c.file, "grid"}, folder.path());
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
        // A settings file that cannot be used stops the run; nothing falls back to defaults.
        EXPECT_EQ(result.err.find("default"), std::string::npos)
            << "the run stops; no defaults are used:\n"
            << result.err;
    }
}

TEST(BatchFilesTest, AKillDuringASaveKeepsTheOldFileAndTheNextRunLeavesNothingBehind) {
    TempFolder folder;
    TempFolder temporary;
    const std::string old = "the previous solution\r\n";
    WriteWholeFile(folder / "kept.5am", old);

    const KilledOrNot killed =
        RunWithEnvironment({Env("studio.jpg"), "grid", "-o", "kept.5am"}, folder.path(),
                           temporary.path(), "HV2_BATCH_TEST_KILL_BEFORE_REPLACING", "kept.5am");
    ASSERT_TRUE(killed.crashed) << "the hook kills the run at the save: " << killed.err;
    EXPECT_EQ(ReadWholeFile(folder / "kept.5am"), old);
    const std::vector<std::string> left = Entries(folder.path());
    ASSERT_EQ(left.size(), 2u) << "the file and the temporary of the interrupted save";
    // '.' sorts before 'k', so the interrupted save's temporary is the first entry.
    EXPECT_TRUE(left[0].starts_with(".kept.5am.tmp")) << left[0];
    EXPECT_TRUE(Entries(temporary.path()).empty()) << "no scratch folders";

    // The same command without the hook must clear the stale temporary and write new content.
    const KilledOrNot next = RunWithEnvironment({Env("studio.jpg"), "grid", "-o", "kept.5am"},
                                                folder.path(), temporary.path());
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"kept.5am"});
    EXPECT_NE(ReadWholeFile(folder / "kept.5am"), old);
    EXPECT_TRUE(Entries(temporary.path()).empty());
}

}  // namespace
}  // namespace hv::testing

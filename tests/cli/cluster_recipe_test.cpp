// The cluster recipe of the batch documentation, run on this machine: GNU parallel with local
// slots (a login file holding "2/:") over a list of maps, one hv2-batch per map with the seed
// the map has in the list, gives the files one hv2-batch run over the whole list gives.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "batch_process.h"
#include "temp_folder.h"

namespace hv::testing {
namespace {
namespace fs = std::filesystem;

/// The program `name` on the PATH, or empty.
fs::path FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path == nullptr ? "" : path);
    for (std::string folder; std::getline(folders, folder, ':');) {
        const fs::path candidate = fs::path(folder.empty() ? "." : folder) / name;
        std::error_code error;
        if (fs::is_regular_file(candidate, error) && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

/// Runs a shell command line in `folder` with the built hv2-batch first on the PATH, so the
/// command reads as the documentation writes it.
ProcessResult RunShell(const std::string& command, const fs::path& folder) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString programs = QString::fromStdString(fs::path(HV_BATCH_EXECUTABLE).parent_path());
    environment.insert("PATH", programs + ":" + environment.value("PATH"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QString::fromStdString(folder.string()));
    process.start("/bin/sh", {"-c", QString::fromStdString(command)});
    return WaitForProcess(process);
}

TEST(ClusterRecipeTest, GnuParallelOverTheListGivesTheFilesOfOneRun) {
    if (FindProgram("parallel").empty()) {
        GTEST_SKIP() << "GNU parallel is not installed (Debian package \"parallel\"); the "
                        "cluster recipe cannot be tried here";
    }
    TempFolder folder;
    fs::create_directory(folder / "maps");
    fs::create_directory(folder / "single");
    fs::create_directory(folder / "cluster");
    for (const char* name : {"courtyard.jpg", "interior.jpg", "studio.jpg", "sunset.jpg"}) {
        fs::copy_file(TestDataDir() / "envs" / name, folder / "maps" / name);
    }
    // A comment and an empty line, as lists have them: the recipe filters them out, so the
    // job numbers are the maps' positions in the list.
    WriteWholeFile(folder / "maps.txt",
                   "# lobby maps\nmaps/courtyard.jpg\nmaps/interior.jpg\n\nmaps/studio.jpg\n"
                   "maps/sunset.jpg\n");
    // Two job slots on this machine (":"); a cluster lists its hosts here.
    WriteWholeFile(folder / "hosts.txt", "2/:\n");

    const ProcessResult single =
        RunBatchProcess({"--list", "maps.txt", "grid", "noise:3", "random-gap", "--seed", "77",
                         "-o", "single/{name}.5am", "--rig", "single/{name}.json", "--quiet"},
                        folder.path());
    ASSERT_EQ(single.exitCode, 0) << single.err;

    // The recipe of docs/batch.md, with the folder of the test as the shared folder.
    const ProcessResult cluster = RunShell(
        "grep -v -e '^[[:space:]]*#' -e '^[[:space:]]*$' maps.txt |\n"
        "  parallel --will-cite --sshloginfile hosts.txt --workdir \"$PWD\" \\\n"
        "    'hv2-batch {} grid noise:3 random-gap --seed $((77 + {#} - 1))"
        " -o cluster/{/.}.5am --rig cluster/{/.}.json --quiet'",
        folder.path());
    ASSERT_EQ(cluster.exitCode, 0) << cluster.out << cluster.err;

    for (const char* name : {"courtyard", "interior", "studio", "sunset"}) {
        SCOPED_TRACE(name);
        const std::string map(name);
        const std::vector<std::string> lines = TimelessLines(folder / "single" / (map + ".5am"));
        EXPECT_GT(lines.size(), 3u);
        EXPECT_EQ(TimelessLines(folder / "cluster" / (map + ".5am")), lines);
        const std::string rig = ReadWholeFile(folder / "single" / (map + ".json"));
        EXPECT_NE(rig, "");
        EXPECT_EQ(ReadWholeFile(folder / "cluster" / (map + ".json")), rig);
    }
}

}  // namespace
}  // namespace hv::testing

// OpenImageIO and the libraries under it are mapped only when a file needs them: a start, the
// help, the version and a run on an EXR map (its preview picture included) never load them. The
// dynamic loader's own report (LD_DEBUG=files) names every library a process loads, so the tests
// read it.

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace hv {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

struct ProcessRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

ProcessRun Start(const fs::path& program, const std::vector<std::string>& arguments,
                 const fs::path& workingFolder) {
    QStringList list;
    for (const std::string& argument : arguments) {
        list << QString::fromStdString(argument);
    }
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QString::fromStdString(workingFolder.string()));
    process.start(QString::fromStdString(program.string()), list);
    ProcessRun run;
    if (!process.waitForStarted(-1) || !process.waitForFinished(-1)) {
        return run;
    }
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    if (process.exitStatus() == QProcess::NormalExit) {
        run.exitCode = process.exitCode();
    }
    return run;
}

bool MapsTheImageLibrary(const ProcessRun& run) {
    return run.err.find("libOpenImageIO") != std::string::npos;
}

fs::path Env(const std::string& name) {
    return testing::TestDataDir() / "envs" / name;
}

struct BatchCase {
    const char* name;
    std::vector<std::string> arguments;
    bool mapsLibrary;
};

class BatchMappingTest : public ::testing::TestWithParam<BatchCase> {};

// The PNG run is the control: it must map the library, or the check finds nothing anywhere.
TEST_P(BatchMappingTest, MapsTheImageLibraryOnlyForFilesThatNeedIt) {
    TempFolder folder;
    const ProcessRun run = Start(HV_BATCH_EXECUTABLE, GetParam().arguments, folder.path());
    ASSERT_EQ(run.exitCode, 0) << run.err.substr(run.err.size() > 2000 ? run.err.size() - 2000 : 0);
    EXPECT_EQ(MapsTheImageLibrary(run), GetParam().mapsLibrary);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, BatchMappingTest,
    ::testing::Values(
        BatchCase{"version", {"--version"}, false}, BatchCase{"help", {"--help"}, false},
        BatchCase{
            "exr_rig", {Env("studio.exr").string(), "median-cut:64", "--rig", "r.json"}, false},
        BatchCase{"exr_lighting_data", {Env("sunset.exr").string(), "grid", "-o", "s.5am"}, false},
        BatchCase{"exr_preview",
                  {Env("studio.exr").string(), "median-cut:16", "--preview", "p.png"},
                  false},
        BatchCase{
            "png_rig", {Env("studio.png").string(), "median-cut:8", "--rig", "r.json"}, true}),
    [](const ::testing::TestParamInfo<BatchCase>& info) { return std::string(info.param.name); });

// Without the module the program still starts; a file that needs the library fails with a
// message that says what is missing, and an installed layout finds the module in its library
// folder.
TEST(ImageLibraryModuleTest, IsFoundWhenInstalledAndMissedClearly) {
    TempFolder folder;
    const fs::path bin = folder / "bin";
    fs::create_directories(bin);
    fs::copy_file(HV_BATCH_EXECUTABLE, bin / "hv2-batch");
    const std::vector<std::string> pngRun = {Env("studio.png").string(), "median-cut:8", "--rig",
                                             "r.json"};

    ProcessRun alone = Start(bin / "hv2-batch", {"--version"}, folder.path());
    EXPECT_EQ(alone.exitCode, 0);
    alone = Start(bin / "hv2-batch", pngRun, folder.path());
    EXPECT_NE(alone.exitCode, 0);
    EXPECT_NE(alone.err.find("the image library module \"halvane-imageio.so\" is missing"),
              std::string::npos)
        << alone.err.substr(alone.err.size() > 2000 ? alone.err.size() - 2000 : 0);
    EXPECT_FALSE(fs::exists(folder / "r.json"));

    const fs::path installed = (bin / HV_IMAGE_LIBRARY_INSTALL_FOLDER).lexically_normal();
    fs::create_directories(installed);
    fs::copy_file(HV_IMAGE_LIBRARY_MODULE, installed / "halvane-imageio.so");
    const ProcessRun complete = Start(bin / "hv2-batch", pngRun, folder.path());
    EXPECT_EQ(complete.exitCode, 0);
    EXPECT_TRUE(MapsTheImageLibrary(complete));
    EXPECT_TRUE(fs::exists(folder / "r.json"));
}

#ifdef HV_PROGRAM
// The window's start without an image (a new user's first start shows the placeholder) maps no
// image library either. The program runs from an installed layout with a fresh data folder.
TEST(WindowStartTest, MapsNoImageLibrary) {
    TempFolder folder;
    fs::create_directories(folder / "bin");
    fs::create_directories(folder / "share");
    const fs::path built = HV_PROGRAM;
    fs::copy_file(built, folder / "bin" / "HV2");
    fs::create_directory_symlink(built.parent_path(), folder / "share" / "halvane");
    const ProcessRun run =
        Start(folder / "bin" / "HV2", {"--exit-after-first-paint"}, folder.path());
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("first-paint"), std::string::npos);
    EXPECT_FALSE(MapsTheImageLibrary(run));
}
#endif

}  // namespace
}  // namespace hv

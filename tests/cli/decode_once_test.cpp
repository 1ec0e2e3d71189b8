// A batch run decodes its image once: into the radiance alone when no step or output works on
// the wrapper image, else into the wrapper image whose load reads the radiance with it. Both
// ways must give the same files, the same report and the same failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "cli/batch_options.h"
#include "cli/batch_run.h"
#include "files/lighting_file.h"
#include "temp_folder.h"

namespace hv::cli {
namespace {
namespace fs = std::filesystem;

/// A run in `folder`: its report, the lines it said, and the outputs it wrote.
struct Ran {
    BatchReport report;
    std::vector<std::string> lines;
};

Ran RunIn(const fs::path& folder, const fs::path& image, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {image.string(), "--seed", "7"});
    // Output names are relative to the folder.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& option = arguments[i - 1];
        if (option == "--rig" || option == "--preview" || option == "--export-image" ||
            option == "-o") {
            arguments[i] = (folder / arguments[i]).string();
        }
    }
    const CommandLine line = ParseCommandLine(arguments);
    EXPECT_EQ(line.action, CommandLine::Action::Run) << line.error;
    Ran ran;
    BatchEnvironment environment;
    environment.clock = [] { return FileTimestamp{"12/14/26", "10:00:00"}; };
    // Lines name the outputs without the folder, so two runs' lines compare.
    environment.say = [&ran, prefix = folder.string() + "/"](std::string_view said) {
        std::string line(said);
        for (std::size_t at = line.find(prefix); at != std::string::npos; at = line.find(prefix)) {
            line.erase(at, prefix.size());
        }
        ran.lines.push_back(std::move(line));
    };
    ran.report = RunBatch(line.options, environment);
    return ran;
}

/// A portable float map, 64 x 32, whose first three pixels hold values that are no radiance.
fs::path WriteMapWithInvalidValues(const fs::path& folder) {
    std::string pfm = "PF\n64 32\n-1.0\n";
    for (int i = 0; i < 64 * 32; ++i) {
        const float invalid[] = {std::numeric_limits<float>::quiet_NaN(), -2.0f,
                                 std::numeric_limits<float>::infinity()};
        for (int channel = 0; channel < 3; ++channel) {
            const float value =
                i < 3 ? invalid[i] : 0.2f + 0.05f * static_cast<float>((i * 7 + channel) % 13);
            pfm.append(reinterpret_cast<const char*>(&value), sizeof value);
        }
    }
    const fs::path file = folder / "odd.pfm";
    hv::testing::WriteWholeFile(file, pfm);
    return file;
}

// The same command once as it stands (nothing needs the wrapper image) and once with
// --export-image added (the wrapper image is made, and the radiance comes with its load): every
// radiance output, the report's lines and the step notices are the same.
TEST(DecodeOnce, RadianceOutputsAreTheSameWithAndWithoutTheWrapperImage) {
    const hv::testing::TempFolder data;
    const fs::path envs = hv::testing::TestDataDir() / "envs";
    struct Case {
        fs::path image;
        std::vector<std::string> arguments;
        std::vector<std::string> outputs;  ///< files the run writes, compared byte by byte
    };
    const Case cases[] = {
        {envs / "studio.exr",
         {"median-cut:64", "--rig", "r.json", "--rig", "r.csv", "--rig", "r.usda", "--meter"},
         {"r.json", "r.csv", "r.usda"}},
        {envs / "sunset.exr",
         {"--half", "varmin:32", "fit-energies", "--rig", "r.json", "--meter"},
         {"r.json"}},
        {envs / "studio.jpg",
         {"median-cut:16", "--rig", "r.usda", "--rig-up", "y", "--rig-rotation", "30"},
         {"r.usda"}},
        {envs / "courtyard.jpg", {"varmin", "--energy", "voronoi", "--json"}, {}},
        {envs / "sunset.exr",
         {"varmin:32", "relax:10", "fit-energies", "--rig", "r.json", "--meter"},
         {"r.json"}},
        // Energy colours take nothing from the image.
        {envs / "studio.exr",
         {"median-cut:32", "-o", "o.5am", "--5am-colours", "energy", "--rig", "r.json"},
         {"o.5am", "r.json"}},
        // The load's count of invalid values goes with the sampler that uses the radiance.
        {WriteMapWithInvalidValues(data.path()), {"varmin:4", "--rig", "r.json"}, {"r.json"}},
    };
    for (const Case& c : cases) {
        const std::string name = c.image.filename().string() + " " + c.arguments.front();
        const hv::testing::TempFolder alone, withImage;
        const Ran radianceOnly = RunIn(alone.path(), c.image, c.arguments);
        std::vector<std::string> exporting = c.arguments;
        exporting.insert(exporting.end(), {"--export-image", "e.png"});
        const Ran wrapper = RunIn(withImage.path(), c.image, exporting);
        ASSERT_EQ(radianceOnly.report.exitCode, kExitSuccess)
            << name << ": " << radianceOnly.report.error;
        ASSERT_EQ(wrapper.report.exitCode, kExitSuccess) << name << ": " << wrapper.report.error;
        ASSERT_TRUE(wrapper.report.exportedImage.has_value()) << name;

        std::vector<std::string> wrapperLines = wrapper.lines;
        std::erase_if(wrapperLines,
                      [](const std::string& line) { return line.starts_with("Image exported: "); });
        EXPECT_EQ(radianceOnly.lines, wrapperLines) << name;
        EXPECT_EQ(radianceOnly.report.width, wrapper.report.width) << name;
        EXPECT_EQ(radianceOnly.report.height, wrapper.report.height) << name;
        EXPECT_EQ(radianceOnly.report.notes, wrapper.report.notes) << name;
        ASSERT_EQ(radianceOnly.report.steps.size(), wrapper.report.steps.size()) << name;
        for (std::size_t i = 0; i < wrapper.report.steps.size(); ++i) {
            EXPECT_EQ(radianceOnly.report.steps[i].outcome.notice,
                      wrapper.report.steps[i].outcome.notice)
                << name << ", step " << i + 1;
        }
        ASSERT_EQ(radianceOnly.report.meter.has_value(), wrapper.report.meter.has_value()) << name;
        if (wrapper.report.meter) {
            EXPECT_EQ(radianceOnly.report.meter->figures.diffuseError,
                      wrapper.report.meter->figures.diffuseError)
                << name;
            EXPECT_EQ(radianceOnly.report.meter->figures.glossyError,
                      wrapper.report.meter->figures.glossyError)
                << name;
        }
        for (const std::string& output : c.outputs) {
            const std::string bytes = hv::testing::ReadWholeFile(alone / output);
            EXPECT_FALSE(bytes.empty()) << name << ": " << output;
            EXPECT_EQ(bytes, hv::testing::ReadWholeFile(withImage / output))
                << name << ": " << output;
        }
    }
    // The invalid values are said once, by the step that first uses the radiance.
    const Ran odd = RunIn(data.path(), data / "odd.pfm", {"varmin:4", "median-cut:4"});
    ASSERT_EQ(odd.report.steps.size(), 2u) << odd.report.error;
    // NaN and -2 count as 0; +infinity as the float maximum.
    EXPECT_NE(odd.report.steps[0].outcome.notice.find("2 pixels of the image held invalid"),
              std::string::npos)
        << odd.report.steps[0].outcome.notice;
    EXPECT_NE(odd.report.steps[0].outcome.notice.find("1 pixel of the image held infinite"),
              std::string::npos)
        << odd.report.steps[0].outcome.notice;
    EXPECT_EQ(odd.report.steps[1].outcome.notice, "");
}

// A file that cannot be loaded fails its run with the same words whether the run would have
// needed the wrapper image or only the radiance, and nothing is written.
TEST(DecodeOnce, FilesThatCannotBeLoadedFailAlikeEitherWay) {
    const hv::testing::TempFolder data;
    hv::testing::WriteWholeFile(data / "empty.exr", "");
    hv::testing::WriteWholeFile(data / "text.exr", "not an image\n");
    const std::string studio =
        hv::testing::ReadWholeFile(hv::testing::TestDataDir() / "envs" / "studio.exr");
    hv::testing::WriteWholeFile(data / "cut.exr", studio.substr(0, studio.size() / 3));
    fs::create_directory(data / "folder.exr");
    struct Case {
        const char* file;
        const char* words;  ///< a part of the message
    };
    const Case cases[] = {
        {"missing.exr", "the file does not exist"},
        {"empty.exr", "the file is empty"},
        {"text.exr", "unknown format"},
        {"cut.exr", "the file is damaged"},
        {"folder.exr", "it is a folder"},
    };
    for (const Case& c : cases) {
        const hv::testing::TempFolder out;
        const Ran radianceOnly =
            RunIn(out.path(), data / c.file, {"median-cut", "--rig", "r.json"});
        const Ran wrapper = RunIn(out.path(), data / c.file, {"median-cut", "-o", "o.5am"});
        EXPECT_EQ(radianceOnly.report.exitCode, kExitUsage) << c.file;
        EXPECT_EQ(wrapper.report.exitCode, kExitUsage) << c.file;
        EXPECT_EQ(radianceOnly.report.error, wrapper.report.error) << c.file;
        EXPECT_TRUE(radianceOnly.report.error.starts_with("cannot load the image: Cannot load \""))
            << radianceOnly.report.error;
        EXPECT_NE(radianceOnly.report.error.find(c.words), std::string::npos)
            << radianceOnly.report.error;
        EXPECT_TRUE(radianceOnly.report.steps.empty()) << c.file;
        EXPECT_TRUE(fs::is_empty(out.path())) << c.file;
    }
}

}  // namespace
}  // namespace hv::cli

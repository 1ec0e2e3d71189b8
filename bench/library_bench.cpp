// A library of maps through hv2-batch, in-process: 200 EXR maps of 1024 x 512 turned into
// 64-light median-cut rigs (.json), with --jobs 1 and --jobs 2, against what one map costs at
// least: decoding its radiance and running the sampler, measured in the same process.
//
// The benchmark writes the maps itself, once, into a folder of its own under the system's
// temporary folder (removed at the end): the shipped studio map turned about the vertical axis
// and scaled in brightness by each map's number, so no two maps are alike. It reports
//   maps_per_s      maps finished per second of wall time
//   cpu_s_per_map   processor time of the whole process (all threads) per map: on a shared,
//                   loaded machine the wall time of two jobs depends on the other users
//   speedup         (in Library/speedup) maps_per_s of jobs 2 over jobs 1; goal: at least 1.6
//   cost_ratio      (in Library/speedup) the wall time of one map with jobs 1 over decode +
//                   sampler; goal: at most 1.2 (cpu_cost_ratio: the same in processor time)
// A rig run decodes each map once, into its radiance only: it makes no wrapper image.
// Library/wrapper_image_load shows what loading the wrapper image the way the window's import
// does costs a map; runs whose steps or outputs need the wrapper image pay most of it.
// As hv2-batch's start does, the benchmark first has the allocator keep freed memory for reuse
// (KeepFreedMemoryForReuse), for every figure including the floor; without it, each map's large
// buffers come back from the system as fresh pages, and the figures depend on what the process
// allocated before. HV_BENCH_LIBRARY_SYSTEM_ALLOCATOR=1 leaves the allocator as it is.
// HV_BENCH_LIBRARY_MAPS sets another number of maps for a quick run.

#include <OpenImageIO/imageio.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/batch_command.h"
#include "cli/memory_reuse.h"
#include "files/image_files.h"
#include "files/program_folder.h"
#include "imaging/image_buffer.h"
#include "radiance/energy_samplers.h"
#include "radiance/radiance_loader.h"
#include "settings/app_settings.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Before any benchmark runs, as hv2-batch's main() does.
const bool gAllocatorSet = [] {
    const char* keep = std::getenv("HV_BENCH_LIBRARY_SYSTEM_ALLOCATOR");
    if (keep == nullptr || std::string(keep) != "1") {
        hv::cli::KeepFreedMemoryForReuse();
        return true;
    }
    return false;
}();

int MapCount() {
    const char* count = std::getenv("HV_BENCH_LIBRARY_MAPS");
    return count != nullptr && std::atoi(count) >= 2 ? std::atoi(count) : 200;
}

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The generated library: maps/map000.exr ... and maps/list.txt; rigs are written into rigs/.
class Library {
  public:
    Library() {
        std::string pattern = (fs::temp_directory_path() / "hv-library-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary folder");
        }
        root_ = pattern;
        fs::create_directory(root_ / "maps");
        fs::create_directory(root_ / "rigs");
        Write(fs::path(HV_TEST_DATA_DIR) / "envs" / "studio.exr");
    }
    ~Library() {
        std::error_code error;
        fs::remove_all(root_, error);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    fs::path List() const { return root_ / "maps" / "list.txt"; }
    fs::path Rigs() const { return root_ / "rigs"; }
    const std::vector<fs::path>& Maps() const { return maps_; }

  private:
    void Write(const fs::path& source) {
        auto in = OIIO::ImageInput::open(source.string());
        if (!in) {
            throw std::runtime_error("cannot read " + source.string());
        }
        const OIIO::ImageSpec& sourceSpec = in->spec();
        const int width = sourceSpec.width, height = sourceSpec.height;
        std::vector<float> pixels(static_cast<std::size_t>(width) * height * 3);
        if (!in->read_image(0, 0, 0, 3, OIIO::TypeDesc::FLOAT, pixels.data())) {
            throw std::runtime_error("cannot decode " + source.string());
        }
        std::vector<float> turned(pixels.size());
        std::ofstream list(List());
        for (int i = 0; i < MapCount(); ++i) {
            const int shift = (i * 37) % width;
            const float scale = 0.5f + 0.25f * static_cast<float>(i % 7);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const std::size_t from = (static_cast<std::size_t>(y) * width + x) * 3;
                    const std::size_t to =
                        (static_cast<std::size_t>(y) * width + (x + shift) % width) * 3;
                    for (int c = 0; c < 3; ++c) {
                        turned[to + c] = pixels[from + c] * scale;
                    }
                }
            }
            char name[32];
            std::snprintf(name, sizeof name, "map%03d.exr", i);
            const fs::path file = root_ / "maps" / name;
            OIIO::ImageSpec spec(width, height, 3, OIIO::TypeDesc::HALF);
            spec.attribute("compression", sourceSpec.get_string_attribute("compression", "zip"));
            auto out = OIIO::ImageOutput::create(file.string());
            if (!out || !out->open(file.string(), spec) ||
                !out->write_image(OIIO::TypeDesc::FLOAT, turned.data()) || !out->close()) {
                throw std::runtime_error("cannot write " + file.string());
            }
            maps_.push_back(file);
            list << name << "\n";
        }
    }

    fs::path root_;
    std::vector<fs::path> maps_;
};

Library& TheLibrary() {
    static Library library;
    return library;
}

// Filled by the runs, read by Library/speedup, which runs last.
double gMapsPerSecond[3] = {0.0, 0.0, 0.0};
double gFloorSecondsPerMap = 0.0;
double gFloorCpuPerMap = 0.0;
double gCpuPerMap[3] = {0.0, 0.0, 0.0};

void BM_LibraryRun(benchmark::State& state) {
    const Library& library = TheLibrary();
    const int jobs = static_cast<int>(state.range(0));
    const std::vector<std::string> arguments = {"--list",
                                                library.List().string(),
                                                "median-cut:64",
                                                "--rig",
                                                (library.Rigs() / "{name}.json").string(),
                                                "--jobs",
                                                std::to_string(jobs),
                                                "--seed",
                                                "1",
                                                "--quiet"};
    double wall = 0.0, cpu = 0.0;
    std::size_t maps = 0;
    for (auto _ : state) {
        std::ostringstream out, err;
        const double cpuStart = ProcessCpuSeconds();
        const auto start = Clock::now();
        const int exitCode =
            hv::cli::RunBatchCommand(arguments, hv::cli::BatchEnvironment{}, out, err);
        wall += std::chrono::duration<double>(Clock::now() - start).count();
        cpu += ProcessCpuSeconds() - cpuStart;
        if (exitCode != 0) {
            state.SkipWithError(("hv2-batch failed: " + err.str()).c_str());
            return;
        }
        maps += library.Maps().size();
    }
    gMapsPerSecond[jobs] = static_cast<double>(maps) / wall;
    state.counters["maps_per_s"] = gMapsPerSecond[jobs];
    gCpuPerMap[jobs] = cpu / static_cast<double>(maps);
    state.counters["cpu_s_per_map"] = gCpuPerMap[jobs];
    state.counters["wall_s_per_map"] = wall / static_cast<double>(maps);
}

// The least a map costs: its radiance decoded at the dome's size and the sampler run.
void BM_DecodeAndSampler(benchmark::State& state) {
    const Library& library = TheLibrary();
    double wall = 0.0, cpu = 0.0;
    std::size_t maps = 0;
    for (auto _ : state) {
        const double cpuStart = ProcessCpuSeconds();
        const auto start = Clock::now();
        for (const fs::path& map : library.Maps()) {
            const hv::RadianceLoadResult loaded = hv::LoadRadianceMap(map, 600, 300);
            if (!loaded.status) {
                state.SkipWithError(("cannot load " + map.string()).c_str());
                return;
            }
            benchmark::DoNotOptimize(
                hv::SampleByEnergy(loaded.map, hv::EnergySampler::MedianCut, 64));
        }
        wall += std::chrono::duration<double>(Clock::now() - start).count();
        cpu += ProcessCpuSeconds() - cpuStart;
        maps += library.Maps().size();
    }
    gFloorSecondsPerMap = wall / static_cast<double>(maps);
    gFloorCpuPerMap = cpu / static_cast<double>(maps);
    state.counters["wall_s_per_map"] = gFloorSecondsPerMap;
    state.counters["cpu_s_per_map"] = gFloorCpuPerMap;
}

// Where a batch map's time goes beyond the floor: the wrapper image's load as the window's
// import makes it (the 8-bit picture fitted to the dome, and the radiance read with it).
void BM_WrapperImageLoad(benchmark::State& state) {
    const Library& library = TheLibrary();
    double cpu = 0.0;
    std::size_t maps = 0;
    for (auto _ : state) {
        const double cpuStart = ProcessCpuSeconds();
        for (const fs::path& map : library.Maps()) {
            hv::ImageBuffer image;
            if (!hv::LoadImageFile(image, map, hv::AppSettings{}, hv::ProgramFolder({}, {}))) {
                state.SkipWithError(("cannot load " + map.string()).c_str());
                return;
            }
        }
        cpu += ProcessCpuSeconds() - cpuStart;
        maps += library.Maps().size();
    }
    state.counters["cpu_s_per_map"] = cpu / static_cast<double>(maps);
}

void BM_Speedup(benchmark::State& state) {
    for (auto _ : state) {
    }
    state.counters["speedup"] =
        gMapsPerSecond[1] > 0.0 ? gMapsPerSecond[2] / gMapsPerSecond[1] : 0.0;
    state.counters["cost_ratio"] = gMapsPerSecond[1] > 0.0 && gFloorSecondsPerMap > 0.0
                                       ? (1.0 / gMapsPerSecond[1]) / gFloorSecondsPerMap
                                       : 0.0;
    state.counters["cpu_cost_ratio"] =
        gFloorCpuPerMap > 0.0 ? gCpuPerMap[1] / gFloorCpuPerMap : 0.0;
    state.counters["keeps_freed_memory"] = gAllocatorSet ? 1.0 : 0.0;
}

}  // namespace

BENCHMARK(BM_DecodeAndSampler)
    ->Name("Library/decode_and_sampler")
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_LibraryRun)
    ->Name("Library/jobs")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_WrapperImageLoad)
    ->Name("Library/wrapper_image_load")
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_Speedup)->Name("Library/speedup")->Iterations(1);

// Loading a 16384 x 8192 EXR environment (134 megapixels, the size lighting artists start from):
// the whole hv2-batch process against the image library decoding the file into memory.
//
// The benchmark writes the EXR itself (half floats, ZIP, a sky with a sun; written in bands so
// the benchmark never holds it whole), then in one run measures
//   decode_s  OpenImageIO's read_image of the whole file into memory (native half floats),
//   batch_s   hv2-batch loading the file (banded reading and area reduction to 600 x 300,
//             the wrapper image, the backup image and its radiance, the lighting data file),
//   ratio     batch_s / decode_s (goal: at most 1.5),
//   peak_MB   hv2-batch's peak resident memory, from the child's rusage (goal: at most 400),
//   parent_MB the benchmark's own peak when it starts hv2-batch (peak_MB cannot be below it).
// HV_BENCH_MAP_WIDTH sets another width (height = width / 2) for a quick run.

#include <OpenImageIO/imageio.h>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int MapWidth() {
    const char* width = std::getenv("HV_BENCH_MAP_WIDTH");
    return width != nullptr && std::atoi(width) >= 64 ? std::atoi(width) : 16384;
}

// A folder of its own with the generated EXR; removed at the end.
class LargeMap {
  public:
    LargeMap() {
        std::string pattern = (fs::temp_directory_path() / "hv-large-map-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary folder");
        }
        root_ = pattern;
        Write(MapWidth());
    }
    ~LargeMap() {
        std::error_code error;
        fs::remove_all(root_, error);
    }
    LargeMap(const LargeMap&) = delete;
    LargeMap& operator=(const LargeMap&) = delete;

    fs::path File() const { return root_ / "large.exr"; }
    fs::path Output() const { return root_ / "large.5am"; }

  private:
    void Write(int width) const {
        const int height = width / 2;
        auto out = OIIO::ImageOutput::create(File().string());
        OIIO::ImageSpec spec(width, height, 3, OIIO::TypeDesc::HALF);
        spec.attribute("compression", "zip");
        if (!out || !out->open(File().string(), spec)) {
            throw std::runtime_error("cannot write " + File().string());
        }
        const int band = 64;
        std::vector<float> rows(static_cast<std::size_t>(width) * band * 3);
        const double sunX = width * 0.3, sunY = height * 0.25, sunRadius = width / 800.0;
        for (int y0 = 0; y0 < height; y0 += band) {
            const int count = std::min(band, height - y0);
            for (int r = 0; r < count; ++r) {
                const int y = y0 + r;
                const double elevation = 1.0 - static_cast<double>(y) / height;
                for (int x = 0; x < width; ++x) {
                    float* p = &rows[(static_cast<std::size_t>(r) * width + x) * 3];
                    // A sky with some texture, so the file compresses like a photograph does.
                    const double grain = 0.02 * std::sin(x * 0.71 + y * 1.37) * std::cos(x * 0.13);
                    p[0] = static_cast<float>(0.3 + 0.6 * elevation + grain);
                    p[1] = static_cast<float>(0.4 + 0.7 * elevation + grain);
                    p[2] = static_cast<float>(0.6 + 0.9 * elevation - grain);
                    if (std::hypot(x - sunX, y - sunY) < sunRadius) {
                        p[0] = 40000.0f;
                        p[1] = 38000.0f;
                        p[2] = 33000.0f;
                    }
                }
            }
            if (!out->write_scanlines(y0, y0 + count, 0, OIIO::TypeDesc::FLOAT, rows.data())) {
                throw std::runtime_error("cannot write " + File().string());
            }
        }
        out->close();
    }

    fs::path root_;
};

const LargeMap& Map() {
    static const LargeMap map;
    return map;
}

double DecodeWholeFile(const fs::path& file) {
    const auto start = Clock::now();
    auto in = OIIO::ImageInput::open(file.string());
    if (!in)
        throw std::runtime_error("cannot open " + file.string());
    const OIIO::ImageSpec spec = in->spec();
    std::vector<std::uint16_t> halves(static_cast<std::size_t>(spec.width) * spec.height * 3);
    if (!in->read_image(0, 0, 0, 3, OIIO::TypeDesc::HALF, halves.data())) {
        throw std::runtime_error("cannot decode " + file.string());
    }
    benchmark::DoNotOptimize(halves.data());
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct ChildRun {
    double seconds = 0.0;
    double peakMegabytes = 0.0;
    int status = -1;
};

ChildRun RunBatch(const fs::path& image, const fs::path& output) {
    const std::string program = HV_BATCH;
    std::vector<std::string> arguments = {program, image.string(), "grid", "-o", output.string()};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    ChildRun run;
    const auto start = Clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        throw std::runtime_error("cannot start " + program);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) {
        throw std::runtime_error("lost " + program);
    }
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.peakMegabytes = usage.ru_maxrss / 1024.0;  // kilobytes on Linux
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

void BM_LargeExrBatchAgainstDecode(benchmark::State& state) {
    const LargeMap& map = Map();
    for (auto _ : state) {
        // hv2-batch first: on Linux a child's peak memory starts from its parent's (exec keeps
        // the high-water mark of the memory it replaces), and the decode below holds the
        // whole image. The parent's own peak so far is reported beside it: a floor.
        rusage self{};
        getrusage(RUSAGE_SELF, &self);
        const ChildRun batch = RunBatch(map.File(), map.Output());
        const double decode = DecodeWholeFile(map.File());
        if (batch.status != 0) {
            state.SkipWithError("hv2-batch failed on the large map");
            return;
        }
        state.SetIterationTime(batch.seconds);
        state.counters["decode_s"] = decode;
        state.counters["batch_s"] = batch.seconds;
        state.counters["ratio"] = batch.seconds / decode;
        state.counters["peak_MB"] = batch.peakMegabytes;
        state.counters["parent_MB"] = self.ru_maxrss / 1024.0;
    }
}
BENCHMARK(BM_LargeExrBatchAgainstDecode)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

/*
 * Times writing, reading and parsing lighting files of random samples over a 600 x 300 gradient
 * image. Each benchmark writes its file with WriteLightingFile into a folder named after the
 * process, using a prompter that answers Yes and a clock that always gives the same timestamp, so
 * the content repeats from run to run. The read benchmark then reads with a second prompter whose
 * fixed answer decides whether colours are painted. At the end each benchmark removes the folder.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include <unistd.h>

#include "base/prompter.h"
#include "base/random.h"
#include "files/lighting_file.h"
#include "files/lighting_file_reader.h"
#include "imaging/image_buffer.h"

namespace hv {
namespace {
namespace fs = std::filesystem;

// Answers every question with one fixed answer.
class FixedAnswerPrompter : public Prompter {
  public:
    explicit FixedAnswerPrompter(PromptAnswer answer) : answer_(answer) {}
    // Ignores the title, text, buttons and icon, so every question gets the same answer.
    PromptAnswer Ask(const std::string&, const std::string&, PromptButtons, PromptIcon) override {
        return answer_;
    }
    // The file dialogs always return no file.
    std::optional<fs::path> ChooseFileToOpen(const FileDialogRequest&) override {
        return std::nullopt;
    }
    std::optional<fs::path> ChooseFileToSave(const FileDialogRequest&) override {
        return std::nullopt;
    }

  private:
    PromptAnswer answer_;
};

fs::path BenchFolder() {
    // The process id in the name keeps benchmark processes running at the same time apart;
    // create_directories does not fail when the folder already exists.
    const fs::path folder =
        fs::temp_directory_path() / ("halvane-lighting-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    return folder;
}

Solution RandomSolution(std::size_t count = kMaxLightingFileSamples) {
    // The fixed seed makes every call with the same count give the same samples.
    RandomGenerator random(7);
    Solution solution(count);
    for (Sample& sample : solution) {
        sample.x = random.Next() * 600;
        sample.y = random.Next() * 300;
    }
    return solution;
}

ImageBuffer GradientImage() {
    ImageBuffer image = ImageBuffer::Filled(600, 300, 0, 0, 0);
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 600; ++x) {
            // Red rises with x and green with y by integer division: x = 0 gives 0, x = 300 gives
            // 127, x = 599 gives 255; blue stays 128.
            image.SetPixel(x, y, static_cast<std::uint8_t>(x * 255 / 599),
                           static_cast<std::uint8_t>(y * 255 / 299), 128);
        }
    }
    return image;
}

TimestampSource FixedClock() {
    // The same timestamp on every write keeps the written files identical.
    return [] { return FileTimestamp{"03/14/2024", "13:45:07"}; };
}

void BM_WriteLightingFile9999(benchmark::State& state) {
    const fs::path folder = BenchFolder();
    const Solution solution = RandomSolution();
    const ImageBuffer image = GradientImage();
    FixedAnswerPrompter yes(PromptAnswer::Yes);
    for (auto _ : state) {
        const LightingResult result =
            WriteLightingFile(folder, "bench.5am", solution, image, "2.1", yes, FixedClock());
        if (!result.ok()) {
            state.SkipWithError(result.message.c_str());
            // Stops iterating on the first failure but still removes the folder.
            break;
        }
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_WriteLightingFile9999)->Unit(benchmark::kMillisecond);

// Reading with the answer "paint": 0 = No (positions only), 1 = Yes (painting the colours), of
// a file of "samples" samples (300 is the largest goal count of the samplers).
void BM_ReadLightingFile(benchmark::State& state) {
    const fs::path folder = BenchFolder();
    ImageBuffer image = GradientImage();
    FixedAnswerPrompter yes(PromptAnswer::Yes);
    // The second argument sets the number of samples written; the file is written once, outside
    // the timing.
    const Solution solution = RandomSolution(static_cast<std::size_t>(state.range(1)));
    if (!WriteLightingFile(folder, "bench.5am", solution, image, "2.1", yes, FixedClock()).ok()) {
        state.SkipWithError("cannot write the file to read");
        return;
    }
    // The first argument picks the answer the reader gets: 1 gives Yes, anything else No.
    FixedAnswerPrompter answer(state.range(0) == 1 ? PromptAnswer::Yes : PromptAnswer::No);
    // One holder is reused by every read.
    SolutionHolder holder;
    for (auto _ : state) {
        const LightingResult result =
            ReadLightingFile(folder / "bench.5am", image, holder, answer, nullptr);
        if (!result.ok()) {
            state.SkipWithError(result.message.c_str());
            break;
        }
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_ReadLightingFile)
    ->ArgNames({"paint", "samples"})
    ->Args({0, 9999})
    ->Args({1, 9999})
    ->Args({0, 300})
    ->Args({1, 300})
    ->Unit(benchmark::kMillisecond);

void BM_ParseLightingFile9999(benchmark::State& state) {
    const fs::path folder = BenchFolder();
    FixedAnswerPrompter yes(PromptAnswer::Yes);
    if (!WriteLightingFile(folder, "bench.5am", RandomSolution(), GradientImage(), "2.1", yes,
                           FixedClock())
             .ok()) {
        state.SkipWithError("cannot write the file to parse");
        return;
    }
    for (auto _ : state) {
        // DoNotOptimize keeps the parsed result, so the parse is not optimised away.
        benchmark::DoNotOptimize(ParseLightingFile(folder / "bench.5am"));
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_ParseLightingFile9999)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hv

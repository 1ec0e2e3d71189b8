#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "base/prompter.h"
#include "base/random.h"
#include "core/undo/undo_store.h"

namespace hv {
namespace {
namespace fs = std::filesystem;

/// Answers every box with its first button; the benchmark expects none.
class SilentPrompter : public Prompter {
  public:
    PromptAnswer Ask(const std::string&, const std::string&, PromptButtons, PromptIcon) override {
        return PromptAnswer::Ok;
    }
    std::optional<fs::path> ChooseFileToOpen(const FileDialogRequest&) override { return {}; }
    std::optional<fs::path> ChooseFileToSave(const FileDialogRequest&) override { return {}; }
};

/// A store in a folder of its own under the system's temporary folder, removed afterwards.
class BenchStore {
  public:
    BenchStore()
        : folder_(fs::temp_directory_path() /
                  ("halvane-undo-bench-" + std::to_string(std::random_device()()))),
          store_(folder_, "2.1", prompter_, CurrentLocalTime, std::locale::classic()) {}
    ~BenchStore() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    UndoStore& store() { return store_; }

  private:
    fs::path folder_;
    SilentPrompter prompter_;
    UndoStore store_;
};

/// Samples at fractional positions all over the image, as a simulation leaves them.
Solution RandomSolution(std::size_t count) {
    RandomGenerator random(3);
    Solution solution(count);
    for (Sample& sample : solution) {
        sample.x = random.Next() * 600.0;
        sample.y = random.Next() * 300.0;
        sample.unlocked = random.Next() < 0.8f;
    }
    return solution;
}

void BM_SaveUndoLevel(benchmark::State& state) {
    BenchStore bench;
    const Solution solution = RandomSolution(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // Level 1 each time: the previous file is found, removed and written anew.
        benchmark::DoNotOptimize(bench.store().SaveUndoLevel(solution, 1));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveUndoLevel)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_LoadUndoLevel(benchmark::State& state) {
    BenchStore bench;
    const Solution solution = RandomSolution(static_cast<std::size_t>(state.range(0)));
    bench.store().SaveUndoLevel(solution, 1);
    for (auto _ : state) {
        const Solution loaded = bench.store().LoadUndoLevel(1);
        if (loaded.size() != solution.size()) {
            state.SkipWithError("the level did not read back whole");
            break;
        }
        benchmark::DoNotOptimize(loaded.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadUndoLevel)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hv

/*
 * Times saving and loading the settings file. A typical settings object, with program info and
 * three folder paths, is written into a fresh temporary folder. The load benchmark writes the file
 * once before its loop and then reads it back each iteration. It uses a prompter that answers
 * every question Yes and cancels every file dialog, so no run waits for a user.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "base/prompter.h"
#include "settings/settings_file.h"

namespace hv {
namespace {
namespace fs = std::filesystem;

// A prompter for runs without a user: no question is expected when the file is in order.
class SilentPrompter : public Prompter {
  public:
    // Any question is answered Yes, so a load that does ask still goes on without stopping.
    PromptAnswer Ask(const std::string&, const std::string&, PromptButtons, PromptIcon) override {
        return PromptAnswer::Yes;
    }
    // Returning no path acts as a cancelled dialog.
    std::optional<fs::path> ChooseFileToOpen(const FileDialogRequest&) override {
        return std::nullopt;
    }
    std::optional<fs::path> ChooseFileToSave(const FileDialogRequest&) override {
        return std::nullopt;
    }
};

// One folder per benchmark run, removed afterwards.
class BenchFolder {
  public:
    BenchFolder() {
        std::random_device device;
        // The folder name carries a number from random_device, so concurrent runs get distinct
        // folders. create_directories does not fail if the folder already exists.
        path_ = fs::temp_directory_path() / ("halvane-bench-" + std::to_string(device()));
        fs::create_directories(path_);
    }
    ~BenchFolder() {
        // Errors are ignored so the destructor never throws.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    fs::path File() const { return path_ / std::string(kSettingsFileName); }

  private:
    fs::path path_;
};

// Fills the folder fields with long, space-containing paths so the file is closer to a real one
// than the defaults.
AppSettings TypicalSettings() {
    AppSettings settings;
    SetProgramInfo(settings, "/opt/halvane");
    settings.importFolder = "/home/artist/projects/interior/environment maps";
    settings.exportFolder = "/home/artist/projects/interior/export";
    settings.saveFolder = "/home/artist/projects/interior/domes";
    return settings;
}

void BM_SaveSettings(benchmark::State& state) {
    const BenchFolder folder;
    const AppSettings settings = TypicalSettings();
    for (auto _ : state) {
        // Every iteration overwrites the same file. The first failure skips the benchmark with its
        // message and leaves the loop.
        const Status status = SaveSettings(settings, folder.File());
        if (!status) {
            state.SkipWithError(status.message().c_str());
            break;
        }
    }
}
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMicrosecond);

void BM_LoadSettings(benchmark::State& state) {
    const BenchFolder folder;
    // Without a file on disk, every load would measure only the missing-file path.
    if (!SaveSettings(TypicalSettings(), folder.File())) {
        state.SkipWithError("cannot write the settings file");
        return;
    }
    SilentPrompter prompter;
    for (auto _ : state) {
        // A fresh object each iteration means each load starts from defaults rather than from the
        // last loaded values.
        AppSettings settings;
        benchmark::DoNotOptimize(LoadSettings(settings, folder.File(), prompter));
        // Reading a loaded field keeps the load's effect on settings from being dropped.
        benchmark::DoNotOptimize(settings.gridSize);
    }
}
BENCHMARK(BM_LoadSettings)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hv

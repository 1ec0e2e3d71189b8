// hv_window_soak: drives HV2's main window with random commands and checks its invariants after
// each one (see soak_invariants.h). Seeded and reproducible: a failure prints the command line
// that replays it, and --minimize looks for a short list of steps that still fails.

#include <QApplication>
#include <cstdlib>
#include <iostream>
#include <string>

#include "soak_runner.h"
#include "temp_folder.h"

namespace {
namespace fs = std::filesystem;

/// A folder of the run's own under the system's temporary folder; the per-user and temporary
/// folders of the process point into it, so nothing the window might write elsewhere is lost
/// from sight.
fs::path PrepareProcessFolders() {
    std::string pattern = (fs::temp_directory_path() / "hv-soak-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::cerr << "hv_window_soak: cannot make a folder in " << fs::temp_directory_path()
                  << "\n";
        std::exit(2);
    }
    const fs::path root = pattern;
    for (const char* folder : {"home", "tmp", "cache", "runtime"}) {
        fs::create_directories(root / folder);
    }
    fs::permissions(root / "runtime", fs::perms::owner_all);
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "home" / ".config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "home" / ".local" / "share").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
    setenv("TMPDIR", (root / "tmp").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return root;
}

/// Qt's messages, without the offscreen platform's notes on what it cannot do (raise, size
/// hints), which say nothing about the program.
void FilterQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    (void)type;
    (void)context;
    if (!text.startsWith(QStringLiteral("This plugin does not support"))) {
        std::cerr << text.toStdString() << std::endl;
    }
}

}  // namespace

int main(int argc, char** argv) {
    using namespace hv::soak;
    std::string error;
    bool helpAsked = false;
    const std::optional<SoakOptions> parsed = ParseOptions(argc, argv, error, helpAsked);
    if (!parsed) {
        (helpAsked ? std::cout : std::cerr) << error;
        return helpAsked ? 0 : 2;
    }
    const SoakOptions& options = *parsed;
    const fs::path root = PrepareProcessFolders();
    qInstallMessageHandler(FilterQtMessages);
    QApplication application(argc, argv);

    const std::vector<long> steps = options.Steps();
    std::cout << "hv_window_soak: seed " << options.seed << ", "
              << (options.only.empty() ? "steps " + std::to_string(options.first) + " to " +
                                             std::to_string(options.last)
                                       : std::to_string(steps.size()) + " chosen steps")
              << (options.keepGoing ? ", going on after failures" : "") << "\n";
    for (const AvoidableFamily& family : AvoidableFamilies()) {
        if (options.avoid.contains(family.name)) {
            std::cout << "  leaving out " << family.name << ": " << family.reason << "\n";
        }
    }
    if (options.keepFolder) {
        std::cout << "  folder: " << root << "\n";
    }
    std::cout << std::flush;

    Watchdog watchdog(options.stepTimeoutSeconds);
    RunEnvironment environment{
        root,
        TakeFileBaseline(hv::testing::TestDataDir(), HV_PROGRAM_DIR, root / "home", root / "tmp"),
        &watchdog};
    const RunSummary summary = RunSteps(options, steps, environment, options.keepGoing, false);

    std::cout << "hv_window_soak: seed " << options.seed << ", " << summary.stepsRun
              << " commands, " << summary.restarts << " restarts, " << summary.failures.size()
              << (summary.failures.size() == 1 ? " failure" : " failures") << "\n";
    for (const Failure& failure : summary.failures) {
        std::cout << "  step " << failure.step << ": " << failure.violations.front().invariant
                  << ": " << failure.violations.front().detail << "\n";
    }
    if (options.minimize) {
        for (const Failure& failure : summary.failures) {
            std::cout << "minimising the failure at step " << failure.step << " ("
                      << failure.violations.front().invariant << ")\n";
            const std::vector<long> minimal = MinimizeFailure(options, steps, failure, environment);
            std::cout << "  minimal: " << ReplayLine(options, minimal) << "\n";
        }
    }
    if (!options.keepFolder) {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    return summary.failures.empty() ? 0 : 1;
}

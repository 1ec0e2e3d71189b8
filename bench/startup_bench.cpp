// The time from starting HV2 to its first painted window.
//
// Each run starts the real program as a new process in an installed layout (bin/HV2 beside
// share/halvane) with a fresh data folder, so it starts as on a new machine, and stops the clock
// when the program reports the first paint of its viewport (its --exit-after-first-paint probe).
// The window is drawn by Qt's offscreen platform unless HV_BENCH_PLATFORM names another (xcb
// under Xvfb, say).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A copy of the program in a temporary installed layout; removed at the end.
class InstalledCopy {
  public:
    InstalledCopy() {
        std::string pattern = (fs::temp_directory_path() / "hv-startup-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary folder");
        }
        root_ = pattern;
        fs::create_directories(root_ / "bin");
        fs::create_directories(root_ / "share");
        const fs::path built = HV_PROGRAM;
        fs::copy_file(built, Program());
        fs::create_directory_symlink(built.parent_path(), root_ / "share" / "halvane");
    }
    ~InstalledCopy() {
        std::error_code error;
        fs::remove_all(root_, error);
    }
    InstalledCopy(const InstalledCopy&) = delete;
    InstalledCopy& operator=(const InstalledCopy&) = delete;

    fs::path Program() const { return root_ / "bin" / "HV2"; }

    // Removes everything the previous run wrote beside the program.
    void ForgetPreviousRun() const {
        for (const auto& entry : fs::directory_iterator(root_ / "bin")) {
            if (entry.path().filename() != "HV2") {
                fs::remove_all(entry.path());
            }
        }
    }

  private:
    fs::path root_;
};

// Starts the program and returns the time until it reports its first paint.
double SecondsToFirstPaint(const fs::path& program) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);

    const std::string programText = program.string();
    std::vector<char*> arguments{const_cast<char*>(programText.c_str()),
                                 const_cast<char*>("--exit-after-first-paint"), nullptr};
    const auto start = Clock::now();
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, programText.c_str(), &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        throw std::runtime_error("cannot start " + programText);
    }

    std::string output;
    bool painted = false;
    while (!painted) {
        pollfd wait{pipeEnds[0], POLLIN, 0};
        // A program stuck in a dialog would never report: give up after half a minute.
        if (poll(&wait, 1, 30000) <= 0) {
            break;
        }
        char chunk[256];
        const ssize_t count = read(pipeEnds[0], chunk, sizeof chunk);
        if (count <= 0) {
            break;
        }
        output.append(chunk, static_cast<std::size_t>(count));
        painted = output.find("first-paint") != std::string::npos;
    }
    const auto stop = Clock::now();
    close(pipeEnds[0]);
    if (!painted) {
        kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!painted) {
        throw std::runtime_error("the program never reported its first paint");
    }
    return std::chrono::duration<double>(stop - start).count();
}

void BM_StartToFirstPaint(benchmark::State& state) {
    const char* platform = std::getenv("HV_BENCH_PLATFORM");
    setenv("QT_QPA_PLATFORM", platform != nullptr ? platform : "offscreen", 1);
    try {
        InstalledCopy copy;
        for (auto _ : state) {
            copy.ForgetPreviousRun();
            state.SetIterationTime(SecondsToFirstPaint(copy.Program()));
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_StartToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

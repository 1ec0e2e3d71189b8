// Viewport redraw speed: a full redraw after a command, and the ultrafast redraw that runs on
// every mouse move while samples are dragged or brushed.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <memory>

#include "base/random.h"
#include "core/sample.h"
#include "display/base_pictures.h"
#include "display/viewport_renderer.h"
#include "imaging/image_buffer.h"
#include "settings/app_settings.h"

namespace {

// Text drawing needs a QGuiApplication; one for the whole program, headless.
void EnsureGuiApplication() {
    // argc and argv are static because QGuiApplication keeps references to them for its whole
    // life, and locals would dangle once this function returns.
    static int argc = 1;
    static char name[] = "display_bench";
    static char* argv[] = {name, nullptr};
    // The static pointer makes creation happen once: later calls find it set and do nothing.
    static std::unique_ptr<QGuiApplication> app;
    if (!app) {
        // Uses the offscreen platform so the benchmark runs without a display. A QT_QPA_PLATFORM
        // value already set in the environment is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
}

const hv::ImageBuffer& Environment() {
    // Loaded once on first use and shared by every benchmark. If the courtyard image cannot be
    // read, a flat 600 x 300 image of one colour (90, 120, 160) is used instead, so the timings
    // still run.
    static const hv::ImageBuffer image = [] {
        hv::ImageBuffer loaded;
        if (!loaded.LoadFromFile(std::string(HV_TEST_DATA_DIR) + "/envs/courtyard.jpg", "No Undo")
                 .ok()) {
            loaded = hv::ImageBuffer::Filled(600, 300, 90, 120, 160);
        }
        return loaded;
    }();
    return image;
}

hv::Solution RandomSolution(int count) {
    // The fixed seed gives the same positions on every run, so timings are comparable. Every
    // seventh sample (i = 0, 7, 14, ...) gets false as its third field, and the rest get true.
    hv::RandomGenerator random(12345);
    hv::Solution solution;
    for (int i = 0; i < count; ++i) {
        const double x = random.Next() * 600.0;
        const double y = random.Next() * 300.0;
        solution.push_back({x, y, i % 7 != 0});
    }
    return solution;
}

// Full redraws of 200 samples over the environment with the given views.
void TimeFullRedraws(benchmark::State& state, const hv::DisplayToggles& toggles,
                     const hv::AppSettings& settings = {}) {
    EnsureGuiApplication();
    const hv::Solution solution = RandomSolution(200);
    // The renderer is built once outside the loop, so any state it keeps between redraws carries
    // over from one iteration to the next.
    hv::ViewportRenderer renderer;
    for (auto _ : state) {
        benchmark::DoNotOptimize(renderer.RedrawViewport(
            {Environment(), solution, settings, toggles, true}, hv::RedrawMode::Full()));
    }
}

void BM_FullRedraw200Samples(benchmark::State& state) {
    hv::DisplayToggles toggles;
    toggles.samples = true;
    toggles.grid = true;
    TimeFullRedraws(state, toggles);
}
BENCHMARK(BM_FullRedraw200Samples)->Unit(benchmark::kMillisecond);

// The same after a command that changed the wrapper image: the pale picture is rebuilt.
void BM_FullRedraw200SamplesChangedImage(benchmark::State& state) {
    EnsureGuiApplication();
    const hv::Solution solution = RandomSolution(200);
    const hv::AppSettings settings;
    hv::DisplayToggles toggles;
    toggles.samples = true;
    toggles.grid = true;
    hv::ImageBuffer image = Environment();
    hv::ViewportRenderer renderer;
    // shade is a uint8_t, so it wraps to 0 after 255 iterations. Each iteration still differs from
    // the one before, which is what makes every redraw see a changed image.
    std::uint8_t shade = 0;
    for (auto _ : state) {
        image.SetPixel(0, 0, ++shade, 0, 0);
        benchmark::DoNotOptimize(renderer.RedrawViewport({image, solution, settings, toggles, true},
                                                         hv::RedrawMode::Full()));
    }
}
BENCHMARK(BM_FullRedraw200SamplesChangedImage)->Unit(benchmark::kMillisecond);

void BM_UltrafastRedraw10000Samples(benchmark::State& state) {
    EnsureGuiApplication();
    const hv::Solution solution = RandomSolution(10000);
    const hv::AppSettings settings;
    hv::DisplayToggles toggles;
    toggles.samples = true;
    hv::ViewportRenderer renderer;
    // One untimed full redraw first, so the timed partial redraws start from a renderer that has
    // already drawn the whole view.
    renderer.RedrawViewport({Environment(), solution, settings, toggles, true},
                            hv::RedrawMode::Full());
    for (auto _ : state) {
        benchmark::DoNotOptimize(renderer.RedrawViewport(
            {Environment(), solution, settings, toggles, true}, {false, true, false}));
    }
}
BENCHMARK(BM_UltrafastRedraw10000Samples)->Unit(benchmark::kMillisecond);

void BM_FullRedrawHeatDiagramWithGrid(benchmark::State& state) {
    hv::DisplayToggles toggles;
    toggles.heat = true;
    toggles.grid = true;
    TimeFullRedraws(state, toggles);
}
BENCHMARK(BM_FullRedrawHeatDiagramWithGrid)->Unit(benchmark::kMillisecond);

void BM_FullRedrawWithHistogram(benchmark::State& state) {
    hv::AppSettings settings;
    // The benchmark argument becomes histogramBarAlpha, so the two runs compare a bar alpha of 0
    // with one of 50.
    settings.histogramBarAlpha = static_cast<std::uint8_t>(state.range(0));
    hv::DisplayToggles toggles;
    toggles.samples = true;
    toggles.histogram = true;
    TimeFullRedraws(state, toggles, settings);
}
BENCHMARK(BM_FullRedrawWithHistogram)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

void BM_BasePicture(benchmark::State& state) {
    // The view travels as its enum value cast to int at registration and is cast back here. Each
    // view is built at 600 x 300 from the shared environment.
    const auto view = static_cast<hv::BaseView>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(hv::BuildBasePicture(Environment(), view, {600, 300}));
    }
}
BENCHMARK(BM_BasePicture)
    ->Arg(static_cast<int>(hv::BaseView::Plain))
    ->Arg(static_cast<int>(hv::BaseView::Pale))
    ->Arg(static_cast<int>(hv::BaseView::IntensityBands))
    ->Arg(static_cast<int>(hv::BaseView::Warmth))
    ->Unit(benchmark::kMillisecond);

}  // namespace

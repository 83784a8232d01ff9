#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>

#include "bench/BenchSupport.h"
#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "game/catalogue/Catagory.h"
#include "game/catalogue/MealManager.h"
#include "game/menus/LevelLoader.h"
#include "game/shift/autoplay/AutoPlayer.h"
#include "support/HeapCounter.h"
#include "support/SteadyFrames.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
// Half a minute of the shift before measuring: the first customers have come and ordered.
constexpr int kWarmUpFrames = 30 * 60;
// Under a minute of play, well inside the level's 330 s.
constexpr int kMeasuredFrames = 3000;

// Frames of a scene on the null renderer, timed, with the heap allocations made during them:
// over all frames, and over the steady ones (see SteadyFrames).
template <class Prepare>
void MeasureFrames(benchmark::State& state, Prepare&& prepare) {
    const std::filesystem::path dir = mtbench::MakeDataDir();
    {
        engine::Engine engine(engine::EngineConfig{dir.string(), 7});
        content::RegisterContent(engine);
        if (!prepare(engine)) {
            state.SkipWithError("the scene did not open");
            return;
        }
        std::uint64_t allocations = 0;
        std::uint64_t steadyAllocations = 0;
        std::uint64_t steadyFrames = 0;
        testsupport::SteadyFrames steady(engine);
        for (auto _ : state) {
            const std::uint64_t before = testsupport::HeapAllocations();
            const auto start = std::chrono::steady_clock::now();
            engine.Frame(kStep);
            const auto end = std::chrono::steady_clock::now();
            const std::uint64_t made = testsupport::HeapAllocations() - before;
            // The frame alone is timed, not the telling of steady frames that follows it.
            state.SetIterationTime(std::chrono::duration<double>(end - start).count());
            allocations += made;
            if (steady.Next(engine)) {
                ++steadyFrames;
                steadyAllocations += made;
            }
        }
        const auto frames = static_cast<double>(state.iterations());
        state.counters["allocations_per_frame"] = static_cast<double>(allocations) / frames;
        state.counters["steady_frames"] = static_cast<double>(steadyFrames) / frames;
        state.counters["allocations_per_steady_frame"] =
            steadyFrames > 0
                ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames)
                : 0.0;
    }
    mtbench::RemoveDataDir(dir);
}

// The reference: a frame of the engine with an empty scene.
void BM_EmptySceneFrame(benchmark::State& state) {
    MeasureFrames(state, [](engine::Engine& engine) {
        engine.CreateObject("Empty");
        for (int i = 0; i < kWarmUpFrames; ++i) {
            engine.Frame(kStep);
        }
        return true;
    });
}

// A seven-customer shift at difficulty 2 (the built-in menu's last category), launched as the
// main menu launches it and played by the built-in player; idle, the shift's own share.
void BM_AutoplayedShiftFrame(benchmark::State& state, AutoPlayMode mode) {
    MeasureFrames(state, [mode](engine::Engine& engine) {
        MealManager::allCatagories.back()->LoadAsLevel(2);
        for (int i = 0; i < 600 && engine.ActiveSceneName() != LevelLoader::gameSceneName; ++i) {
            engine.Frame(kStep);
        }
        if (engine.ActiveSceneName() != LevelLoader::gameSceneName) {
            return false;
        }
        engine.CreateObject("AutoPlayer").AddComponent<AutoPlayer>()->mode = mode;
        for (int i = 0; i < kWarmUpFrames; ++i) {
            engine.Frame(kStep);
        }
        return true;
    });
}

BENCHMARK(BM_EmptySceneFrame)
    ->Iterations(kMeasuredFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AutoplayedShiftFrame, Win, AutoPlayMode::win)
    ->Iterations(kMeasuredFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AutoplayedShiftFrame, Idle, AutoPlayMode::idle)
    ->Iterations(kMeasuredFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/BenchSupport.h"
#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/ui/InputField.h"
#include "support/HeapCounter.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

// One steady frame of a first screen (null backend: the frame's own work, canvases planned and
// counted, no GL), with the heap allocations it makes.
void BM_ScreenFrame(benchmark::State& state, const char* scene, bool typing = false) {
    const std::filesystem::path dir = mtbench::MakeDataDir();
    {
        engine::Engine engine(engine::EngineConfig{dir.string(), 0});
        content::RegisterContent(engine);
        engine.LoadScene(scene);
        for (int settle = 0; settle < 120; ++settle) {
            engine.Frame(kStep);
        }
        if (typing) {
            // A focused field redraws its canvas each time its caret blinks.
            if (auto* field = engine.FindObjectOfType<engine::InputField>()) {
                field->ActivateInputField();
                field->AppendText("chef@example.com");
            }
            for (int settle = 0; settle < 60; ++settle) {
                engine.Frame(kStep);
            }
        }
        const std::uint64_t allocsBefore = testsupport::HeapAllocations();
        const std::uint64_t placementsBefore = engine::Transform::LatestWorldVersion();
        for (auto _ : state) {
            engine.Frame(kStep);
        }
        const std::uint64_t allocs = testsupport::HeapAllocations() - allocsBefore;
        state.counters["allocs_per_frame"] =
            benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
        // A steady screen should move nothing; each change here restales a subtree.
        const std::uint64_t placements = engine::Transform::LatestWorldVersion() - placementsBefore;
        state.counters["placement_changes_per_frame"] =
            benchmark::Counter(static_cast<double>(placements), benchmark::Counter::kAvgIterations);
        const engine::RenderStats& stats = engine.Service<engine::Renderer>().stats();
        state.counters["draw_calls"] = stats.drawCalls;
        state.counters["triangles"] = stats.triangles;
    }
    mtbench::RemoveDataDir(dir);
}

// The loading screen moves on by itself, so only the screens that wait for the player.
BENCHMARK_CAPTURE(BM_ScreenFrame, SignIn, "SignIn")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScreenFrame, SignInTyping, "SignIn", true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScreenFrame, LanguageSelect, "LanguageSelect")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScreenFrame, GameModeSelection, "GameModeSelection")
    ->Unit(benchmark::kMicrosecond);

}  // namespace

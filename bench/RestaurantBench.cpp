#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/BenchSupport.h"
#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

// Undoes the restaurant's batch: the parts draw on their own again and the merged meshes not,
// which is the room as it would be drawn without StaticBatch.
void Unbatch(engine::Object& restaurant) {
    for (engine::MeshRenderer* renderer :
         restaurant.GetComponentsInChildren<engine::MeshRenderer>(true)) {
        renderer->SetEnabled(renderer->object().name != "StaticBatch");
    }
}

// A steady frame of a shift scene's room on the null backend (the frame's own work and what
// it would draw), batched as shipped or with every part drawn on its own.
void BM_RestaurantFrame(benchmark::State& state, const char* scene, bool batched) {
    const std::filesystem::path dir = mtbench::MakeDataDir();
    {
        engine::Engine engine(engine::EngineConfig{dir.string(), 0});
        content::RegisterContent(engine);
        engine.LoadScene(scene);
        for (int settle = 0; settle < 30; ++settle) {
            engine.Frame(kStep);
        }
        engine::Object* restaurant = engine.FindObject("Restaurant");
        if (restaurant == nullptr) {
            state.SkipWithError("the scene has no Restaurant object");
            return;
        }
        if (!batched) {
            Unbatch(*restaurant);
            engine.Frame(kStep);
        }
        for (auto _ : state) {
            engine.Frame(kStep);
        }
        const engine::RenderStats& stats = engine.Service<engine::Renderer>().stats();
        state.counters["draw_calls"] = stats.drawCalls;
        state.counters["triangles"] = stats.triangles;
    }
    mtbench::RemoveDataDir(dir);
}

BENCHMARK_CAPTURE(BM_RestaurantFrame, GameSceneBatched, "GameScene", true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RestaurantFrame, GameSceneUnbatched, "GameScene", false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RestaurantFrame, TutorialBatched, "Tutorial", true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

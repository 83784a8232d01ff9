#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/pictures/Picture.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

namespace {

constexpr int kMeshes = 100;
constexpr int kUiItems = 50;
constexpr float kStep = 1.0f / 60.0f;

std::shared_ptr<const engine::Picture> Solid(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < 64 * 64; ++i) {
        rgba.insert(rgba.end(), {r, g, b, 255});
    }
    return std::make_shared<const engine::Picture>(64, 64, std::move(rgba));
}

// A restaurant-sized scene: a grid of mixed primitives in front of the camera.
void BuildScene(engine::Engine& engine) {
    engine::Object& camera = engine.CreateObject("camera");
    camera.transform.SetLocalPosition({0.0f, 4.0f, -8.0f});
    camera.transform.LookAt({0.0f, 0.0f, 6.0f});
    camera.AddComponent<engine::Camera>()->isMainCamera = true;
    const engine::PrimitiveType shapes[] = {
        engine::PrimitiveType::Box, engine::PrimitiveType::Cylinder, engine::PrimitiveType::Sphere,
        engine::PrimitiveType::Capsule};
    for (int i = 0; i < kMeshes; ++i) {
        engine::Object& o = engine.CreateObject("mesh");
        o.transform.SetLocalPosition(
            {static_cast<float>(i % 10) - 4.5f, 0.5f, static_cast<float>(i / 10) * 1.5f});
        o.transform.SetLocalScale(glm::vec3(0.6f));
        o.AddComponent<engine::MeshRenderer>(shapes[i % 4], glm::vec4(0.66f, 0.47f, 0.31f, 1));
    }
}

// Cards and icons of a HUD: alternating pictures so most items are draw calls of their own.
engine::DrawList BuildUi() {
    const std::shared_ptr<const engine::Picture> pictures[] = {Solid(47, 111, 94),
                                                               Solid(232, 163, 61), nullptr};
    engine::DrawList list;
    for (int i = 0; i < kUiItems; ++i) {
        const float x = static_cast<float>(i % 5) * 200.0f + 40.0f;
        const float y = static_cast<float>(i / 5) * 180.0f + 40.0f;
        const auto base = static_cast<std::uint32_t>(list.vertices.size());
        const auto first = static_cast<std::uint32_t>(list.indices.size());
        list.vertices.push_back({{x, y, 0}, {0, 0}});
        list.vertices.push_back({{x + 160, y, 0}, {1, 0}});
        list.vertices.push_back({{x + 160, y + 140, 0}, {1, 1}});
        list.vertices.push_back({{x, y + 140, 0}, {0, 1}});
        list.indices.insert(list.indices.end(),
                            {base, base + 1, base + 2, base, base + 2, base + 3});
        list.items.push_back({pictures[i % 3], first, 6, i % 7 == 0, {x, y, 100, 100}});
    }
    return list;
}

// Each iteration is one frame; `offscreen` draws it with GL and reads it back (the read is the
// frame's sync point: offscreen surfaces are never swapped), else the null backend only plans it.
void RunFrames(benchmark::State& state, bool offscreen) {
    const std::filesystem::path dir = mtbench::MakeDataDir();
    {
        engine::Engine engine(engine::EngineConfig{dir.string(), 0});
        auto& renderer = engine.Service<engine::Renderer>();
        std::string error;
        if (offscreen && !renderer.OpenWindow(engine::WindowOptions{.offscreen = true}, &error)) {
            state.SkipWithError(("no OpenGL context: " + error).c_str());
            return;
        }
        BuildScene(engine);
        const engine::DrawList ui = BuildUi();
        for (int warmUp = 0; warmUp < 3; ++warmUp) {
            renderer.SubmitScreen(ui);
            engine.Frame(kStep);
        }
        for (auto _ : state) {
            renderer.SubmitScreen(ui);
            engine.Frame(kStep);
            if (offscreen) {
                benchmark::DoNotOptimize(renderer.Screenshot().pixels.data());
            }
        }
        state.counters["draw_calls"] = renderer.stats().drawCalls;
        state.counters["triangles"] = renderer.stats().triangles;
    }
    mtbench::RemoveDataDir(dir);
}

void BM_Render_Offscreen1080x1920_100Meshes50UiItems_WithReadBack(benchmark::State& state) {
    RunFrames(state, true);
}
BENCHMARK(BM_Render_Offscreen1080x1920_100Meshes50UiItems_WithReadBack)
    ->Unit(benchmark::kMillisecond);

void BM_Render_NullBackend_100Meshes50UiItems(benchmark::State& state) {
    RunFrames(state, false);
}
BENCHMARK(BM_Render_NullBackend_100Meshes50UiItems)->Unit(benchmark::kMicrosecond);

}  // namespace

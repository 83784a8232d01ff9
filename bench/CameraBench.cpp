// The restaurant camera's per-frame work: the manager easing towards a moving slide position,
// zoom spots, and bubbles turned to the camera. Compare with BM_CameraBareFrame, the same
// objects without the camera's components, run in the same process.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "bench/BenchSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraRelativePosition.h"
#include "game/camera/CameraTableZoom.h"
#include "game/camera/FaceCamera.h"
#include "game/camera/PlayerSliding.h"
#include "game/camera/ZoomSpot.h"
#include "support/HeapCounter.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kSpots = 8;
constexpr int kBubbles = 24;

// Builds the same objects in both variants and adds the camera's components just when asked, so
// the difference between the two timings is the cost of those components.
void RunCameraFrames(benchmark::State& state, bool withCamera) {
    const auto dataDir = mtbench::MakeDataDir();
    {
        // Scoped so that the engine is gone before its data folder is deleted.
        engine::Engine e{engine::EngineConfig{dataDir.string(), 1}};
        engine::Object& rig = e.CreateObject("Main Camera");
        rig.AddComponent<engine::Camera>()->isMainCamera = true;
        // Stays null in the bare variant, which the measured loop uses to skip the slide.
        PlayerSliding* sliding = nullptr;
        if (withCamera) {
            rig.AddComponent<CameraManager>();
            sliding = rig.AddComponent<PlayerSliding>();
            rig.AddComponent<CameraTableZoom>();
        }
        for (int i = 0; i < kSpots; ++i) {
            engine::Object& table = e.CreateObject("Table" + std::to_string(i));
            // The tables stand 3 apart, from x = -10 to x = 11.
            table.transform.SetPosition({static_cast<float>(i * 3 - 10), 0.0f, 8.0f});
            // Added in both variants, so the colliders' cost is not charged to the camera.
            table.AddComponent<engine::BoxCollider>();
            if (withCamera) {
                table.AddComponent<ZoomSpot>();
            }
        }
        for (int i = 0; i < kBubbles; ++i) {
            engine::Object& bubble = e.CreateObject("Bubble" + std::to_string(i));
            bubble.transform.SetPosition({static_cast<float>(i - 12), 2.0f, 9.0f});
            if (withCamera) {
                // The 12 bubbles at even indexes use directionOnly and the 12 others do not, so
                // both settings are measured.
                bubble.AddComponent<FaceCamera>()->directionOnly = i % 2 == 0;
                bubble.AddComponent<CameraRelativePosition>()->normPosition = {0.1f, 0.9f};
            }
        }
        // Five frames run before the allocation count starts, which keeps the first frames' set-up
        // out of the result.
        for (int i = 0; i < 5; ++i) {
            e.Frame(kStep);
        }

        float x = 0.0f;
        const std::uint64_t allocsBefore = testsupport::HeapAllocations();
        for (auto _ : state) {
            // The slide position moves every frame, as under a drag, so the easing never rests.
            x = x > 9.0f ? -9.0f : x + 0.05f;
            if (sliding != nullptr) {
                // At 0.05 a frame, a sweep from -9 to 9 takes about 360 frames; then x jumps back
                // to -9, which gives the easing a long way to catch up.
                sliding->currentPosition.x = x;
            }
            e.Frame(kStep);
            benchmark::ClobberMemory();
        }
        // Taken before the counter is stored, since adding it to the map may allocate.
        const std::uint64_t allocs = testsupport::HeapAllocations() - allocsBefore;
        state.counters["allocs_per_iter"] =
            benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
    }
    mtbench::RemoveDataDir(dataDir);
}

// Subtract BM_CameraBareFrame from this to get the camera's own share of a frame.
void BM_CameraRigFrame(benchmark::State& state) {
    RunCameraFrames(state, true);
}

void BM_CameraBareFrame(benchmark::State& state) {
    RunCameraFrames(state, false);
}

}  // namespace

BENCHMARK(BM_CameraRigFrame);
BENCHMARK(BM_CameraBareFrame);

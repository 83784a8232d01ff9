/*
 * Times a whole engine frame over 1,000 objects that carry three small components each. Mover and
 * Spinner write their object's transform in Update, and Accumulator reads the position back in
 * LateUpdate, so a frame includes transform work as well as component calls. A few warm-up frames
 * run before the heap counter is read, which keeps start-up allocations out of the per-iteration
 * figure.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "bench/BenchSupport.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "support/HeapCounter.h"

namespace {

constexpr int kObjects = 1000;
constexpr float kStep = 1.0f / 60.0f;

// Three small behaviours of the kind game objects carry, each scheduled for both passes.
class Mover : public engine::Component {
public:
    glm::vec3 velocity{1.0f, 0.5f, -0.25f};
    std::uint64_t lateTicks = 0;

protected:
    void Update() override {
        // Speed is per second: with a deltaTime of 1/60, the y speed of 0.5 adds about 0.0083 per
        // frame.
        object().transform.SetLocalPosition(object().transform.localPosition() +
                                            velocity * engine::Time::deltaTime());
    }
    void LateUpdate() override {
        ++lateTicks;
        // Nothing else reads the counter, so this makes the compiler treat it as used.
        benchmark::DoNotOptimize(lateTicks);
    }
};

class Spinner : public engine::Component {
public:
    float degreesPerSecond = 90.0f;
    float angle = 0.0f;
    float lateAngleSum = 0.0f;

protected:
    void Update() override {
        angle += degreesPerSecond * engine::Time::deltaTime();
        // One subtraction is enough while a step stays below 360 degrees. The fastest spinner
        // here, at 119 degrees per second, turns about 2 degrees in 1/60 s, so 359 becomes 361 and
        // then 1.
        if (angle >= 360.0f) {
            angle -= 360.0f;
        }
        object().transform.SetLocalRotation(
            glm::angleAxis(glm::radians(angle), glm::vec3(0.0f, 1.0f, 0.0f)));
    }
    void LateUpdate() override {
        lateAngleSum += angle;
        benchmark::DoNotOptimize(lateAngleSum);
    }
};

class Accumulator : public engine::Component {
public:
    double elapsed = 0.0;
    float distance = 0.0f;

protected:
    void Update() override { elapsed += engine::Time::deltaTime(); }
    void LateUpdate() override {
        // Overwritten on each call, whereas elapsed keeps growing.
        distance = glm::length(object().transform.localPosition());
        benchmark::DoNotOptimize(distance);
    }
};

void BM_Frame_1000Objects3Components(benchmark::State& state) {
    const auto dataDir = mtbench::MakeDataDir();
    {
        engine::Engine e{engine::EngineConfig{dataDir.string(), 1}};
        for (int i = 0; i < kObjects; ++i) {
            engine::Object& o = e.CreateObject("Object" + std::to_string(i));
            // The x speeds cycle through 0 to 6. Object 7 gets 0 but still moves, because the
            // default y and z speeds remain.
            o.AddComponent<Mover>()->velocity.x = static_cast<float>(i % 7);
            o.AddComponent<Spinner>()->degreesPerSecond = static_cast<float>(30 + i % 90);
            o.AddComponent<Accumulator>();
        }
        // Start runs in the first frame; the rest lets the engine's lists reach their size.
        for (int i = 0; i < 5; ++i) {
            e.Frame(kStep);
        }

        const std::uint64_t allocsBefore = testsupport::HeapAllocations();
        for (auto _ : state) {
            e.Frame(kStep);
            benchmark::ClobberMemory();
        }
        const std::uint64_t allocs = testsupport::HeapAllocations() - allocsBefore;

        // One item is one object, not one component.
        state.SetItemsProcessed(state.iterations() * kObjects);
        state.counters["allocs_per_iter"] =
            benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
    }
    mtbench::RemoveDataDir(dataDir);
}

}  // namespace

BENCHMARK(BM_Frame_1000Objects3Components);

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "bench/BenchSupport.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/Waits.h"
#include "support/HeapCounter.h"

namespace {

// 100 objects, each with one component owning 100 tasks: 10,000 tasks in all.
constexpr int kObjects = 100;
constexpr int kTasksPerObject = 100;
constexpr std::uint64_t kTasks = static_cast<std::uint64_t>(kObjects) * kTasksPerObject;
constexpr float kStep = 1.0f / 60.0f;

class TaskOwner : public engine::Component {
public:
    std::uint64_t* counter = nullptr;

protected:
    void Start() override {
        for (int i = 0; i < kTasksPerObject; ++i) {
            StartTask(Run());
        }
    }

private:
    engine::Task<> Run() {
        for (;;) {
            co_await engine::NextFrame();
            ++*counter;
        }
    }
};

void BM_Tasks_10000ResumedPerFrame(benchmark::State& state) {
    const auto dataDir = mtbench::MakeDataDir();
    {
        engine::Engine e{engine::EngineConfig{dataDir.string(), 1}};
        std::uint64_t counter = 0;
        for (int i = 0; i < kObjects; ++i) {
            engine::Object& o = e.CreateObject("TaskOwner" + std::to_string(i));
            o.AddComponent<TaskOwner>()->counter = &counter;
        }
        // Frame 1 starts the tasks; later ones let the scheduler's lists reach their size.
        for (int i = 0; i < 5; ++i) {
            e.Frame(kStep);
        }
        if (e.scheduler().ParkedCount() != kTasks) {
            state.SkipWithError("the tasks are not all parked after warm-up");
            return;
        }

        const std::uint64_t counterBefore = counter;
        const std::uint64_t allocsBefore = testsupport::HeapAllocations();
        for (auto _ : state) {
            e.Frame(kStep);
            benchmark::ClobberMemory();
        }
        const std::uint64_t allocs = testsupport::HeapAllocations() - allocsBefore;

        state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kTasks));
        state.counters["allocs_per_iter"] =
            benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
        if (counter - counterBefore != static_cast<std::uint64_t>(state.iterations()) * kTasks) {
            state.SkipWithError("the counter did not advance by 10,000 per frame");
        }
    }
    mtbench::RemoveDataDir(dataDir);
}

}  // namespace

BENCHMARK(BM_Tasks_10000ResumedPerFrame);

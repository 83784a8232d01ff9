/*
 * Times Invoke on an event that mixes two kinds of listener: member functions bound to components
 * through Refs, and capturing lambdas. The engine, the components and one frame are set up before
 * the heap counter is first read, so allocs_per_iter covers the timed loop alone.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "bench/BenchSupport.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/events/Event.h"
#include "support/HeapCounter.h"

namespace {

// 50 configured listeners (one per component, bound through a Ref) + 50 code-added lambdas.
constexpr int kConfigured = 50;
constexpr int kCodeAdded = 50;

class Listener : public engine::Component {
public:
    std::int64_t sum = 0;
    void OnValue(int value) { sum += value; }
};

void BM_Event_100Listeners(benchmark::State& state) {
    const auto dataDir = mtbench::MakeDataDir();
    {
        engine::Engine e{engine::EngineConfig{dataDir.string(), 1}};
        engine::Event<int> event;
        for (int i = 0; i < kConfigured; ++i) {
            engine::Object& o = e.CreateObject("Listener" + std::to_string(i));
            event.AddConfiguredListener(engine::Ref<Listener>(o.AddComponent<Listener>()),
                                        &Listener::OnValue);
        }
        std::int64_t lambdaSum = 0;
        for (int i = 0; i < kCodeAdded; ++i) {
            // The capture is by reference, so lambdaSum has to stay alive for every Invoke. The
            // XOR gives the listeners differing results: for value 5, listener 0 adds 5 and
            // listener 1 adds 4.
            event.AddListener([&lambdaSum, i](int value) { lambdaSum += value ^ i; });
        }
        e.Frame(1.0f / 60.0f);

        int value = 0;
        const std::uint64_t allocsBefore = testsupport::HeapAllocations();
        for (auto _ : state) {
            event.Invoke(++value);
            benchmark::ClobberMemory();
        }
        const std::uint64_t allocs = testsupport::HeapAllocations() - allocsBefore;
        benchmark::DoNotOptimize(lambdaSum);

        // One item is one listener call, so an iteration counts as 100.
        state.SetItemsProcessed(state.iterations() * (kConfigured + kCodeAdded));
        state.counters["allocs_per_iter"] =
            benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
    }
    // The inner scope has closed by now, so the engine is destroyed before its directory goes.
    mtbench::RemoveDataDir(dataDir);
}

}  // namespace

BENCHMARK(BM_Event_100Listeners);

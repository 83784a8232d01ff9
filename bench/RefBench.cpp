#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchSupport.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace {

constexpr int kRefs = 1000;

struct Target : engine::Component {};

// Refs to components at the bottom of `depth`-deep chains (range 0), resolved through
// `resolve`. The engine's own lookup (no presence test) is the reference for Ref::Get, which
// also asks whether a destroy is pending on the way to the root; it only has to walk there
// while some destroy is pending anywhere (range 1 = 1: one unrelated object's is).
template <class Resolve>
void ResolveRefs(benchmark::State& state, Resolve resolve) {
    const auto dataDir = mtbench::MakeDataDir();
    {
        engine::Engine e{engine::EngineConfig{dataDir.string(), 1}};
        const auto depth = static_cast<int>(state.range(0));
        std::vector<engine::Ref<Target>> refs;
        for (int i = 0; i < kRefs; ++i) {
            engine::Object* o = &e.CreateObject("root");
            for (int level = 1; level < depth; ++level) {
                o = &e.CreateChild(*o, "child");
            }
            refs.emplace_back(o->AddComponent<Target>());
        }
        if (state.range(1) != 0) {
            e.Destroy(&e.CreateObject("doomed"));
        }
        for (auto _ : state) {
            for (const auto& ref : refs) {
                benchmark::DoNotOptimize(resolve(ref));
            }
        }
        state.SetItemsProcessed(state.iterations() * kRefs);
    }
    mtbench::RemoveDataDir(dataDir);
}

void BM_Ref_ResolveUntilDestroyed(benchmark::State& state) {
    ResolveRefs(state, [](const engine::Ref<Target>& r) {
        return engine::detail::ResolveUntilDestroyed(r);
    });
}

void BM_Ref_Get(benchmark::State& state) {
    ResolveRefs(state, [](const engine::Ref<Target>& r) { return r.Get(); });
}

}  // namespace

BENCHMARK(BM_Ref_ResolveUntilDestroyed)->ArgsProduct({{1, 4, 12}, {0}});
BENCHMARK(BM_Ref_Get)->ArgsProduct({{1, 4, 12}, {0, 1}});

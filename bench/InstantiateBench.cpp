#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/events/Event.h"
#include "support/HeapCounter.h"

namespace {

// A root with 7 children, each with 6 grandchildren: 1 + 7 + 42 = 50 objects.
constexpr int kChildren = 7;
constexpr int kGrandchildren = 6;
constexpr int kObjects = 1 + kChildren + kChildren * kGrandchildren;
// Copies made between two clean-ups (which run untimed).
constexpr std::size_t kBatch = 64;

// On every object: Refs into the hierarchy (remapped on copy) and one out of it (kept).
class Link : public engine::Component {
public:
    engine::Ref<engine::Object> root;
    engine::Ref<engine::Object> parent;
    engine::Ref<Link> rootLink;
    engine::Ref<engine::Object> outside;
    int pings = 0;
    void OnPing(int) { ++pings; }
};

// On grandchildren: an event whose configured listener is the parent's Link.
class Signal : public engine::Component {
public:
    engine::Event<int> onPing;
};

void BuildHierarchy(engine::Object& root, engine::Engine& e, engine::Object& outside) {
    Link* rootLink = root.AddComponent<Link>();
    rootLink->root = root.ref();
    rootLink->rootLink = engine::Ref<Link>(rootLink);
    rootLink->outside = outside.ref();
    for (int c = 0; c < kChildren; ++c) {
        engine::Object& child = e.CreateChild(root, "Child" + std::to_string(c));
        child.transform.SetLocalPosition(glm::vec3(static_cast<float>(c), 0.0f, 0.0f));
        Link* childLink = child.AddComponent<Link>();
        childLink->root = root.ref();
        childLink->parent = root.ref();
        childLink->rootLink = engine::Ref<Link>(rootLink);
        childLink->outside = outside.ref();
        for (int g = 0; g < kGrandchildren; ++g) {
            engine::Object& leaf = e.CreateChild(child, "Leaf" + std::to_string(g));
            Link* leafLink = leaf.AddComponent<Link>();
            leafLink->root = root.ref();
            leafLink->parent = child.ref();
            leafLink->rootLink = engine::Ref<Link>(rootLink);
            leafLink->outside = outside.ref();
            leaf.AddComponent<Signal>()->onPing.AddConfiguredListener(engine::Ref<Link>(childLink),
                                                                      &Link::OnPing);
        }
    }
}

// True when the copy's Refs point into the copy and the outside Ref is untouched.
bool RemappedCorrectly(engine::Object& copy, const engine::Object& source,
                       const engine::Object& outside) {
    const Link* rootLink = copy.GetComponent<Link>();
    engine::Object& child = *copy.GetChild(0);
    engine::Object& leaf = *child.GetChild(0);
    const Link* leafLink = leaf.GetComponent<Link>();
    if (rootLink->root.Get() != &copy || rootLink->rootLink.Get() != rootLink ||
        leafLink->root.Get() != &copy || leafLink->parent.Get() != &child ||
        leafLink->outside.Get() != &outside || leafLink->root.Get() == &source) {
        return false;
    }
    const int before = child.GetComponent<Link>()->pings;
    leaf.GetComponent<Signal>()->onPing.Invoke(1);
    return child.GetComponent<Link>()->pings == before + 1;
}

void BM_Instantiate_50ObjectHierarchy(benchmark::State& state) {
    const auto dataDir = mtbench::MakeDataDir();
    {
        engine::Engine e{engine::EngineConfig{dataDir.string(), 1}};
        engine::Object& outside = e.CreateObject("Outside");
        e.RegisterTemplate("Prefabs/Bench/Hierarchy",
                           [&](engine::Object& root) { BuildHierarchy(root, e, outside); });
        const engine::Object* source = e.LoadTemplate("Prefabs/Bench/Hierarchy");

        // One checked copy first, so that a broken remap is reported rather than timed.
        engine::Object& probe = e.Instantiate(*source);
        const bool remapOk = RemappedCorrectly(probe, *source, outside);
        e.Destroy(&probe);
        e.Frame(1.0f / 60.0f);
        if (!remapOk) {
            state.SkipWithError("Instantiate did not remap the Refs into the copy");
            return;
        }

        std::vector<engine::Object*> copies;
        copies.reserve(kBatch);
        std::uint64_t allocs = 0;
        for (auto _ : state) {
            const std::uint64_t before = testsupport::HeapAllocations();
            copies.push_back(&e.Instantiate(*source));
            allocs += testsupport::HeapAllocations() - before;
            if (copies.size() == kBatch) {
                state.PauseTiming();
                for (engine::Object* copy : copies) {
                    e.Destroy(copy);
                }
                copies.clear();
                e.Frame(1.0f / 60.0f);
                state.ResumeTiming();
            }
        }

        state.SetItemsProcessed(state.iterations() * kObjects);
        state.counters["allocs_per_iter"] =
            benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
    }
    mtbench::RemoveDataDir(dataDir);
}

// A root with `range(0)` objects in rows of 10 (each row a child of the root, each object a
// child of its row), so the copy's cost per object shows whether it grows with the size:
// scripts/bench --compare prints the per-object time at 5,000 over that at 500.
void BM_Instantiate_Size(benchmark::State& state) {
    const auto objects = static_cast<int>(state.range(0));
    const auto dataDir = mtbench::MakeDataDir();
    {
        engine::Engine e{engine::EngineConfig{dataDir.string(), 1}};
        e.RegisterTemplate("Prefabs/Bench/Wide", [&](engine::Object& root) {
            engine::Object* row = nullptr;
            for (int i = 0; i < objects; ++i) {
                if (i % 10 == 0) {
                    row = &e.CreateChild(root, "Row");
                }
                e.CreateChild(*row, "Cell").AddComponent<Link>()->parent = row->ref();
            }
        });
        const engine::Object* source = e.LoadTemplate("Prefabs/Bench/Wide");
        for (auto _ : state) {
            engine::Object& copy = e.Instantiate(*source);
            state.PauseTiming();
            e.Destroy(&copy);
            e.Frame(1.0f / 60.0f);
            state.ResumeTiming();
        }
        state.SetItemsProcessed(state.iterations() * objects);
    }
    mtbench::RemoveDataDir(dataDir);
}

// The reference for BM_Instantiate_Size, in the same shape: a deep copy of plain nodes, each with
// a name, a component-sized heap block and its children. It grows only with the memory the copy
// touches, so BM_Instantiate_Size's per-object cost over this one's shows what is not linear.
struct PlainNode {
    std::string name;
    std::unique_ptr<std::array<std::uint64_t, 16>> component;
    std::vector<std::unique_ptr<PlainNode>> children;
};

std::unique_ptr<PlainNode> PlainCopy(const PlainNode& source) {
    auto copy = std::make_unique<PlainNode>();
    copy->name = source.name;
    copy->component = std::make_unique<std::array<std::uint64_t, 16>>(*source.component);
    copy->children.reserve(source.children.size());
    for (const auto& child : source.children) {
        copy->children.push_back(PlainCopy(*child));
    }
    return copy;
}

void BM_Instantiate_PlainCopyReference(benchmark::State& state) {
    const auto objects = static_cast<int>(state.range(0));
    const auto make = [](const char* name) {
        auto node = std::make_unique<PlainNode>();
        node->name = name;
        node->component = std::make_unique<std::array<std::uint64_t, 16>>();
        return node;
    };
    auto root = make("Wide");
    for (int i = 0; i < objects; ++i) {
        if (i % 10 == 0) {
            root->children.push_back(make("Row"));
        }
        root->children.back()->children.push_back(make("Cell"));
    }
    for (auto _ : state) {
        std::unique_ptr<PlainNode> copy = PlainCopy(*root);
        state.PauseTiming();
        copy.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * objects);
}

}  // namespace

BENCHMARK(BM_Instantiate_50ObjectHierarchy);
BENCHMARK(BM_Instantiate_PlainCopyReference)
    ->Arg(500)
    ->Arg(5000)
    ->Arg(50000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Instantiate_Size)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);

/*
 * Measures how fast batches of 1,000 rays are answered when the colliders stand still, when they
 * all move and when about 1% of them move. Restaurant builds the colliders and the rays once, each
 * benchmark moves what it needs through the transforms and then calls CastAll, and Report turns
 * the totals into per-iteration counters. An untimed CastAll must come before the counters are
 * read, so that the first query on a new scene does not distort them.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "bench/BenchSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Ray.h"
#include "support/HeapCounter.h"

namespace {

constexpr int kColliders = 1000;
constexpr int kRays = 1000;
// A mask with bits 8 and 10 set. Layer 9 is left out, so about a third of the colliders cannot be
// hit.
constexpr int kClickable = (1 << 8) | (1 << 10);

// A floor plan of tables (boxes) and customers (spheres) on the game's layers 8, 9 and 10,
// 40 x 25 for 1,000 colliders and as dense for other counts, and pointer-like rays from a
// camera in front of it.
struct Restaurant {
    explicit Restaurant(engine::Engine& e, int colliders = kColliders) {
        // Keeps columns to rows near 40 to 25. For 1,000 colliders this is sqrt(1600) = 40
        // columns; for 100 it is sqrt(160), about 12.65, rounded to 13. The count must be
        // positive, since zero columns would divide by zero below.
        const int columns = static_cast<int>(std::lround(std::sqrt(colliders * 40.0 / 25.0)));
        // Rounds up so that a partly filled last row counts: 100 colliders in 13 columns give 112
        // / 13 = 8 rows.
        const int rows = (colliders + columns - 1) / columns;
        for (int i = 0; i < colliders; ++i) {
            engine::Object& o = e.CreateObject("collider" + std::to_string(i));
            o.transform.SetLocalPosition({static_cast<float>(i % columns) * 2.5f, 0.0f,
                                          static_cast<float>(i / columns) * 2.5f});
            // Layers repeat every 3 objects and shapes every 2, so over any 6 in a row each layer
            // gets one box and one sphere.
            o.SetLayer(8 + i % 3);
            if (i % 2 == 0) {
                o.AddComponent<engine::BoxCollider>()->SetSize({1.5f, 0.8f, 1.5f});
            } else {
                o.AddComponent<engine::SphereCollider>()->SetRadius(0.6f);
            }
            objects.push_back(&o);
        }
        // The fixed seed repeats the same rays on each run with the same standard library, which
        // keeps hit counts comparable.
        std::mt19937 random(7);
        const float width = static_cast<float>(columns) * 2.5f;
        std::uniform_real_distribution<float> x(0.0f, width);
        std::uniform_real_distribution<float> z(0.0f, static_cast<float>(rows) * 2.5f);
        const glm::vec3 camera{width * 0.5f, 30.0f, -20.0f};
        for (int i = 0; i < kRays; ++i) {
            // Target minus camera gives the direction, which is not normalised here. Targets lie
            // on the y = 0 plane within the grid's extent, whatever the collider count.
            rays.emplace_back(camera, glm::vec3(x(random), 0.0f, z(random)) - camera);
        }
    }

    int CastAll() const {
        int hits = 0;
        engine::RaycastHit hit;
        for (const engine::Ray& ray : rays) {
            hits += engine::Physics::Raycast(ray, hit, engine::Physics::Infinity, kClickable);
        }
        return hits;
    }

    // Non-owning pointers in creation order, used by the benchmarks that move colliders.
    std::vector<engine::Object*> objects;
    std::vector<engine::Ray> rays;
};

// Expects totals for the whole timed loop; kAvgIterations does the division. For example, 7,000
// hits over 10 iterations are shown as 700.
void Report(benchmark::State& state, std::int64_t hits, std::uint64_t allocs,
            std::uint64_t updates) {
    state.SetItemsProcessed(state.iterations() * kRays);
    state.counters["hits_per_iter"] =
        benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
    state.counters["allocs_per_iter"] =
        benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
    state.counters["shape_updates_per_iter"] =
        benchmark::Counter(static_cast<double>(updates), benchmark::Counter::kAvgIterations);
}

// 1,000 rays against 1,000 colliders that stay where they are.
void BM_Physics_1000RaysStill(benchmark::State& state) {
    const auto dataDir = mtbench::MakeDataDir();
    {
        engine::Engine e{engine::EngineConfig{dataDir.string(), 1}};
        Restaurant scene(e);
        auto& world = e.Service<engine::PhysicsWorld>();
        scene.CastAll();
        std::int64_t hits = 0;
        const std::uint64_t allocsBefore = testsupport::HeapAllocations();
        const std::uint64_t updatesBefore = world.ShapeUpdateCount();
        for (auto _ : state) {
            hits += scene.CastAll();
        }
        // The differences are computed before Report's body runs, so the allocations it makes for
        // its own counters are not included.
        Report(state, hits, testsupport::HeapAllocations() - allocsBefore,
               world.ShapeUpdateCount() - updatesBefore);
    }
    mtbench::RemoveDataDir(dataDir);
}

// Every collider moves, then 1,000 rays: the first ray brings each one up to date once.
void BM_Physics_1000RaysAfterAllMoved(benchmark::State& state) {
    const auto dataDir = mtbench::MakeDataDir();
    {
        engine::Engine e{engine::EngineConfig{dataDir.string(), 1}};
        Restaurant scene(e);
        auto& world = e.Service<engine::PhysicsWorld>();
        scene.CastAll();
        std::int64_t hits = 0;
        float lift = 0.0f;
        const std::uint64_t allocsBefore = testsupport::HeapAllocations();
        const std::uint64_t updatesBefore = world.ShapeUpdateCount();
        for (auto _ : state) {
            // Alternates between 0.25 and 0, so every iteration changes each position without the
            // scene drifting away from the rays.
            lift = lift > 0.0f ? 0.0f : 0.25f;
            for (engine::Object* o : scene.objects) {
                const glm::vec3& p = o->transform.localPosition();
                o->transform.SetLocalPosition({p.x, lift, p.z});
            }
            hits += scene.CastAll();
        }
        Report(state, hits, testsupport::HeapAllocations() - allocsBefore,
               world.ShapeUpdateCount() - updatesBefore);
    }
    mtbench::RemoveDataDir(dataDir);
}

// One frame of a busy floor: 1% of the colliders move (a different few each frame), then
// 1,000 rays. Run for 100 and 1,000 colliders; the per-ray times compare how a query's cost
// grows with the world.
void BM_Physics_RaysOnePercentMoving(benchmark::State& state) {
    const int colliders = static_cast<int>(state.range(0));
    // 1,000 colliders give 10 movers and 100 give 1; the max keeps one mover for smaller counts,
    // where the division yields 0.
    const int movers = std::max(1, colliders / 100);
    const auto dataDir = mtbench::MakeDataDir();
    {
        engine::Engine e{engine::EngineConfig{dataDir.string(), 1}};
        Restaurant scene(e, colliders);
        auto& world = e.Service<engine::PhysicsWorld>();
        scene.CastAll();
        std::int64_t hits = 0;
        std::size_t next = 0;
        const std::uint64_t allocsBefore = testsupport::HeapAllocations();
        const std::uint64_t updatesBefore = world.ShapeUpdateCount();
        for (auto _ : state) {
            for (int m = 0; m < movers; ++m) {
                engine::Transform& t = scene.objects[next]->transform;
                const glm::vec3& p = t.localPosition();
                // Flips on the collider's own height rather than a shared flag, because each
                // iteration reaches a different group.
                t.SetLocalPosition({p.x, p.y > 0.0f ? 0.0f : 0.25f, p.z});
                // Continues where the last iteration stopped and wraps at the end. With 1,000
                // colliders and 10 movers, each has moved once after 100 iterations.
                next = (next + 1) % scene.objects.size();
            }
            hits += scene.CastAll();
        }
        Report(state, hits, testsupport::HeapAllocations() - allocsBefore,
               world.ShapeUpdateCount() - updatesBefore);
        // Inverting the rate gives seconds per ray: 2 s for 1,000,000 rays is shown as 2
        // microseconds.
        state.counters["time_per_ray"] =
            benchmark::Counter(static_cast<double>(state.iterations() * kRays),
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
    mtbench::RemoveDataDir(dataDir);
}

}  // namespace

BENCHMARK(BM_Physics_RaysOnePercentMoving)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Physics_1000RaysStill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Physics_1000RaysAfterAllMoved)->Unit(benchmark::kMillisecond);

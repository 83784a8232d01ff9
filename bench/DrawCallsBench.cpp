#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/files/Files.h"
#include "engine/pictures/PictureCodec.h"
#include "engine/render/FigureBatch.h"
#include "engine/render/PictureStreaming.h"
#include "engine/render/Renderer.h"
#include "engine/util/Random.h"
#include "game/camera/CameraTableZoom.h"
#include "game/camera/ZoomSpot.h"
#include "game/catalogue/Catagory.h"
#include "game/catalogue/MealManager.h"
#include "game/menus/LevelLoader.h"
#include "game/shift/customers/Customer.h"
#include "game/shift/customers/CustomerManager.h"
#include "game/shift/customers/ResturantManager.h"
#include "game/shift/customers/Table.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
// Long enough for every guest to walk in, sit down and put up a bubble, well inside patience.
constexpr int kSeatingFrames = 20 * 60;
constexpr int kZoomFrames = 3 * 60;

std::size_t CustomersAt(const Table& table) {
    return table.object().GetComponentsInChildren<Customer>().size();
}

// The busiest moment of a difficulty-2 shift: every one of its customers seated at once (the
// spawner seats a group at each free table instead of one every 8 to 16 s). Returns the table
// with the most guests, whose close-up is the fullest.
Table* FillTheRoom(engine::Engine& engine) {
    MealManager::allCatagories.back()->LoadAsLevel(2);
    for (int i = 0; i < 600 && engine.ActiveSceneName() != LevelLoader::gameSceneName; ++i) {
        engine.Frame(kStep);
    }
    CustomerManager* spawner = CustomerManager::instance.Get();
    ResturantManager* restaurant = ResturantManager::instance.Get();
    if (engine.ActiveSceneName() != LevelLoader::gameSceneName || spawner == nullptr ||
        restaurant == nullptr) {
        return nullptr;
    }
    // Groups are drawn at random: rolled again until every guest of the level has a seat. The
    // spawner seats no one of its own meanwhile.
    spawner->timeForNextCustomerEntery = 1e9f;
    const int guests = CustomerManager::totalNumberOfCustomers();
    for (std::uint32_t seed = 1; seed <= 64 && spawner->_numberOfCustomersLeft > 0; ++seed) {
        for (const engine::Ref<Customer>& ref : CustomerManager::currentCustomerList) {
            if (Customer* customer = ref.Get()) {
                engine.Destroy(&customer->object());
            }
        }
        spawner->_numberOfCustomersLeft = guests;
        engine.Frame(kStep);
        engine::Random::InitState(seed);
        for (const engine::Ref<Table>& ref : restaurant->tables) {
            if (Table* table = ref.Get(); table != nullptr && table->isFree()) {
                spawner->PopulateTable(*table);
            }
        }
    }
    for (int i = 0; i < kSeatingFrames; ++i) {
        engine.Frame(kStep);
    }
    Table* busiest = nullptr;
    for (const engine::Ref<Table>& ref : restaurant->tables) {
        Table* table = ref.Get();
        if (table != nullptr &&
            (busiest == nullptr || CustomersAt(*table) > CustomersAt(*busiest))) {
            busiest = table;
        }
    }
    return busiest;
}

// Batching as shipped, or the reference: every figure drawn limb by limb and list items merged
// only with their neighbours.
void SetBatching(engine::Engine& engine, bool on) {
    engine.Service<engine::Renderer>().settings.batchLists = on;
    for (const engine::Ref<Table>& ref : ResturantManager::instance->tables) {
        if (const Table* table = ref.Get()) {
            for (engine::FigureBatch* figure :
                 table->object().GetComponentsInChildren<engine::FigureBatch>()) {
                figure->SetEnabled(on);
            }
        }
    }
}

// One frame drawn and read back (the read is the sync point: offscreen surfaces are never
// swapped), in milliseconds of the wall clock.
double TimedFrame(engine::Engine& engine) {
    const auto start = std::chrono::steady_clock::now();
    engine.Frame(kStep);
    benchmark::DoNotOptimize(engine.Service<engine::Renderer>().Screenshot().pixels.data());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// With MENU_TRAINER_DRAW_SHOTS set to a folder, pictures of the view as batched, to compare
// builds by: the view itself and, from the overview, every close-up of the room (tables,
// tablet, pass), after which the camera comes back.
const char* ShotFolder() {
    return std::getenv("MENU_TRAINER_DRAW_SHOTS");
}

void WriteShot(engine::Engine& engine, const std::string& view) {
    engine.Service<engine::PictureStreaming>().FinishDecodes();
    engine.Frame(kStep);
    const auto png = engine::EncodePng(engine.Service<engine::Renderer>().Screenshot());
    if (png) {
        engine::Files::WriteBytes(std::string(ShotFolder()) + "/GameScene-" + view + ".png", *png);
    }
}

void WriteShots(engine::Engine& engine, bool closeUp) {
    if (ShotFolder() == nullptr) {
        return;
    }
    WriteShot(engine, closeUp ? "closeup" : "overview");
    if (closeUp) {
        return;
    }
    const std::vector<engine::Ref<ZoomSpot>> spots = ZoomSpot::orderedInstances;
    for (std::size_t i = 0; i < spots.size(); ++i) {
        if (ZoomSpot* spot = spots[i].Get()) {
            spot->OverrideZoomSpot();
            for (int frame = 0; frame < kZoomFrames; ++frame) {
                engine.Frame(kStep);
            }
            WriteShot(engine, "spot" + std::to_string(i));
        }
    }
    CameraTableZoom::ReleaseZoom();
    for (int frame = 0; frame < kZoomFrames; ++frame) {
        engine.Frame(kStep);
    }
}

// Draw calls and triangles of GameScene's full room, offscreen at the portrait design size,
// against the reference drawn without batching in the same run: the frame drawn and read back
// (ratio = batched / reference) and the renderer's own share of it (render_ratio).
void BM_GameSceneDraws(benchmark::State& state, bool closeUp) {
    const std::filesystem::path dir = mtbench::MakeDataDir();
    {
        engine::Engine engine(engine::EngineConfig{dir.string(), 7});
        content::RegisterContent(engine);
        Table* busiest = FillTheRoom(engine);
        if (busiest == nullptr) {
            state.SkipWithError("the shift did not open");
            return;
        }
        std::string error;
        // Opened once the room is full: the walk in runs on the null backend, so it is quick.
        if (!engine.Service<engine::Renderer>().OpenWindow(engine::WindowOptions{.offscreen = true},
                                                           &error)) {
            state.SkipWithError(("no OpenGL context: " + error).c_str());
            return;
        }
        if (closeUp && busiest->zoomSpot) {
            busiest->zoomSpot->OverrideZoomSpot();
        }
        for (int i = 0; i < kZoomFrames; ++i) {
            engine.Frame(kStep);
        }
        WriteShots(engine, closeUp);
        const engine::RenderStats& stats = engine.Service<engine::Renderer>().stats();
        double batched = 0.0;
        double reference = 0.0;
        double batchedRender = 0.0;  // the renderer's own share: planning and issuing the calls
        double referenceRender = 0.0;
        int referenceCalls = 0;
        int drawCalls = 0;
        int triangles = 0;
        // Reference, batched, batched, reference: what drifts over the run weighs on both.
        for (auto _ : state) {
            for (const bool on : {false, true, true, false}) {
                SetBatching(engine, on);
                (on ? batched : reference) += TimedFrame(engine);
                (on ? batchedRender : referenceRender) += stats.renderMilliseconds;
                (on ? drawCalls : referenceCalls) = stats.drawCalls;
                triangles = on ? stats.triangles : triangles;
            }
        }
        const auto frames = 2.0 * static_cast<double>(state.iterations());
        state.counters["customers"] =
            static_cast<double>(CustomerManager::currentCustomerList.size());
        state.counters["draw_calls"] = drawCalls;
        state.counters["triangles"] = triangles;
        state.counters["reference_draw_calls"] = referenceCalls;
        state.counters["frame_ms"] = batched / frames;
        state.counters["reference_frame_ms"] = reference / frames;
        state.counters["ratio"] = reference > 0.0 ? batched / reference : 0.0;
        state.counters["render_ms"] = batchedRender / frames;
        state.counters["reference_render_ms"] = referenceRender / frames;
        state.counters["render_ratio"] =
            referenceRender > 0.0 ? batchedRender / referenceRender : 0.0;
    }
    mtbench::RemoveDataDir(dir);
}

BENCHMARK_CAPTURE(BM_GameSceneDraws, Overview, false)
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GameSceneDraws, CloseUp, true)->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace

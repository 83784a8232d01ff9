// A full menu load of the demo restaurant from the real back office (a child process on
// 127.0.0.1), headless, with frames paced at 60 per second as on a phone: once with an empty
// picture cache (58 pictures downloaded, decoded and stored) and once with a warm one (every
// picture read from disk). The time is from opening "LoadScene" until every picture has been
// answered; counters give the menu's arrival, the switch to "GameModeSelection" (which waits
// for the loading watch's next one-second check) and the longest frame of the load.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "backoffice/support/BackOfficeProcess.h"
#include "bench/BenchSupport.h"
#include "game/catalogue/MealManager.h"
#include "game/service/MenuGetter.h"
#include "game/service/MenuServiceSupport.h"

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr auto framePeriod = std::chrono::microseconds(16'667);
constexpr int maxLoadFrames = 60 * 60;

// One back office for every benchmark of the run, started on first use.
struct BackOffice {
    BackOffice()
        : folder(mtbench::MakeDataDir()),
          process({"--db", (folder / "menu.db").string(), "--port", "0", "--demo"}),
          url("http://" + process.FirstLine().substr(std::string("listening on ").size()) + "/") {}
    ~BackOffice() {
        process.Stop();
        mtbench::RemoveDataDir(folder);
    }

    std::filesystem::path folder;
    backofficetest::ServerProcess process;
    std::string url;
};

const std::string& BackOfficeUrl() {
    static BackOffice backOffice;
    return backOffice.url;
}

struct LoadTimes {
    double menuMs = 0.0;
    double picturesMs = 0.0;
    double sceneMs = 0.0;
    double longestFrameMs = 0.0;
    bool finished = false;
};

bool AllPicturesAnswered() {
    return !MealManager::allCatagories.empty() && MenuGetter::loadingImageRequests &&
           MenuGetter::loadingImageRequests->empty();
}

// Signs in, then opens "LoadScene" and runs paced frames until "GameModeSelection" is open.
LoadTimes LoadMenu(const std::string& dataDir) {
    servicetest::GameRun run(dataDir, BackOfficeUrl());
    LoadTimes times;
    if (run.SignIn("demo@menu-trainer.local", "demo") != true) {
        return times;
    }
    run.engine.LoadScene("LoadScene");
    const Clock::time_point start = Clock::now();
    Clock::time_point deadline = start;
    auto since = [&start] { return Milliseconds(Clock::now() - start).count(); };
    for (int frame = 0; frame < maxLoadFrames; ++frame) {
        const Clock::time_point frameStart = Clock::now();
        run.engine.Frame(servicetest::GameRun::frameStep);
        times.longestFrameMs =
            std::max(times.longestFrameMs, Milliseconds(Clock::now() - frameStart).count());
        if (times.menuMs == 0.0 && !MealManager::allCatagories.empty()) {
            times.menuMs = since();
        }
        if (times.picturesMs == 0.0 && AllPicturesAnswered()) {
            times.picturesMs = since();
        }
        if (run.engine.ActiveSceneName() == "GameModeSelection") {
            times.sceneMs = since();
            times.finished = times.picturesMs > 0.0;
            return times;
        }
        deadline += framePeriod;
        std::this_thread::sleep_until(deadline);
    }
    return times;
}

void Report(benchmark::State& state, const LoadTimes& times) {
    if (!times.finished) {
        state.SkipWithError("the menu load did not finish with every picture answered");
        return;
    }
    state.SetIterationTime(times.picturesMs / 1000.0);
    state.counters["menu_ms"] = times.menuMs;
    state.counters["scene_ms"] = times.sceneMs;
    state.counters["longest_frame_ms"] = times.longestFrameMs;
    state.counters["pictures"] = static_cast<double>(MenuGetter::totalLoadingImageRequests);
}

void BM_MenuLoadEmptyCache(benchmark::State& state) {
    for (auto _ : state) {
        const std::filesystem::path dataDir = mtbench::MakeDataDir();
        const LoadTimes times = LoadMenu(dataDir.string());
        mtbench::RemoveDataDir(dataDir);
        Report(state, times);
    }
}
BENCHMARK(BM_MenuLoadEmptyCache)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_MenuLoadWarmCache(benchmark::State& state) {
    const std::filesystem::path dataDir = mtbench::MakeDataDir();
    if (!LoadMenu(dataDir.string()).finished) {
        state.SkipWithError("the cache could not be filled");
    }
    for (auto _ : state) {
        Report(state, LoadMenu(dataDir.string()));
    }
    mtbench::RemoveDataDir(dataDir);
}
BENCHMARK(BM_MenuLoadWarmCache)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

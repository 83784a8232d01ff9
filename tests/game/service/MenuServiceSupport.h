#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/files/FileWriter.h"
#include "engine/pictures/Picture.h"
#include "engine/pictures/PictureCodec.h"
#include "game/catalogue/MealManager.h"
#include "game/service/LoadingManager.h"
#include "game/service/MenuGetter.h"
#include "game/service/RecordingBridge.h"

namespace servicetest {

// The names of the catalogue's categories, in catalogue order.
inline std::vector<std::string> CatalogueNames() {
    std::vector<std::string> names;
    for (const auto& catagory : MealManager::allCatagories) {
        names.push_back(catagory->name);
    }
    return names;
}

// The labels of the "Game loading" events the host was given, in order.
inline std::vector<std::string> LoadingEvents(const testsupport::RecordingBridge& host) {
    std::vector<std::string> labels;
    for (const auto& call : host.calls) {
        if (call.method == "triggerGoogleAnalyticsEvent" &&
            call.arguments.at(2) == "Game loading") {
            labels.push_back(call.arguments.at(3));
        }
    }
    return labels;
}

// Runs the tasks a test starts itself.
struct TaskOwner : engine::Component {};

// A picture of one colour, so that a decoded copy can be told apart from another one.
inline engine::Picture SolidPicture(int width, int height, std::uint8_t red) {
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < width * height; ++i) {
        rgba.insert(rgba.end(), {red, 40, 200, 255});
    }
    return engine::Picture(width, height, std::move(rgba));
}

inline std::string PngBytes(int width, int height, std::uint8_t red = 10) {
    const auto bytes = engine::EncodePng(SolidPicture(width, height, red));
    return std::string(bytes->begin(), bytes->end());
}

// One run of the game on `dataDir`: a fresh Engine (so the process-wide state starts anew) with
// "LoadScene" carrying MenuGetter (and, with `loadingScreen`, the LoadingManager that moves on
// by itself) and an empty "GameModeSelection", talking to `apiUrl`.
class GameRun {
public:
    GameRun(const std::string& dataDir, const std::string& apiUrl, bool loadingScreen = false)
        : engine(engine::EngineConfig{dataDir, 7u}) {
        engine.RegisterScene("LoadScene", [this, loadingScreen](engine::Engine& e) {
            builtScenes.push_back("LoadScene");
            e.CreateObject("MenuGetter").AddComponent<MenuGetter>();
            if (loadingScreen) {
                e.CreateObject("LoadingManager").AddComponent<LoadingManager>();
            }
        });
        engine.RegisterScene("GameModeSelection", [this](engine::Engine&) {
            builtScenes.push_back("GameModeSelection");
        });
        MenuGetter::_apiURL = apiUrl;
    }

    // Steps frames of 1/60 s until `done` holds, at most `maxFrames`. `pause` after each frame
    // lets a server answer; a pause of one frame keeps the engine's clock behind real time, so
    // the loading watch never sees a stall that real time would not.
    bool StepUntil(const std::function<bool()>& done, int maxFrames,
                   std::chrono::milliseconds pause = std::chrono::milliseconds(1)) {
        for (int frame = 0; frame < maxFrames && !done(); ++frame) {
            engine.Frame(frameStep);
            ++framesRun;
            std::this_thread::sleep_for(pause);
        }
        return done();
    }

    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine.Frame(frameStep);
            ++framesRun;
        }
    }

    // Opens "LoadScene" and steps until "GameModeSelection" is open.
    // Ends once the cache files written in the background are on the disk too.
    bool LoadMenu(int maxFrames, std::chrono::milliseconds pause = std::chrono::milliseconds(1)) {
        engine.LoadScene("LoadScene");
        const bool loaded = StepUntil(
            [this] { return engine.ActiveSceneName() == "GameModeSelection"; }, maxFrames, pause);
        engine.Service<engine::FileWriter>().Flush();
        return loaded;
    }

    // One sign-in attempt; the outcome handed to the callback, or nothing if none came.
    std::optional<bool> SignIn(const std::string& email, const std::string& password) {
        MenuGetter::loginEmail = email;
        MenuGetter::loginPassword = password;
        auto outcome = std::make_shared<std::optional<bool>>();
        auto* owner = engine.CreateObject("sign-in").AddComponent<TaskOwner>();
        owner->StartTask(MenuGetter::LoginAttempt([outcome](bool success) { *outcome = success; }));
        StepUntil([outcome] { return outcome->has_value(); }, 3000);
        return *outcome;
    }

    static constexpr float frameStep = 1.0f / 60.0f;

    engine::Engine engine;
    std::vector<std::string> builtScenes;
    int framesRun = 0;
};

}  // namespace servicetest

/*
 * Starts the game program: it reads the options, sets up what they ask for, runs the frames and
 * turns the outcome into an exit code. The log file and input script come first, then the Java
 * host, then the Engine, whose services are configured before the start scene loads. The helpers
 * that watch or steer the run are given the engine and made before that load, and their faults are
 * read once RunFrames returns. The exit code is 2 for a failed setup or a reported scene or level
 * fault, 1 when the final screenshot fails, and 0 otherwise.
 */
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/AutoplayOption.h"
#include "app/CommandLine.h"
#include "app/FirstSceneGuard.h"
#include "app/GameLoop.h"
#include "app/LevelOption.h"
#include "app/SceneScreenshots.h"
#include "app/StartScene.h"
#include "app/StatsOverlay.h"
#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/files/Resources.h"
#include "engine/host/JniBridge.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputService.h"
#include "engine/render/Renderer.h"
#include "engine/util/Log.h"
#include "game/service/MenuGetter.h"
#include "game/service/NativeAPI.h"
#include "game/service/NativeAppAPI.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const app::ParseResult parsed = app::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "menu-trainer: %s\n", parsed.error.c_str());
        return 2;
    }
    const app::GameOptions& options = parsed.options;
    if (options.help) {
        std::fputs(app::UsageText().c_str(), stdout);
        return 0;
    }
    // The log file is set before any other setup, so that what the later steps log goes to it.
    if (!options.logFile.empty() && !engine::Log::SetFile(options.logFile)) {
        std::fprintf(stderr, "menu-trainer: cannot write the log file %s\n",
                     options.logFile.c_str());
        return 2;
    }
    // Parsed now but played later: a bad script ends the run before the Java host or the Engine
    // starts, while the InputService that takes it is reached through the Engine. It is declared
    // outside the if to live until then.
    engine::InputScriptParse script;
    if (!options.inputScript.empty()) {
        script = engine::LoadInputScript(options.inputScript);
        if (!script.error.empty()) {
            std::fprintf(stderr, "menu-trainer: %s\n", script.error.c_str());
            return 2;
        }
    }
    if (!options.hostClassPath.empty()) {
        try {
            NativeAPI::SetBridge(engine::JniBridge::StartEmbedded(options.hostClassPath));
            NativeAPI::SetJavaClass(options.hostClass);
        } catch (const engine::JavaException& failure) {
            std::fprintf(stderr, "menu-trainer: the Java host did not start: %s\n", failure.what());
            return 2;
        }
    }

    engine::Engine engine(engine::EngineConfig{options.dataDir, options.seed});
    // Set after the Engine, which resets the client's address; a host's own address still wins.
    if (!options.apiUrl.empty() && NativeAppAPI::getAPIUrl() == NativeAppAPI::defaultURL) {
        MenuGetter::_apiURL = options.apiUrl;
    }
    engine::Log::Info("assets: " + engine::Resources::Root());
    content::RegisterContent(engine);
    // The choice needs the registered content and the bridge, so both steps come before it.
    const app::StartSceneChoice start =
        app::ChooseStartScene(engine, options.startScene, NativeAPI::HostPresent());
    if (!start.error.empty()) {
        std::fprintf(stderr, "menu-trainer: %s\n", start.error.c_str());
        return 2;
    }
    // Plain headless runs keep the null renderer: they count draw calls but draw no pixels.
    engine::Renderer& renderer = engine.Service<engine::Renderer>();
    renderer.SetStatsLogging(options.stats);
    // With a screen, a window opens. Headless with a screenshot folder opens an offscreen one,
    // since the pictures need real pixels. Headless without that folder skips this block.
    if (!options.headless || !options.screenshotDir.empty()) {
        engine::WindowOptions window;
        window.offscreen = options.headless;
        window.width = options.windowWidth;
        window.height = options.windowHeight;
        window.api = options.glApi;
        std::string error;
        if (!renderer.OpenWindow(window, &error)) {
            if (options.headless) {
                std::fprintf(stderr, "menu-trainer: cannot render offscreen: %s\n", error.c_str());
            } else {
                std::fprintf(stderr,
                             "menu-trainer: cannot open a window: %s; use --headless to run "
                             "without one\n",
                             error.c_str());
            }
            return 2;
        }
    }
    engine::InputService& input = engine.Service<engine::InputService>();
    if (!options.inputScript.empty()) {
        input.PlayScript(std::move(script.script));
    }
    // This and the other helpers below are declared after the engine, so they are destroyed before
    // it, in reverse order.
    std::unique_ptr<app::SceneScreenshots> screenshots;
    if (!options.screenshotDir.empty()) {
        screenshots = std::make_unique<app::SceneScreenshots>(
            engine, renderer, options.screenshotDir, options.screenshotEvery);
    }
    std::unique_ptr<app::StatsOverlay> statsOverlay;
    if (options.stats) {
        statsOverlay = std::make_unique<app::StatsOverlay>(engine);
    }
    // Made before LoadScene, so that it is in place when the first scene loads.
    const app::FirstSceneGuard firstScene(engine);
    std::unique_ptr<app::LevelOption> level;
    if (!options.levelCatagory.empty()) {
        level = std::make_unique<app::LevelOption>(engine, options.levelCatagory,
                                                   options.levelDifficulty, options.headless);
    }
    std::unique_ptr<app::AutoplayOption> autoplay;
    // The last argument tells AutoplayOption whether a level was also asked for on the command
    // line.
    if (options.autoplay) {
        autoplay = std::make_unique<app::AutoplayOption>(engine, *options.autoplay,
                                                         !options.levelCatagory.empty());
    }
    // An empty name is not an error: the frames still run, only without a scene.
    if (start.scene.empty()) {
        engine::Log::Info("the scene list is empty; running without a scene");
    } else {
        engine.LoadScene(start.scene);
    }
    app::RunFrames(engine, options);
    if (!firstScene.fault().empty()) {
        std::fprintf(stderr, "menu-trainer: %s\n", firstScene.fault().c_str());
        return 2;
    }
    // A level fault fails only a headless run; with a window the program still ends normally.
    if (level != nullptr && !level->fault().empty() && options.headless) {
        std::fprintf(stderr, "menu-trainer: %s\n", level->fault().c_str());
        return 2;
    }
    // Reached only when no fault ended the run above, so a failed run writes no final picture.
    if (screenshots != nullptr && !screenshots->WriteFinal()) {
        return 1;
    }
    return 0;
}

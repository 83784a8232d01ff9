#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameLoop.h"
#include "app/StartScene.h"
#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/host/JniBridge.h"
#include "engine/util/Log.h"
#include "game/service/NativeAPI.h"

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
    if (!options.logFile.empty() && !engine::Log::SetFile(options.logFile)) {
        std::fprintf(stderr, "menu-trainer: cannot write the log file %s\n",
                     options.logFile.c_str());
        return 2;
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
    content::RegisterContent(engine);
    const app::StartSceneChoice start = app::ChooseStartScene(engine, options.startScene);
    if (!start.error.empty()) {
        std::fprintf(stderr, "menu-trainer: %s\n", start.error.c_str());
        return 2;
    }
    if (start.scene.empty()) {
        engine::Log::Info("the scene list is empty; running without a scene");
    } else {
        engine.LoadScene(start.scene);
    }
    app::RunFrames(engine, options);
    return 0;
}

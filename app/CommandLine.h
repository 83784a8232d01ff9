#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/GlApi.h"
#include "game/shift/autoplay/AutoPlayMode.h"

namespace app {

// What the game binary was asked to do.
struct GameOptions {
    bool help = false;
    bool headless = false;
    std::uint64_t frames = 0;  // 0 = until the game quits
    float fixedDeltaSeconds = 1.0f / 60.0f;
    // Headless only: each fixed step also takes that long on the wall clock, so scripted input
    // meets the service's replies as a person's would.
    bool realtime = false;
    std::uint32_t seed = 0;
    bool seedGiven = false;
    std::string dataDir;
    std::string startScene;
    // A learn-menu level to open once loading ends, instead of the game choice; an empty
    // category: none.
    std::string levelCatagory;
    int levelDifficulty = 0;
    // The built-in player of the shifts; with a level, the run ends two seconds after its end
    // screen shows.
    std::optional<AutoPlayMode> autoplay;
    std::string logFile;
    // Both or neither: an embedded JVM with this class path, and the host class to use in it.
    std::string hostClassPath;
    std::string hostClass;
    // PNGs of each scene once it has settled, and of the last frame; headless runs render
    // offscreen for them.
    std::string screenshotDir;
    // With a screenshot folder: also a PNG every that many frames of a settled scene; 0: none.
    int screenshotEvery = 0;
    // The window's size in screen points, or the offscreen surface's in pixels; 0 x 0 picks the
    // default (a portrait window that fits the display, or the 1080x1920 design size).
    int windowWidth = 0;
    int windowHeight = 0;
    // The kind of GL context frames are drawn with (a window, or --screenshot-dir's surface).
    engine::GlApi glApi = engine::GlApi::Auto;
    bool stats = false;       // show and log the renderer's frame stats every second
    std::string inputScript;  // a file of scripted input played into the run
    // The service address used when the host gives none, instead of the build's; ends in "/".
    std::string apiUrl;
};

struct ParseResult {
    GameOptions options;
    std::string error;  // one line; empty when the command line was fine
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace app

#pragma once

#include <cstdint>
#include <string>

namespace engine {
class Engine;
}

namespace app {

// The --level option: once loading ends (the first time the game choice opens, where loading
// leads) it launches the learn-menu level of that category and difficulty as the main menu
// would, so the tutorial opens for difficulty 0 of the first category. A category the menu does
// not have is logged with the ones it has; a headless run then quits and keeps the fault, for
// main to print and exit 2 with.
class LevelOption {
public:
    LevelOption(engine::Engine& engine, std::string catagory, int difficulty, bool headless);
    ~LevelOption();
    LevelOption(const LevelOption&) = delete;
    LevelOption& operator=(const LevelOption&) = delete;

    // "--level: ...", or empty.
    const std::string& fault() const { return error; }

private:
    void AfterFrame();
    void Launch();

    engine::Engine& engine;
    std::string catagory;
    int difficulty;
    bool headless;
    bool done = false;
    std::uint64_t hook = 0;
    std::string error;
};

}  // namespace app

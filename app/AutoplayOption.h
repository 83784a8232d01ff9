#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Handle.h"
#include "game/shift/autoplay/AutoPlayMode.h"

namespace engine {
class Engine;
}

class AutoPlayer;
class MenuPlayer;

namespace app {

// The --autoplay option: every shift scene that opens (a level, its restart, the next level)
// gets the built-in player in the chosen mode. With `quitAfterEnd` (a run opened with --level)
// the run ends two seconds of real time after the end screen shows, which pauses the game.
// Without it, `win` is the attract mode: the menus' player goes from the game choice to the
// main menu's next level and from each end screen on, until the run's frames are spent.
class AutoplayOption {
public:
    // Real seconds the end screen stays before the run ends.
    static constexpr float endScreenSeconds = 2.0f;

    AutoplayOption(engine::Engine& engine, AutoPlayMode mode, bool quitAfterEnd);
    ~AutoplayOption();
    AutoplayOption(const AutoplayOption&) = delete;
    AutoplayOption& operator=(const AutoplayOption&) = delete;

private:
    void AfterFrame();

    engine::Engine& engine;
    AutoPlayMode mode;
    bool quitAfterEnd;
    engine::Ref<AutoPlayer> player;
    engine::Ref<MenuPlayer> menuPlayer;
    std::optional<float> endShownAt;
    std::uint64_t hook = 0;
};

}  // namespace app

#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/catalogue/LevelSettings.h"

// The shift controller, one per game scene. So far it holds the process-wide level settings
// and the shift's clock, which the music and the pause screen read; the shift's own steps come
// with the shift.
class LevelController : public engine::Component {
public:
    // The live controller.
    static engine::Ref<LevelController> instance;
    // True from the controller's creation until its level ends.
    static bool inGame;
    // Mistakes made in this level.
    static std::int32_t mistakes;
    // What the next game, tutorial or pairing scene plays; always the latest launch request.
    static std::shared_ptr<LevelSettings> toLoadLevelSettings;
    // The level being played.
    static std::shared_ptr<LevelSettings> currentLevelSettings;

    float levelTime = 0.0f;  // seconds of the current clock run
    float _timeLeft = 0.0f;
    float _tip = 0.0f;

    // All read the live controller; 0 without one.
    static float timeLeft();
    static float timeSinceStart();
    // Time since the clock started over the level's length (not over levelTime, which the
    // pairing quiz restarts per question). 0 without a level or for a level of length 0.
    static float normalizedLevelTime();
    static float tip();
};

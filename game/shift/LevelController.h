#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/catalogue/EndGameReason.h"
#include "game/catalogue/LevelSettings.h"

namespace engine {
template <class T>
class ComponentType;
}  // namespace engine

// The shift controller, one per game scene: the clock, the tip total, the mistakes and the
// decision that the level is over. The rest of the shift reaches it through the static
// operations, which act on the live controller and do nothing without one.
class LevelController : public engine::Component {
public:
    // What documents may set on it.
    static void Describe(engine::ComponentType<LevelController>& type);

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

    // Mistakes that end the level: the third one does.
    static constexpr std::int32_t mistakesAllowed = 2;
    // Tips from this size on are heard.
    static constexpr float audibleTip = 0.99f;

    float levelTime = 0.0f;  // seconds of the current clock run
    // Only the first entry is used: the level's name when the scene opens without a level.
    std::vector<std::string> levelCatagoryNames;
    // Whether the dialogue system makes the food tray.
    bool needsTray = true;
    float _timeLeft = 0.0f;
    float _tip = 0.0f;
    // Played when the scene opens without a chosen level.
    LevelSettings defaultLevelSettings{GameMode::learnMenu, "defaultLevel", 0, {}, 60.0f, 5};

    // All read the live controller; 0 without one.
    static float timeLeft();
    static float timeSinceStart();
    // Time since the clock started over the level's length (not over levelTime, which the
    // pairing quiz restarts per question). 0 without a level or for a level of length 0.
    static float normalizedLevelTime();
    static float tip();

    // Tips are summed unrounded; only the displays round.
    static void GiveTip(float tip);
    // The third mistake ends the level.
    static void MistakeMade();
    // Restarts the clock with `time` seconds.
    static void UpdateTimer(float time);
    // Ends the running level once: records the outcome, shows the end screen, stores a won
    // level's score and sends the analytics event. Later calls change nothing.
    static void EndGame(EndGameReason reason);
    // Leaves the running level without ending it: no outcome, no event, no restart hook.
    static void LeaveLevel();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void TakeLevelSettings();
};

/*
 * Runs one level from scene start to its end. Awake publishes the controller and settles which
 * settings are played, Start passes on the customer count, and Update runs the clock down and
 * looks for an ending. Tips and mistakes arrive through static calls. The endings decided here
 * meet in EndGame, where inGame ensures that a level is closed only once.
 */
#include "game/shift/LevelController.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Time.h"
#include "engine/documents/ComponentType.h"
#include "game/audio/AudioManager.h"
#include "game/catalogue/MealManager.h"
#include "game/catalogue/SaveManager.h"
#include "game/common/GameResources.h"
#include "game/menus/LevelLoader.h"
#include "game/menus/PauseManager.h"
#include "game/service/GoogleEventsManager.h"
#include "game/shift/EndGameInfo.h"
#include "game/shift/ShiftCounts.h"
#include "game/shift/hud/EndScreenManager.h"

engine::Ref<LevelController> LevelController::instance;
bool LevelController::inGame = false;
std::int32_t LevelController::mistakes = 0;
std::shared_ptr<LevelSettings> LevelController::toLoadLevelSettings;
std::shared_ptr<LevelSettings> LevelController::currentLevelSettings;

namespace {

engine::ProcessStateReset resetLevelController([] {
    LevelController::instance = {};
    LevelController::inGame = false;
    LevelController::mistakes = 0;
    LevelController::toLoadLevelSettings = nullptr;
    LevelController::currentLevelSettings = nullptr;
});

// Replaces the whole list with one name, which TakeLevelSettings then finds at index 0.
void SetLevelCatagoryName(LevelController& controller, std::string name) {
    controller.levelCatagoryNames = {std::move(name)};
}

// Documents set only these three; TakeLevelSettings fills in the difficulty and the categories,
// and replaces the name.
void DescribeLevelSettings(engine::FieldTableBuilder<LevelSettings>& fields) {
    fields.Field("levelName", &LevelSettings::levelName)
        .Field("levelLength", &LevelSettings::levelLength)
        .Field("numberOfCustomers", &LevelSettings::numberOfCustomers);
}

}  // namespace

float LevelController::timeLeft() {
    const LevelController* live = instance.Get();
    return live != nullptr ? live->_timeLeft : 0.0f;
}

float LevelController::timeSinceStart() {
    const LevelController* live = instance.Get();
    // Counts from the last clock restart: after UpdateTimer(20) and 5 seconds of play it is 20 -
    // 15 = 5.
    return live != nullptr ? live->levelTime - live->_timeLeft : 0.0f;
}

float LevelController::normalizedLevelTime() {
    // A zero length would make the music's pitch NaN for the whole shift.
    if (!instance || currentLevelSettings == nullptr || currentLevelSettings->levelLength <= 0.0f) {
        return 0.0f;
    }
    // For a level of 60 seconds, 15 seconds in gives 0.25.
    return timeSinceStart() / currentLevelSettings->levelLength;
}

float LevelController::tip() {
    const LevelController* live = instance.Get();
    return live != nullptr ? live->_tip : 0.0f;
}

void LevelController::Awake() {
    instance = engine::Ref(this);
    inGame = true;
    mistakes = 0;
    // Lets LevelLoader end this level without knowing the controller; EndGame and LeaveLevel take
    // the hook away again.
    LevelLoader::endRunningLevel = &LevelController::EndGame;

    GameResources::GetGameUI();  // logs a missing template; the shift then runs without a HUD
    AudioManager::Intialize();
    PauseManager::SetPaused(false);

    TakeLevelSettings();
    // TakeLevelSettings has made sure that toLoadLevelSettings is set, so it must run before this
    // line.
    levelTime = _timeLeft = toLoadLevelSettings->levelLength;
}

void LevelController::TakeLevelSettings() {
    if (toLoadLevelSettings == nullptr) {
        // A copy, so the changes below leave the component's own defaults untouched.
        auto fallback = std::make_shared<LevelSettings>(defaultLevelSettings);
        fallback->levelName = levelCatagoryNames.empty() ? std::string() : levelCatagoryNames[0];
        fallback->difficulty = 0;
        fallback->catagories = MealManager::allCatagories;
        // The fallback stays here as the launch request, so a later scene plays it again unless
        // another level is set.
        toLoadLevelSettings = fallback;
    }
    // Both pointers now share one object, so the category change below shows through
    // toLoadLevelSettings too.
    currentLevelSettings = toLoadLevelSettings;
    std::vector<std::shared_ptr<Catagory>>& catagories = currentLevelSettings->catagories;
    // A single null entry replaces the whole list; an empty list is kept.
    if (std::ranges::any_of(catagories, [](const auto& c) { return c == nullptr; })) {
        catagories = MealManager::allCatagories;
    }
    currentLevelSettings->ReIntialize();
}

void LevelController::Start() {
    if (toLoadLevelSettings != nullptr) {
        ShiftCounts::SetTotalNumberOfCustomers(toLoadLevelSettings->numberOfCustomers);
    }
}

void LevelController::Update() {
    // Stops at 0, so the time since the start never exceeds levelTime.
    _timeLeft = std::max(_timeLeft - engine::Time::deltaTime(), 0.0f);
    if (currentLevelSettings == nullptr || currentLevelSettings->gameMode != GameMode::learnMenu) {
        return;  // the pairing quiz ends its level itself
    }
    // The clock first: a last customer leaving as time runs out does not win the level.
    if (_timeLeft <= 0.0f) {
        EndGame(EndGameReason::timeOver);
    } else if (ShiftCounts::TotalNumberOfCustomers() != 0 &&
               ShiftCounts::NumberOfCustomersLeftToServe() <= 0) {
        // A total of 0 does not count as everyone served, so such a level ends by the clock or by
        // mistakes.
        EndGame(EndGameReason::customersServed);
    }
}

void LevelController::GiveTip(float tip) {
    LevelController* live = instance.Get();
    if (live == nullptr) {
        return;
    }
    if (tip >= audibleTip) {
        if (AudioManager* audio = AudioManager::instance.Get()) {
            audio->sfxAudio.PlayCashRecived();
        }
    }
    // Small tips count as well: 0.5 is added without a sound.
    live->_tip += tip;
}

void LevelController::MistakeMade() {
    ++mistakes;
    if (AudioManager* audio = AudioManager::instance.Get()) {
        audio->sfxAudio.PlayMistakeClip();
    }
    // With 2 allowed, the first and second mistakes pass and the count of 3 ends the level.
    if (mistakes > mistakesAllowed) {
        EndGame(EndGameReason::tooManyMistakes);
    }
}

void LevelController::UpdateTimer(float time) {
    if (LevelController* live = instance.Get()) {
        // Both are set so that timeSinceStart begins again at 0.
        live->levelTime = time;
        live->_timeLeft = time;
    }
}

void LevelController::EndGame(EndGameReason reason) {
    if (!inGame || !instance) {
        return;
    }
    // Cleared before the work below, so a call to EndGame made during it returns at once.
    inGame = false;
    LevelLoader::endRunningLevel = nullptr;
    if (reason == EndGameReason::Restart) {
        // A restart is recorded as one mistake over the limit, here 3, whatever the count was.
        mistakes = mistakesAllowed + 1;
    }
    EndGameInfo::won = reason == EndGameReason::customersServed;
    // The outcome is stored before the end screen is enabled, because that screen reads it.
    EndGameInfo::tip = tip();
    EndScreenManager::EnableEndScreen();
    const LevelSettings* level = currentLevelSettings.get();
    if (level == nullptr) {
        return;
    }
    if (EndGameInfo::won && instance) {
        // The score gets the unrounded tip, and only a win is saved.
        SaveManager::SetCatagoryScore(level->levelName, level->difficulty, tip(), mistakes);
    }
    // Sent for losses and restarts too, with the reason telling them apart.
    GoogleEventsManager::LevelEnded(static_cast<int>(level->catagories.size()), level->difficulty,
                                    reason);
}

void LevelController::LeaveLevel() {
    // With the flag down, a late EndGame call does nothing, so leaving stays without an outcome.
    inGame = false;
    LevelLoader::endRunningLevel = nullptr;
}

void LevelController::Describe(engine::ComponentType<LevelController>& type) {
    // A setter, because documents give one name while the member is a list.
    type.Setter("levelCatagoryName", &SetLevelCatagoryName)
        .Field("needsTray", &LevelController::needsTray)
        .Struct("defaultLevelSettings", &LevelController::defaultLevelSettings,
                &DescribeLevelSettings);
}

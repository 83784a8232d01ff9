/*
 * Keeps the best result per level name and difficulty in the engine's settings store, under text
 * keys built from both. The tip's key doubles as the mark of a won level, so SetCatagoryScore both
 * records a score and unlocks, and the readers test that key first. The two operations on the
 * whole save finish by opening the game-mode selection.
 */
#include "game/catalogue/SaveManager.h"

#include "engine/core/Engine.h"
#include "engine/storage/Settings.h"
#include "game/catalogue/MealManager.h"
#include "game/menus/LevelLoader.h"

namespace {

constexpr std::string_view levelSeparator = "-> ";
// Lower than a tip of 0, so a first win without tips is still stored.
constexpr float noTip = -1.0f;

engine::Settings& Store() {
    return engine::Engine::Current().settings();
}

// Saved progress is found only through this exact text, for example "CatagoryTips: Drinks-> 1";
// changing any part of it orphans existing saves.
std::string LevelKey(std::string_view prefix, std::string_view catagoryName, int level) {
    std::string key(prefix);
    key += catagoryName;
    key += levelSeparator;
    key += std::to_string(level);
    return key;
}

}  // namespace

std::string SaveManager::GetCatagoryTipsKey(std::string_view catagoryName, int level) {
    return LevelKey(catagoryScoreKey, catagoryName, level);
}

std::string SaveManager::GetCatagoryMistakesKey(std::string_view catagoryName, int level) {
    return LevelKey(catagoryMistakesKey, catagoryName, level);
}

void SaveManager::SetCatagoryScore(std::string_view catagoryName, int level, float tip,
                                   std::int32_t mistakes) {
    engine::Settings& store = Store();
    const std::string tipsKey = GetCatagoryTipsKey(catagoryName, level);
    const float stored = store.HasKey(tipsKey) ? store.GetFloat(tipsKey) : noTip;
    // An equal tip keeps the earlier run and its mistakes. Written as a negation so that a NaN tip
    // is turned away as well.
    if (!(tip > stored)) {
        return;
    }
    // The mistakes belong to the run of the tip: a crash between two writes must not pair the
    // new tip with the old mistakes.
    store.Batch([&] {
        store.SetFloat(tipsKey, tip);
        store.SetInt(GetCatagoryMistakesKey(catagoryName, level), mistakes);
    });
}

bool SaveManager::GetCatagoryScore(std::string_view catagoryName, int level, float& tip,
                                   std::int32_t& mistakes) {
    engine::Settings& store = Store();
    const std::string tipsKey = GetCatagoryTipsKey(catagoryName, level);
    if (!store.HasKey(tipsKey)) {
        // Both outputs are set on failure too, so a caller may show them without checking the
        // result.
        tip = 0.0f;
        mistakes = 0;
        return false;
    }
    tip = store.GetFloat(tipsKey);
    mistakes = store.GetInt(GetCatagoryMistakesKey(catagoryName, level), 0);
    return true;
}

bool SaveManager::CatagoryBeaten(std::string_view catagoryName, int level) {
    return Store().HasKey(GetCatagoryTipsKey(catagoryName, level));
}

void SaveManager::DeleteSave() {
    Store().DeleteAll();
    LevelLoader::LoadGameModeSelection();
}

void SaveManager::UnlockAllLevels() {
    for (const auto& catagory : MealManager::allCatagories) {
        for (int difficulty = 0; difficulty <= 2; ++difficulty) {
            // A tip of 0 beats only the missing score (-1), so levels already won keep their tip
            // and mistakes.
            SetCatagoryScore(catagory->name, difficulty, 0.0f, 0);
        }
    }
    LevelLoader::LoadGameModeSelection();
}

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The player's progress in the settings store: per level name and difficulty the best tip and
// the mistakes of the run that set it. A stored tip also means the level has been won.
class SaveManager {
public:
    static constexpr std::string_view catagoryScoreKey = "CatagoryTips: ";
    static constexpr std::string_view catagoryMistakesKey = "CatagoryMistakes: ";

    // catagoryScoreKey + name + "-> " + level.
    static std::string GetCatagoryTipsKey(std::string_view catagoryName, int level);
    static std::string GetCatagoryMistakesKey(std::string_view catagoryName, int level);

    // Stores tip and mistakes together, only when `tip` beats the stored tip (none counts -1).
    static void SetCatagoryScore(std::string_view catagoryName, int level, float tip,
                                 std::int32_t mistakes);
    // True with the stored values when the level was won; otherwise false with tip and mistakes 0.
    static bool GetCatagoryScore(std::string_view catagoryName, int level, float& tip,
                                 std::int32_t& mistakes);
    static bool CatagoryBeaten(std::string_view catagoryName, int level);

    // Wipes the whole settings store, cached menu included, and opens the game-mode selection.
    static void DeleteSave();
    // Marks every learn-menu level of the catalogue as won (tip 0) where it was not yet, then
    // opens the game-mode selection. Pairing levels are left alone.
    static void UnlockAllLevels();
};

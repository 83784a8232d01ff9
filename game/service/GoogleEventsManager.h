#pragma once

#include <string>

#include "game/catalogue/EndGameReason.h"

// Turns moments of the game into analytics events (screen, category, action, label) for the
// host to forward. Nothing waits for or checks the outcome; without a host events are dropped.
class GoogleEventsManager {
public:
    enum class LoadResult : int {
        Successfully = 0,
        ZeroCategories = 1,
        HttpError = 2,
        NetworkError = 3,
        UnkownError = 4,
    };

    static void GameOpened();
    // `error` is only sent for UnkownError (and any value outside the list).
    static void GameLoaded(LoadResult loadResult, const std::string& error);
    // `level` is the number of categories in the level's settings, `difficulty` 0 to 2.
    static void LevelEntered(int level, int difficulty);
    // Sends nothing for a reason outside EndGameReason's values.
    static void LevelEnded(int level, int difficulty, EndGameReason reason);
};

/*
 * Builds the texts of the game's analytics events and passes them to the host. Each public method
 * picks a fixed screen, category and action, gets its label from a helper, and ends in Send, which
 * logs the event before handing it on. No state is kept between calls.
 */
#include "game/service/GoogleEventsManager.h"

#include "engine/util/Log.h"
#include "game/service/NativeAppAPI.h"

namespace {

// Logged as well as sent: without a host the log is the only trace of an event.
void Send(const std::string& screen, const std::string& category, const std::string& action,
          const std::string& label) {
    engine::Log::Info("analytics: " + screen + " | " + category + " | " + action + " | " + label);
    NativeAppAPI::triggerGoogleAnalyticsEvent(screen, category, action, label);
}

constexpr const char* mainScreen = "Game main screen (menu)";

// Level 3 at difficulty 1 gives "3-1".
std::string LevelName(int level, int difficulty) {
    return std::to_string(level) + "-" + std::to_string(difficulty);
}

std::string LoadLabel(GoogleEventsManager::LoadResult loadResult, const std::string& error) {
    using LoadResult = GoogleEventsManager::LoadResult;
    switch (loadResult) {
        case LoadResult::Successfully:
            return "Levels loaded";
        case LoadResult::ZeroCategories:
            return "zero levels loaded";
        case LoadResult::HttpError:
            return "HTTP error";
        case LoadResult::NetworkError:
            return "network error";
        case LoadResult::UnkownError:
            break;
    }
    // Reached by UnkownError through its break and by values outside the enum, as the switch has
    // no default.
    return "UnkownError: " + error;
}

// Null for a reason that has no event.
const char* EndReasonText(EndGameReason reason) {
    // The texts end in a blank because the level name is appended directly.
    switch (reason) {
        case EndGameReason::timeOver:
            return "Lose the level - time over ";
        case EndGameReason::tooManyMistakes:
            return "Lose the level - too many mistakes ";
        case EndGameReason::Restart:
            return "Lose the level - restart ";
        case EndGameReason::customersServed:
            return "Won the level - customers served ";
    }
    return nullptr;
}

}  // namespace

void GoogleEventsManager::GameOpened() {
    Send(mainScreen, "Click", "Open the game", "The game module has opened");
}

void GoogleEventsManager::GameLoaded(LoadResult loadResult, const std::string& error) {
    Send(mainScreen, "Network logs", "Game loading", LoadLabel(loadResult, error));
}

void GoogleEventsManager::LevelEntered(int level, int difficulty) {
    Send("Level entered", "Click", "Open the level", LevelName(level, difficulty));
}

void GoogleEventsManager::LevelEnded(int level, int difficulty, EndGameReason reason) {
    const char* reasonText = EndReasonText(reason);
    // This check must come before the label is built: adding a null pointer to a std::string is
    // undefined behaviour.
    if (reasonText == nullptr) {
        return;
    }
    // A time-over at level 3, difficulty 1 sends "Lose the level - time over 3-1".
    Send("Level menu pop-up", "Click", "Level result", reasonText + LevelName(level, difficulty));
}

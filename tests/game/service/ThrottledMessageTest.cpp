/*
 * Feeds waits in seconds, or no wait at all, to the login manager's throttle message and compares
 * the text in two languages. The text follows the language package that is current at the call, so
 * every row sets its language first.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "game/localisation/LocalizationManager.h"
#include "game/service/ResturantLoginManager.h"
#include "support/EngineFixture.h"

namespace {

// With the shipped language packages.
class ThrottledMessageTest : public testsupport::EngineTest {};

TEST_F(ThrottledMessageTest, TheWaitIsWholeMinutesRoundedUpAndAtLeastOne) {
    const struct {
        const char* language;
        // Empty means the wait is unknown, which gives a sentence without a number; that differs
        // from 0, which still says 1 min.
        std::optional<long> seconds;
        // Null marks the row that is checked by its number of minutes alone.
        const char* said;
    } cases[] = {
        {"English", 0, "Too many tries. Try again in 1 min."},
        {"English", 1, "Too many tries. Try again in 1 min."},
        {"English", 60, "Too many tries. Try again in 1 min."},
        {"English", 61, "Too many tries. Try again in 2 min."},
        {"English", 899, "Too many tries. Try again in 15 min."},
        {"English", 900, "Too many tries. Try again in 15 min."},
        {"English", 901, "Too many tries. Try again in 16 min."},
        {"English", LONG_MAX, nullptr},
        {"English", std::nullopt, "Too many tries. Try again a bit later."},
        {"Ukrainian", 61, "Забагато спроб. Зачекайте 2 хв."},
        {"Ukrainian", 900, "Забагато спроб. Зачекайте 15 хв."},
        {"Ukrainian", std::nullopt, "Забагато спроб. Зачекайте трохи."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " +
                     (c.seconds ? std::to_string(*c.seconds) : "no wait"));
        LocalizationManager::SetLanguagePackage(
            LocalizationManager::GetLanguagePackage(c.language));
        const std::string message = ResturantLoginManager::ThrottledMessage(c.seconds);
        // LONG_MAX is odd, so never a multiple of 60, and the quotient plus one is its rounded-up
        // minute count. Rounding by adding 59 seconds first would overflow a long.
        if (c.said != nullptr) {
            EXPECT_EQ(message, c.said);
        } else {
            // The longest wait a reply can give is still a number of minutes, not an overflow.
            EXPECT_NE(message.find(std::to_string(LONG_MAX / 60 + 1)), std::string::npos)
                << message;
        }
    }
}

}  // namespace

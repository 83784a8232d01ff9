/*
 * Checks that WholeTipText rounds a tip to a whole number and puts the sign of the selected
 * language behind it.
 */
#include "game/shift/hud/TipText.h"

#include <gtest/gtest.h>

#include "game/localisation/LocalizationManager.h"
#include "support/EngineFixture.h"

namespace {

class TipTextTest : public testsupport::EngineTest {};

TEST_F(TipTextTest, AWholeNumberWithHalvesToEvenAndTheSignAfterIt) {
    // Both 4.5 and 5.5 are halves, giving 4 and 6. The -0.2 rounds to zero and must not read
    // \"-0\".
    const struct {
        float tip;
        const char* english;
        const char* ukrainian;
    } cases[] = {
        {4.5f, "4$", "4₴"},     {5.5f, "6$", "6₴"}, {12.5f, "12$", "12₴"},
        {12.51f, "13$", "13₴"}, {0.0f, "0$", "0₴"}, {-0.2f, "0$", "0₴"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tip);
        LocalizationManager::SetLanguage("en");
        EXPECT_EQ(WholeTipText(c.tip), c.english);
        LocalizationManager::SetLanguage("uk");
        EXPECT_EQ(WholeTipText(c.tip), c.ukrainian);
    }
}

}  // namespace

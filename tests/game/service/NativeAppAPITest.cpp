/*
 * Checks how the game talks to the app that hosts it, through the raw NativeAPI calls and the
 * NativeAppAPI calls built on them. A RecordingHost installs its bridge for as long as it lives,
 * the calls under test run against it, and the tests then read what it recorded or compare the
 * returned values with the defaults. The bridge and the host class name are shared by the whole
 * process, so a test that changes them has to put the defaults back before it ends.
 */
#include "game/service/NativeAppAPI.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/host/NoHostBridge.h"
#include "engine/util/Log.h"
#include "game/service/NativeAPI.h"
#include "game/service/RecordingBridge.h"
#include "support/TempDir.h"

namespace {

TEST(NativeAppAPI, FailureThatEscapesTheRawBridgeGivesTheDefaultsWithoutALogLine) {
    testsupport::RecordingHost host;
    // Not a std::exception, so the raw bridge does not catch it.
    host->failure = [] { throw 42; };
    // Starts before the calls, because the last check has to see whatever they log.
    engine::LogCapture log;

    EXPECT_NO_THROW(NativeAppAPI::showHostMainWindow());
    EXPECT_NO_THROW(NativeAppAPI::newPermissions("body"));
    EXPECT_NO_THROW(NativeAppAPI::triggerGoogleAnalyticsEvent("s", "c", "a", "l"));
    EXPECT_EQ(NativeAppAPI::getRequestHeader(), "");
    EXPECT_EQ(NativeAppAPI::getLanguage(), "en");
    EXPECT_EQ(NativeAppAPI::getAPIUrl(), NativeAppAPI::defaultURL);
    EXPECT_TRUE(log.Entries().empty());
}

// Inside a host the game goes to the background; on a desktop without one it closes.
TEST(NativeAppAPI, BackToAppShowsTheHostWindowOrClosesTheGameWithoutAHost) {
    for (const bool hosted : {true, false}) {
        SCOPED_TRACE(hosted ? "with a host" : "without a host");
        testsupport::TempDir data;
        engine::Engine engine{engine::EngineConfig{data.str(), 1u}};
        // Filled only in the hosted pass. Leaving the loop body destroys it, which resets the
        // bridge, so the second pass starts without a host.
        std::optional<testsupport::RecordingHost> host;
        if (hosted) {
            host.emplace();
        }
        NativeAppAPI::BackToApp();
        EXPECT_EQ(engine.QuitRequested(), !hosted);
        if (hosted) {
            ASSERT_EQ((*host)->calls.size(), 1u);
            EXPECT_EQ((*host)->calls[0].method, "showHostMainWindow");
        }
    }
}

TEST(NativeAPI, AHostIsPresentWhileABridgeOtherThanTheNoHostOneIsSet) {
    EXPECT_FALSE(NativeAPI::HostPresent());
    {
        testsupport::RecordingHost host;
        EXPECT_TRUE(NativeAPI::HostPresent());
    }
    EXPECT_FALSE(NativeAPI::HostPresent());
    // Setting the no-host bridge explicitly counts the same as setting none: presence depends on
    // the kind of bridge, not on whether one was set.
    NativeAPI::SetBridge(std::make_shared<engine::NoHostBridge>());
    EXPECT_FALSE(NativeAPI::HostPresent());
    NativeAPI::SetBridge(nullptr);
}

TEST(NativeAppAPI, DefaultUrlIsAnAbsoluteAddressEndingInSlash) {
    const std::string url = NativeAppAPI::defaultURL;
    EXPECT_TRUE(url.starts_with("http://") || url.starts_with("https://")) << url;
    EXPECT_TRUE(url.ends_with("/")) << url;
}

struct UrlCase {
    // Becomes part of the test's name, so GoogleTest needs it to be unique and free of blanks and
    // punctuation.
    const char* name;
    std::string hostAnswer;
    bool usesDefault;
};

// Names the case in test listings instead of its bytes.
void PrintTo(const UrlCase& c, std::ostream* out) {
    *out << c.name;
}

class NativeAppAPIUrl : public ::testing::TestWithParam<UrlCase> {};

TEST_P(NativeAppAPIUrl, AnswerShorterThanFiveCharactersGivesTheDefault) {
    testsupport::RecordingHost host;
    host->stringFields["apiUrl"] = GetParam().hostAnswer;
    EXPECT_EQ(NativeAppAPI::getAPIUrl(),
              GetParam().usesDefault ? NativeAppAPI::defaultURL : GetParam().hostAnswer);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, NativeAppAPIUrl,
    ::testing::Values(UrlCase{"Empty", "", true}, UrlCase{"OneCharacter", "/", true},
                      UrlCase{"FourCharacters", "a://", true},
                      UrlCase{"FiveCharacters", "h://x", false},
                      UrlCase{"FullAddress", "https://menu.example.org/", false},
                      // Eight bytes of UTF-8, but four characters.
                      UrlCase{"FourCyrillicCharacters", "\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x8E", true},
                      UrlCase{"FiveCyrillicCharacters", "\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x8E\xD0\xB8",
                              false}),
    [](const ::testing::TestParamInfo<UrlCase>& info) { return info.param.name; });

TEST(NativeAPI, LooksUpTheChosenHostClassAfreshOnEveryCall) {
    testsupport::RecordingHost host;
    NativeAPI::SetJavaClass("org.example.OtherHost");
    NativeAPI::showHostMainWindow();
    NativeAPI::getLanguage();
    // Two calls leave two entries, so a class found by one call is not kept for the next and a
    // changed name takes effect at once.
    EXPECT_EQ(host->classesLookedUp,
              (std::vector<std::string>{"org.example.OtherHost", "org.example.OtherHost"}));

    NativeAPI::SetJavaClass("");
    NativeAPI::showHostMainWindow();
    ASSERT_EQ(host->classesLookedUp.size(), 3u);
    EXPECT_NE(host->classesLookedUp[2], "org.example.OtherHost");
    EXPECT_FALSE(host->classesLookedUp[2].empty());
}

}  // namespace

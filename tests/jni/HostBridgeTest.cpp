/*
 * Checks the game's calls to its Java host app from end to end, against a Java test host in a JVM
 * inside this process. A table lists each operation once, and three parameterised tests run it
 * with a working host, with one that throws and with none. Each operation is run through NativeAPI
 * and through NativeAppAPI, whose fallbacks can differ. The single tests below cover missing
 * classes and methods, short URLs, exact text transfer and repeated queries. Results are compared
 * with the calls the host recorded and with the captured log.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/util/Log.h"
#include "game/service/GoogleEventsManager.h"
#include "game/service/NativeAPI.h"
#include "game/service/NativeAppAPI.h"
#include "jni/JavaTestHost.h"

namespace {

using jnitest::HostCall;

// These two have to match the answers the Java test host gives by default, since the table expects
// them back unchanged.
const std::string hostHeader = "Authorization,Bearer t0ken\nX-Device,phone";
const std::string hostUrl = "http://127.0.0.1:5999/";
// Holds a marker word that the log is searched for when the host refuses the call.
const std::string permissions = "{\"session\":\"refused-secret\"}";

// One operation with its two entry points, what the host should record and what comes back when
// the host fails.
struct OperationCase {
    const char* name;
    // Runs the operation and gives its result; empty for the operations without one.
    std::function<std::string()> run;
    // Each entry is the host method's name followed by its arguments. The list must not be empty,
    // because the throwing test takes the method to break from its first entry.
    std::vector<HostCall> hostCalls;
    std::string result;
    // When the host throws in hostCalls' first method.
    std::string rawFallback;
    // Differs from rawFallback only for getAPIUrl, where the raw call gives an empty string and
    // the facade its default URL.
    std::string facadeFallback;
    std::function<std::string()> runFacade;
};

// Names the case in test listings instead of its bytes.
void PrintTo(const OperationCase& c, std::ostream* out) {
    *out << c.name;
}

// Gives operations without a result the same shape as the queries, so that one table and one
// comparison serve both.
std::string None(const std::function<void()>& operation) {
    operation();
    return "";
}

// The name is used three times: as the test's name, in the expected log messages and in failure
// output. It is the operation's name, not the host's: getLanguage, for example, calls
// updateLanguageString on the host.
const std::vector<OperationCase> operations = {
    {"showHostMainWindow",
     [] { return None(NativeAPI::showHostMainWindow); },
     {{"showHostMainWindow"}},
     "",
     "",
     "",
     [] { return None(NativeAppAPI::showHostMainWindow); }},
    {"newPermissions",
     [] { return None([] { NativeAPI::newPermissions(permissions); }); },
     {{"newPermissions", permissions}},
     "",
     "",
     "",
     [] { return None([] { NativeAppAPI::newPermissions(permissions); }); }},
    {"triggerGoogleAnalyticsEvent",
     [] { return None([] { NativeAPI::triggerGoogleAnalyticsEvent("s", "c", "a", "l"); }); },
     {{"triggerGoogleAnalyticsEvent", "s", "c", "a", "l"}},
     "",
     "",
     "",
     [] { return None([] { NativeAppAPI::triggerGoogleAnalyticsEvent("s", "c", "a", "l"); }); }},
    {"getRequestHeader",
     NativeAPI::getRequestHeader,
     {{"updateRequestHeader"}},
     hostHeader,
     "",
     "",
     NativeAppAPI::getRequestHeader},
    {"getLanguage",
     NativeAPI::getLanguage,
     {{"updateLanguageString"}},
     "uk",
     "en",
     "en",
     NativeAppAPI::getLanguage},
    {"getAPIUrl",
     NativeAPI::getAPIUrl,
     {{"updateAPIUrl"}},
     hostUrl,
     "",
     NativeAppAPI::defaultURL,
     NativeAppAPI::getAPIUrl},
};

class HostOperation : public jnitest::JavaHostTest,
                      public ::testing::WithParamInterface<OperationCase> {};

TEST_P(HostOperation, MakesItsHostCallsInOrderAndReadsTheAnswerAfterwards) {
    engine::LogCapture log;
    // The test host's answers read "stale ..." until its update method has run.
    EXPECT_EQ(GetParam().run(), GetParam().result);
    // Read before the facade runs, because that run adds the same calls to the record a second
    // time.
    EXPECT_EQ(HostCalls(), GetParam().hostCalls);
    EXPECT_EQ(GetParam().runFacade(), GetParam().result);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_P(HostOperation, HostThatThrowsGivesTheFallbackAndTwoLogLines) {
    // The host method to break, such as updateLanguageString for getLanguage. The log names the
    // operation in its first line and this method in its second.
    const std::string method = GetParam().hostCalls.front().front();
    Control("testThrowIn", {method});
    engine::LogCapture log;

    EXPECT_EQ(GetParam().run(), GetParam().rawFallback);
    // Checked before the facade runs, which would add lines of its own. It is an ASSERT because
    // the entries are indexed right below.
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0].level, engine::LogLevel::Info);
    EXPECT_EQ(log.Entries()[0].message, std::string("Exception during ") + GetParam().name);
    EXPECT_EQ(log.Entries()[1].level, engine::LogLevel::Error);
    EXPECT_EQ(log.Entries()[1].message,
              "java.lang.IllegalStateException: test host refused " + method);
    EXPECT_EQ(GetParam().runFacade(), GetParam().facadeFallback);
    // The session's texts stay out of the log.
    for (const engine::LogEntry& entry : log.Entries()) {
        // The first marker comes from permissions and the second from hostHeader. The loop runs
        // after the facade call, so the lines of both runs are searched.
        EXPECT_EQ(entry.message.find("refused-secret"), std::string::npos);
        EXPECT_EQ(entry.message.find("t0ken"), std::string::npos);
    }

    // The Java exception was cleared: the same bridge answers the next call.
    Control("testThrowIn", {""});
    // An empty name matches no host method, so the host answers again and the full result is back.
    EXPECT_EQ(GetParam().run(), GetParam().result);
}

// A desktop run has no host by design: one information line for the whole run, no error.
TEST_P(HostOperation, WithoutAHostGivesTheFallbackAndOneInfoLineForTheRun) {
    // Only the game's bridge is taken away. The fixture keeps its own, so the host's record can
    // still be read at the end.
    NativeAPI::SetBridge(nullptr);
    engine::LogCapture log;

    EXPECT_EQ(GetParam().run(), GetParam().rawFallback);
    EXPECT_EQ(GetParam().run(), GetParam().rawFallback);
    EXPECT_EQ(GetParam().runFacade(), GetParam().facadeFallback);
    // Three calls leave one line, and it names the operation. This differs from a host that fails,
    // where each call logs its own pair.
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, engine::LogLevel::Info);
    EXPECT_NE(log.Entries()[0].message.find(std::string("no Java host: running without the host "
                                                        "app, so ") +
                                            GetParam().name),
              std::string::npos)
        << log.Entries()[0].message;
    EXPECT_TRUE(HostCalls().empty());
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them to be
// unique, so a new row's name has to keep to that.
INSTANTIATE_TEST_SUITE_P(Operations, HostOperation, ::testing::ValuesIn(operations),
                         [](const ::testing::TestParamInfo<OperationCase>& info) {
                             return info.param.name;
                         });

// For the tests that set up their own situation and are not repeated for each operation.
class HostBridge : public jnitest::JavaHostTest {};

TEST_F(HostBridge, MissingHostClassGivesTheDefaultsWithOnePairOfLogLinesPerQuery) {
    // The bridge stays in place and only the class name is wrong, so each query goes as far as the
    // class lookup and fails there.
    NativeAPI::SetJavaClass("com.menutrainer.testhost.NoSuchHost");
    engine::LogCapture log;

    EXPECT_EQ(NativeAppAPI::getLanguage(), "en");
    EXPECT_EQ(NativeAppAPI::getRequestHeader(), "");
    EXPECT_EQ(NativeAppAPI::getAPIUrl(), NativeAppAPI::defaultURL);
    NativeAppAPI::showHostMainWindow();
    NativeAppAPI::newPermissions(permissions);

    // Must list the calls above in the same order, since the log lines are matched to them by
    // position.
    const std::vector<std::string> operationsInOrder = {
        "getLanguage", "getRequestHeader", "getAPIUrl", "showHostMainWindow", "newPermissions"};
    ASSERT_EQ(log.Entries().size(), 2 * operationsInOrder.size());
    // Each operation owns two lines in a row: getAPIUrl has index 2, so its lines are entries 4
    // and 5 of the ten.
    for (std::size_t i = 0; i < operationsInOrder.size(); ++i) {
        SCOPED_TRACE(operationsInOrder[i]);
        const engine::LogEntry& info = log.Entries()[2 * i];
        const engine::LogEntry& error = log.Entries()[2 * i + 1];
        EXPECT_EQ(info.level, engine::LogLevel::Info);
        EXPECT_EQ(info.message, "Exception during " + operationsInOrder[i]);
        EXPECT_EQ(error.level, engine::LogLevel::Error);
        EXPECT_EQ(error.message,
                  "java.lang.ClassNotFoundException: com.menutrainer.testhost.NoSuchHost");
    }
    EXPECT_TRUE(HostCalls().empty());
}

TEST_F(HostBridge, HostClassWithoutTheHostMethodsGivesTheFallback) {
    // This class can be found, so the failure comes one stage later, when the update method is
    // looked up on it.
    NativeAPI::SetJavaClass("com.menutrainer.testhost.EmptyHost");
    engine::LogCapture log;
    EXPECT_EQ(NativeAPI::getLanguage(), "en");
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0].message, "Exception during getLanguage");
    // Only the error's type and the missing method's name are looked for, so the rest of the JVM's
    // wording may vary.
    EXPECT_NE(log.Entries()[1].message.find("NoSuchMethodError"), std::string::npos)
        << log.Entries()[1].message;
    EXPECT_NE(log.Entries()[1].message.find("updateLanguageString"), std::string::npos)
        << log.Entries()[1].message;
}

TEST_F(HostBridge, ApiUrlShorterThanFiveCharactersGivesTheDefaultUrl) {
    Control("testAnswer", {"apiUrl", "abcd"});
    EXPECT_EQ(NativeAPI::getAPIUrl(), "abcd");
    EXPECT_EQ(NativeAppAPI::getAPIUrl(), NativeAppAPI::defaultURL);

    Control("testAnswer", {"apiUrl", "h://x"});
    EXPECT_EQ(NativeAppAPI::getAPIUrl(), "h://x");
}

// JNI's own string functions use a modified UTF-8 that writes NUL and characters beyond U+FFFF
// differently from the standard form. The emoji and the NUL in these texts would be damaged if the
// two were mixed up.
TEST_F(HostBridge, AnalyticsTextsArriveTextForText) {
    const std::string screen = "Головне меню";
    const std::string category = "Клік 🍕";
    const std::string action = "chef 👩‍🍳";
    // The length is given because the literal would otherwise end at its NUL and leave only "a".
    const std::string label("a\0b", 3);
    NativeAppAPI::triggerGoogleAnalyticsEvent(screen, category, action, label);

    EXPECT_EQ(
        HostCalls(),
        (std::vector<HostCall>{{"triggerGoogleAnalyticsEvent", screen, category, action, label}}));
    // What Java itself holds, character for character (independent of the way back).
    EXPECT_EQ(bridge->GetStringField(host, "lastCodePoints"),
              "413 43e 43b 43e 432 43d 435 20 43c 435 43d 44e|"
              "41a 43b 456 43a 20 1f355|"
              "63 68 65 66 20 1f469 200d 1f373|"
              "61 0 62");
}

TEST_F(HostBridge, EmptyArgumentsArriveEmpty) {
    // The one text stands between empty ones, so an argument that was dropped or moved would
    // change its place or the length of the record.
    NativeAppAPI::triggerGoogleAnalyticsEvent("", "c", "", "");
    EXPECT_EQ(HostCalls(),
              (std::vector<HostCall>{{"triggerGoogleAnalyticsEvent", "", "c", "", ""}}));
}

TEST_F(HostBridge, AnalyticsEventsReachTheHost) {
    // The level's two numbers arrive joined as "1-2" at the end of the label.
    GoogleEventsManager::LevelEnded(1, 2, EndGameReason::customersServed);
    // The result's name is put before the message in the label, spelled exactly as in the code, so
    // the expected text depends on that spelling.
    GoogleEventsManager::GameLoaded(GoogleEventsManager::LoadResult::UnkownError,
                                    "Меню не знайдено");
    EXPECT_EQ(HostCalls(), (std::vector<HostCall>{
                               {"triggerGoogleAnalyticsEvent", "Level menu pop-up", "Click",
                                "Level result", "Won the level - customers served 1-2"},
                               {"triggerGoogleAnalyticsEvent", "Game main screen (menu)",
                                "Network logs", "Game loading", "UnkownError: Меню не знайдено"}}));
}

TEST_F(HostBridge, EveryQueryAsksTheHostAgain) {
    EXPECT_EQ(NativeAPI::getLanguage(), "uk");
    // The answer changes between two equal queries, so a remembered first answer would show up as
    // "uk" again. The change itself leaves no entry in the record.
    Control("testAnswer", {"language", "pl"});
    EXPECT_EQ(NativeAPI::getLanguage(), "pl");
    EXPECT_EQ(HostCalls(),
              (std::vector<HostCall>{{"updateLanguageString"}, {"updateLanguageString"}}));
}

}  // namespace

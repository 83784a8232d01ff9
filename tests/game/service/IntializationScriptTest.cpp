/*
 * Runs the start-up scene with its script and checks which language is selected and which scene
 * follows. The host is what varies: there is none, it supplies a language code, or it throws. In
 * all three cases LoadScene has to be open after a few frames, so trouble with the language never
 * blocks the start.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/util/Log.h"
#include "game/localisation/LocalizationManager.h"
#include "game/service/IntializationScript.h"
#include "game/service/RecordingBridge.h"
#include "support/EngineFixture.h"

namespace {

class IntializationScriptTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        engine.RegisterScene("Startup", [](engine::Engine& e) {
            e.CreateObject("Start").AddComponent<IntializationScript>();
        });
        // An empty scene under the name the script moves on to, so the change can be seen without
        // the real loading screen.
        engine.RegisterScene("LoadScene", [](engine::Engine&) {});
    }

    void RunStartup() {
        engine.LoadScene("Startup");
        Step(3);
    }

    engine::LogCapture log;
};

TEST_F(IntializationScriptTest, WithoutAHostTheLanguageIsEnglishAndTheLoadingSceneOpens) {
    RunStartup();
    EXPECT_TRUE(log.Contains("LangSet: en"));
    // Running without a host is an ordinary case and must not be logged as a failure.
    EXPECT_FALSE(log.ContainsError("Failed to intialize language"));
    EXPECT_EQ(LocalizationManager::currentPackage->languageName, "English");
    EXPECT_EQ(engine.ActiveSceneName(), "LoadScene");
}

TEST_F(IntializationScriptTest, TheHostsCodeIsLowerCasedAndSelectsItsLanguage) {
    testsupport::RecordingHost host;
    host->stringFields["languageString"] = "UK";
    RunStartup();
    EXPECT_TRUE(log.Contains("LangSet: uk"));
    EXPECT_EQ(LocalizationManager::currentPackage->languageName, "Ukrainian");
    EXPECT_EQ(engine.ActiveSceneName(), "LoadScene");
}

TEST_F(IntializationScriptTest, AFailingHostLeavesEnglishAndStillOpensTheLoadingScene) {
    testsupport::RecordingHost host;
    host->failure = [] { throw engine::JavaException("no activity"); };
    RunStartup();
    EXPECT_EQ(LocalizationManager::currentPackage->languageName, "English");
    EXPECT_EQ(engine.ActiveSceneName(), "LoadScene");
}

}  // namespace

// The first screens as a player meets them: a scripted run through the input layer signs in
// with a preset button against the real back office, chooses Ukrainian, loads the demo menu
// and reaches the game choice.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "backoffice/support/BackOfficeProcess.h"
#include "content/Content.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputService.h"
#include "engine/util/Log.h"
#include "game/catalogue/MealManager.h"
#include "game/localisation/LocalizationManager.h"
#include "game/service/MenuGetter.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

// Design pixels: the first preset button on the sign-in screen is also over the second
// language (Ukrainian) on the language choice, and over no button on the game choice, so one
// repeated click walks the whole way; presses while the sign-in runs are ignored.
std::string Script() {
    std::string script;
    for (int second = 1; second <= 120; ++second) {
        script += std::to_string(second) + " click 540 700\n";
    }
    return script;
}

TEST(SignInToGameChoiceEndToEnd, PresetSignInUkrainianAndTheDemoMenuReachTheGameChoice) {
    testsupport::TempDir folder;
    backofficetest::ServerProcess backOffice(
        {"--db", (folder.path / "menu.db").string(), "--port", "0", "--demo"});
    ASSERT_TRUE(backOffice.Ready()) << backOffice.FirstLine() << backOffice.Stderr();

    testsupport::TempDir data;
    engine::Engine engine(engine::EngineConfig{data.str(), 5u});
    engine::LogCapture log;
    MenuGetter::_apiURL =
        "http://" + backOffice.FirstLine().substr(std::string("listening on ").size()) + "/";
    content::RegisterContent(engine);
    engine::InputScriptParse script = engine::ParseInputScript(Script(), "walk.txt");
    ASSERT_TRUE(script.error.empty()) << script.error;
    engine.Service<engine::InputService>().PlayScript(std::move(script.script));
    engine.LoadScene("SignIn");

    // Each frame waits a little, so the server's answers come within the script's clicks.
    for (int frame = 0; frame < 120 * 60 && !log.Contains("scene loaded: GameModeSelection");
         ++frame) {
        engine.Frame(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(log.Contains("scene loaded: LanguageSelect"));
    EXPECT_TRUE(log.Contains("scene loaded: LoadScene"));
    ASSERT_TRUE(log.Contains("scene loaded: GameModeSelection"));
    EXPECT_EQ(LocalizationManager::currentPackage->languageName, "Ukrainian");
    EXPECT_EQ(MealManager::allCatagories.size(), 8u);
}

}  // namespace

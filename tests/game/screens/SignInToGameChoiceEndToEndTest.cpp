// The first screens as a player meets them: an input script presses each screen's own control
// (found by name, clicked at its centre) against the real back office: a preset sign-in, the
// Ukrainian language, the demo menu's loading, and the pairing game on the game choice.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "backoffice/support/BackOfficeProcess.h"
#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputService.h"
#include "engine/util/Log.h"
#include "game/catalogue/MealManager.h"
#include "game/localisation/LocalizationManager.h"
#include "game/menus/MainMenuManager.h"
#include "game/screens/ScreenSupport.h"
#include "game/service/MenuGetter.h"
#include "game/service/PresetAccounts.h"
#include "support/TempDir.h"

namespace {

constexpr const char* kDemoPassword = "end-to-end-42";

// Only the first preset signs in, so pressing the other one would leave the sign-in screen up.
class OnlyTheDefaultPresetSignsIn {
public:
    explicit OnlyTheDefaultPresetSignsIn(const testsupport::TempDir& folder) {
        PresetAccounts::file = (folder.path / "presets").string();
        std::ofstream(PresetAccounts::file)
            << "default.email=demo@menu-trainer.local\ndefault.password=" << kDemoPassword
            << "\ndemo.email=demo@menu-trainer.local\ndemo.password=not-" << kDemoPassword << "\n";
    }
    ~OnlyTheDefaultPresetSignsIn() { PresetAccounts::file = shipped; }
    OnlyTheDefaultPresetSignsIn(const OnlyTheDefaultPresetSignsIn&) = delete;
    OnlyTheDefaultPresetSignsIn& operator=(const OnlyTheDefaultPresetSignsIn&) = delete;

private:
    const std::string shipped = PresetAccounts::file;
};

class SignInToGameChoiceEndToEnd : public ::testing::Test {
protected:
    // Steps until `done` holds, waiting a little each frame for the back office's answers.
    bool StepUntil(const std::function<bool()>& done) {
        for (int frame = 0; frame < 60 * 60 && !done(); ++frame) {
            engine.Frame(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    // Steps until `scene` is loaded and has laid itself out.
    bool AwaitScene(const std::string& scene) {
        const bool loaded = StepUntil([&] { return log.Contains("scene loaded: " + scene); });
        engine.Frame(1.0f / 60.0f);
        engine.Frame(1.0f / 60.0f);
        return loaded && engine.ActiveSceneName() == scene;
    }

    // A script of one click at the centre of the control, in the design pixels that scripts
    // use, due at once: the input goes the way of the game binary's --input.
    void PressByScript(std::string_view name, std::string_view label = {}) {
        engine::Object* control = screentest::FindControl(engine, name, label);
        ASSERT_NE(control, nullptr);
        const glm::vec2 at = screentest::DesignCentre(*control);
        engine::InputScriptParse script =
            engine::ParseInputScript(std::to_string(engine.clock().unscaledTime) + " click " +
                                         std::to_string(at.x) + " " + std::to_string(at.y) + "\n",
                                     "press.txt");
        ASSERT_TRUE(script.error.empty()) << script.error;
        engine.Service<engine::InputService>().PlayScript(std::move(script.script));
    }

    testsupport::TempDir folder;
    backofficetest::ServerProcess backOffice{
        {"--db", (folder.path / "menu.db").string(), "--port", "0", "--demo"},
        {std::string("MENU_BACKOFFICE_DEMO_PASSWORD=") + kDemoPassword}};
    OnlyTheDefaultPresetSignsIn presets{folder};
    testsupport::TempDir data;
    engine::Engine engine{engine::EngineConfig{data.str(), 5u}};
    engine::LogCapture log;
};

TEST_F(SignInToGameChoiceEndToEnd, PresetSignInUkrainianAndTheDemoMenuReachTheGameChoice) {
    ASSERT_TRUE(backOffice.Ready()) << backOffice.FirstLine() << backOffice.Stderr();
    MenuGetter::_apiURL =
        "http://" + backOffice.FirstLine().substr(std::string("listening on ").size()) + "/";
    content::RegisterContent(engine);
    engine.LoadScene("SignIn");

    ASSERT_TRUE(AwaitScene("SignIn"));
    PressByScript("DefaultAccountButton");
    ASSERT_TRUE(AwaitScene("LanguageSelect")) << engine.ActiveSceneName();

    PressByScript("LanguageChoice", "Українська");
    ASSERT_TRUE(StepUntil([&] { return log.Contains("scene loaded: LoadScene"); }))
        << engine.ActiveSceneName();
    EXPECT_EQ(LocalizationManager::currentPackage->languageName, "Ukrainian");

    ASSERT_TRUE(AwaitScene("GameModeSelection")) << engine.ActiveSceneName();
    EXPECT_EQ(MealManager::allCatagories.size(), 8u);
    ASSERT_EQ(MainMenuManager::gameMode, GameMode::learnMenu);
    PressByScript("PairingButton");
    engine.Frame(1.0f / 60.0f);
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(MainMenuManager::gameMode, GameMode::pairWith);
}

}  // namespace

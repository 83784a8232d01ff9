// The game binary as a player meets it: started headless against the real back office, an
// input script signs in with a preset button, chooses Ukrainian and waits for the demo menu to
// load; the run must reach the game choice, stop cleanly on SIGTERM and have drawn that screen
// with its Ukrainian texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/support/GameBinaryRun.h"
#include "backoffice/support/BackOfficeProcess.h"
#include "content/Content.h"
#include "engine/core/Object.h"
#include "engine/files/Files.h"
#include "engine/pictures/PictureCodec.h"
#include "engine/render/RenderFixture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/localisation/LocalizationManager.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using rendertest::At;
using rendertest::Near;

// A label is shown when this share of the pixels its glyphs cover fully has its colour.
constexpr double kShown = 0.95;

// A label of the game choice drawn on its own: its colour, and the pixels (from the top left)
// that its glyphs cover fully, so any picture that shows the label has that colour there.
struct LabelInk {
    std::string text;
    rendertest::Rgba colour;
    std::vector<glm::ivec2> solid;
};

double ShareShown(const LabelInk& label, const engine::Picture& shot) {
    int shown = 0;
    for (const glm::ivec2 p : label.solid) {
        shown += Near(At(shot, p.x, p.y), label.colour, 8) ? 1 : 0;
    }
    return label.solid.empty() ? 0.0 : static_cast<double>(shown) / label.solid.size();
}

class GameBinaryEndToEnd : public rendertest::GlTest {
protected:
    // Every label of the game choice in the language of `code`, each drawn alone in-process by
    // the scene the binary loads, so the expectation follows the screen's own layout and style.
    std::vector<LabelInk> GameChoiceLabels(const char* code) {
        LocalizationManager::SetLanguage(code);
        engine.LoadScene("GameModeSelection");
        Step(2);
        std::vector<engine::Graphic*> graphics;
        for (const auto home : {engine::ObjectHome::Scene, engine::ObjectHome::Persistent}) {
            for (engine::Object* root : engine.Roots(home)) {
                for (engine::Graphic* g : root->GetComponentsInChildren<engine::Graphic>()) {
                    graphics.push_back(g);
                }
            }
        }
        for (engine::Graphic* g : graphics) {
            g->SetEnabled(false);
        }
        std::vector<LabelInk> labels;
        for (engine::Graphic* g : graphics) {
            auto* text = dynamic_cast<engine::Text*>(g);
            if (text == nullptr || text->text.empty()) {
                continue;
            }
            const glm::vec4 colour = text->colour * text->tint;
            // On black or white, whichever is farther: a pixel the glyphs cover only in part
            // is then far from the label's colour.
            const float lightness = glm::dot(glm::vec3(colour), glm::vec3(0.299f, 0.587f, 0.114f));
            const glm::vec4 background(glm::vec3(lightness > 0.5f ? 0.0f : 1.0f), 1.0f);
            renderer().settings.clearColour = background;
            text->SetEnabled(true);
            const engine::Picture alone = Shot();
            text->SetEnabled(false);
            LabelInk label{text->text, rendertest::Bytes(colour), {}};
            for (int y = 0; y < alone.height; ++y) {
                for (int x = 0; x < alone.width; ++x) {
                    const rendertest::Rgba pixel = At(alone, x, y);
                    if (pixel != rendertest::Bytes(background) && Near(pixel, label.colour, 2)) {
                        label.solid.emplace_back(x, y);
                    }
                }
            }
            labels.push_back(std::move(label));
        }
        return labels;
    }
};

TEST_F(GameBinaryEndToEnd, PresetSignInUkrainianAndTheDemoMenuReachTheGameChoice) {
    testsupport::TempDir folder;
    backofficetest::ServerProcess backOffice(
        {"--db", (folder.path / "menu.db").string(), "--port", "0", "--demo"});
    ASSERT_TRUE(backOffice.Ready()) << backOffice.FirstLine() << backOffice.Stderr();

    const fs::path shots = folder.path / "shots";
    const fs::path shot = shots / "GameModeSelection.png";
    // --realtime: the script's clicks come at the pace of the back office's replies.
    const apptest::GameBinaryRun run = apptest::RunGameBinary(
        {"--headless", "--realtime", "--start-scene", "SignIn", "--api-url",
         "http://127.0.0.1:" + std::to_string(backOffice.Port()) + "/", "--input",
         MENU_TRAINER_APP_TEST_DATA "/sign-in-to-game-choice.txt", "--screenshot-dir",
         shots.string(), "--data-dir", (folder.path / "data").string()},
        folder.path / "game.log", [&shot](const std::string& log) {
            // Written under a temporary name and renamed: once it exists it is whole.
            return apptest::Has(log, "scene loaded: GameModeSelection") && fs::exists(shot);
        });
    const std::string& log = run.log;
    ASSERT_TRUE(run.reached) << "no game choice and its screenshot in time (exit code "
                             << run.exitCode << ")\n"
                             << log << "\nback office:\n"
                             << backOffice.Stderr();

    EXPECT_EQ(run.exitCode, 0) << log;
    EXPECT_NE(log.find("stopped by signal"), std::string::npos) << log;
    EXPECT_TRUE(
        apptest::LoadedInOrder(log, {"SignIn", "LanguageSelect", "LoadScene", "GameModeSelection"}))
        << log;
    // The menu is the back office's reply: no cached copy (the data folder is new), no failed
    // request that leaves the built-in one.
    EXPECT_NE(log.find("LOADED_MENU"), std::string::npos) << log;
    EXPECT_EQ(log.find("CACHED_MENU"), std::string::npos) << log;
    EXPECT_EQ(log.find("the menu request failed"), std::string::npos) << log;
    EXPECT_NE(backOffice.Stderr().find("GET /api/Menu/GetMenu 200"), std::string::npos)
        << backOffice.Stderr();

    const auto bytes = engine::Files::ReadBytes(shot.string());
    ASSERT_TRUE(bytes.has_value());
    const engine::Picture picture = engine::DecodePicture(*bytes).value_or(engine::Picture{});
    ASSERT_EQ(picture.width, 1080);
    ASSERT_EQ(picture.height, 1920);

    content::RegisterContent(engine);
    const std::vector<LabelInk> ukrainian = GameChoiceLabels("uk");
    const std::vector<LabelInk> english = GameChoiceLabels("en");
    ASSERT_FALSE(ukrainian.empty());
    ASSERT_EQ(ukrainian.size(), english.size());
    int told = 0;
    for (std::size_t i = 0; i < ukrainian.size(); ++i) {
        SCOPED_TRACE(ukrainian[i].text);
        ASSERT_GT(ukrainian[i].solid.size(), 100u) << "the label draws no glyphs";
        EXPECT_GE(ShareShown(ukrainian[i], picture), kShown);
        // The English label where it differs must not pass for it: the check tells them apart.
        if (english[i].text != ukrainian[i].text) {
            EXPECT_LT(ShareShown(english[i], picture), kShown) << english[i].text;
            ++told;
        }
    }
    EXPECT_GT(told, 0) << "no label of the game choice differs between the languages";
}

}  // namespace

/*
 * Starts the game binary with a --level option and judges each run by its exit code and log alone.
 * Set-up builds one folder tree for the whole suite: the assets, the binary and a data folder
 * whose store already holds a menu. Play gives every run its own copy of that data folder, so
 * nothing one run stores there reaches the next. The tests then search the log for the scenes, the
 * analytics label or the refusal.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/files/Resources.h"
#include "engine/storage/Settings.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The game binary on a copy of the assets with stand-in level scenes (a shift controller, which
// brings the real HUD), started on the loading screen with a data folder whose store holds the
// demo menu and a back office that does not answer.
class LevelOptionRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tree = new testsupport::TempDir();
        const fs::path root = tree->path;
        fs::copy(engine::Resources::Root(), root / "assets", fs::copy_options::recursive);
        for (const char* scene : {"GameScene", "Tutorial"}) {
            // The temporary stream closes at the end of the statement, so the scene file is
            // complete before a game reads it. Only the copied assets are overwritten.
            std::ofstream(root / "assets/scenes" / (std::string(scene) + ".json"))
                << R"({ "objects": [ { "name": "Level", "components": [ { "type": "LevelController" } ] } ] })";
        }
        fs::create_directories(root / "build/copy/bin");
        fs::copy_file(MENU_TRAINER_BINARY, root / "build/copy/bin/menu-trainer");
        const std::string menu = ReadText(root / "assets/demo/menu.json");
        // This engine is destroyed when set-up returns, so it no longer uses the store when Play
        // copies the folder.
        engine::Engine store(engine::EngineConfig{(root / "data").string(), 0});
        store.settings().SetString("JSON_MENU", "{\"catagories\":" + menu + "}");
    }
    static void TearDownTestSuite() {
        delete tree;
        tree = nullptr;
    }

    struct Run {
        int exitCode;
        std::string log;
    };

    // Waits for the game to end before reading the log, and reads it while the temporary data
    // folder still exists. The 2400 frames bound a run that never gets to its level.
    static Run Play(const std::string& level) {
        const fs::path root = tree->path;
        testsupport::TempDir data;
        fs::copy(root / "data", data.path, fs::copy_options::recursive);
        testsupport::ChildStreams streams;
        streams.err = (data.path / "game.log").string();
        testsupport::ChildProcess game(
            (root / "build/copy/bin/menu-trainer").string(),
            {"--headless", "--frames", "2400", "--start-scene", "LoadScene", "--api-url",
             "http://127.0.0.1:9/", "--data-dir", data.str(), "--level", level},
            streams);
        const int exitCode = game.Wait();
        return {exitCode, ReadText(data.path / "game.log")};
    }

    static testsupport::TempDir* tree;
};

testsupport::TempDir* LevelOptionRun::tree = nullptr;

// The option joins a category name and a difficulty: Breakfasts:1 must open GameScene with the
// label 3-1, Breakfasts being third in the menu.
TEST_F(LevelOptionRun, OpensTheLevelOnceLoadingEnds) {
    const struct {
        const char* level;
        const char* scene;
        const char* entered;  // the analytics label: categories of the level and difficulty
    } cases[] = {
        {"Drinks:0", "Tutorial", "1-0"},  // difficulty 0 of the first category
        {"Breakfasts:1", "GameScene", "3-1"},
        {"Drinks:2", "GameScene", "1-2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        const Run run = Play(c.level);
        EXPECT_EQ(run.exitCode, 0) << run.log;
        const std::size_t choice = run.log.find("scene loaded: GameModeSelection");
        ASSERT_NE(choice, std::string::npos) << run.log;
        // Searching from the choice onwards demands the order: the level must load after the game
        // mode selection.
        EXPECT_NE(run.log.find(std::string("scene loaded: ") + c.scene, choice), std::string::npos)
            << run.log;
        EXPECT_NE(run.log.find(std::string("analytics: Level entered | Click | Open the level | ") +
                               c.entered),
                  std::string::npos)
            << run.log;
        // The real HUD came with the controller.
        EXPECT_EQ(run.log.find("Prefabs/UI/GameUI"), std::string::npos) << run.log;
    }
}

TEST_F(LevelOptionRun, AnUnknownCategoryExitsTwoNamingTheKnownOnes) {
    const Run run = Play("Soups:1");
    // Exit code 2 sets a refused option apart from a normal end, which gives 0.
    EXPECT_EQ(run.exitCode, 2) << run.log;
    EXPECT_NE(run.log.find("menu-trainer: --level: the menu has no category \"Soups\"; its "
                           "categories are \"Drinks\", \"Bar\", \"Breakfasts\""),
              std::string::npos)
        << run.log;
    EXPECT_EQ(run.log.find("scene loaded: GameScene"), std::string::npos) << run.log;
}

}  // namespace

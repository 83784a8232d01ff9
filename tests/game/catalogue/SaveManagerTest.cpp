/*
 * Checks that SaveManager stores the best tip and its mistake count as one unit for each category
 * name and level, in the engine's settings. The tests write with SetCatagoryScore and read back
 * with GetCatagoryScore and CatagoryBeaten, or set a settings key directly to create a state the
 * manager would not produce itself. Unlocking and deleting also request a scene, which becomes
 * active at the next Step. The last tests make SQLite refuse half of a write and reopen the store
 * with a second engine.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/storage/Settings.h"
#include "engine/util/Log.h"
#include "game/catalogue/MealManager.h"
#include "game/catalogue/SaveManager.h"
#include "support/EngineFixture.h"

namespace {

class SaveManagerTest : public testsupport::EngineTest {
protected:
    // The empty scenes give the loads requested by the tests and by SaveManager a target; only the
    // name of the active scene is checked.
    void SetUp() override {
        engine.RegisterScene("GameModeSelection", [](engine::Engine&) {});
        engine.RegisterScene("MainMenu", [](engine::Engine&) {});
    }

    struct Score {
        bool found;
        float tip;
        std::int32_t mistakes;
    };
    static Score Read(const std::string& name, int level) {
        Score s{};
        s.found = SaveManager::GetCatagoryScore(name, level, s.tip, s.mistakes);
        return s;
    }
};

TEST_F(SaveManagerTest, KeysAreExact) {
    // These strings are the storage format: changing a single character would leave scores saved
    // earlier unreachable. The pairing mode has no field of its own but is a prefix of the name,
    // and an empty name still gives a well-formed key.
    EXPECT_EQ(SaveManager::GetCatagoryTipsKey("Drinks", 0), "CatagoryTips: Drinks-> 0");
    EXPECT_EQ(SaveManager::GetCatagoryMistakesKey("PairsWith: Drinks", 1),
              "CatagoryMistakes: PairsWith: Drinks-> 1");
    EXPECT_EQ(SaveManager::GetCatagoryTipsKey("", 2), "CatagoryTips: -> 2");
}

struct Win {
    float tip;
    std::int32_t mistakes;
};

// The wins are applied in order to an entry that starts out missing; tip and mistakes are what
// must be stored at the end.
struct ScoreCase {
    const char* what;
    std::vector<Win> wins;
    float tip;
    std::int32_t mistakes;
};

// A stored tip is replaced only by a strictly greater one, and the mistakes follow the tip even
// when they get worse. A missing entry accepts any first win, so tip 0 is stored there although it
// is not greater than 0.
TEST_F(SaveManagerTest, OnlyABetterTipReplacesTipAndMistakesTogether) {
    const ScoreCase cases[] = {
        {"tip 0 on nothing counts as a win", {{0.0f, 3}}, 0.0f, 3},
        {"a lower tip changes nothing", {{10.0f, 1}, {5.0f, 0}}, 10.0f, 1},
        {"an equal tip changes nothing", {{10.0f, 1}, {10.0f, 0}}, 10.0f, 1},
        {"a higher tip with more mistakes stores both", {{10.0f, 1}, {12.5f, 4}}, 12.5f, 4},
        {"a higher tip with fewer mistakes stores both", {{10.0f, 4}, {11.0f, 0}}, 11.0f, 0},
    };
    int level = 0;
    for (const ScoreCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own name and level, so no score carries over from the case before.
        const std::string name = "Case" + std::to_string(level);
        EXPECT_FALSE(SaveManager::CatagoryBeaten(name, level));
        for (const Win& win : c.wins) {
            SaveManager::SetCatagoryScore(name, level, win.tip, win.mistakes);
        }
        const Score s = Read(name, level);
        EXPECT_TRUE(s.found);
        // Beaten means that an entry exists, not that the tip is positive: the first case is
        // beaten with tip 0.
        EXPECT_TRUE(SaveManager::CatagoryBeaten(name, level));
        EXPECT_EQ(s.tip, c.tip);
        EXPECT_EQ(s.mistakes, c.mistakes);
        ++level;
    }
}

TEST_F(SaveManagerTest, MissingEntriesReadAsNotFoundAndMissingMistakesAsZero) {
    const Score none = Read("Drinks", 0);
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.tip, 0.0f);
    EXPECT_EQ(none.mistakes, 0);

    // Writes the tip key alone, showing that it decides whether a score is found; the mistakes key
    // may be absent.
    engine.settings().SetFloat(SaveManager::GetCatagoryTipsKey("Drinks", 1), 7.0f);
    const Score tipOnly = Read("Drinks", 1);
    EXPECT_TRUE(tipOnly.found);
    EXPECT_EQ(tipOnly.tip, 7.0f);
    EXPECT_EQ(tipOnly.mistakes, 0);
}

TEST_F(SaveManagerTest, LevelsAndModesAreKeptApart) {
    SaveManager::SetCatagoryScore("Drinks", 1, 9.0f, 2);
    EXPECT_FALSE(SaveManager::CatagoryBeaten("Drinks", 0));
    EXPECT_FALSE(SaveManager::CatagoryBeaten("Drinks", 2));
    EXPECT_FALSE(SaveManager::CatagoryBeaten("PairsWith: Drinks", 1));
    EXPECT_TRUE(SaveManager::CatagoryBeaten("Drinks", 1));
}

TEST_F(SaveManagerTest, UnlockAllWinsEveryLearnLevelKeepsScoresAndLeavesPairingAlone) {
    // Stored before the unlock, so that an unlock which overwrote existing scores would show up
    // below as tip 0.
    SaveManager::SetCatagoryScore("Sandwiches", 1, 20.0f, 2);
    SaveManager::UnlockAllLevels();
    for (const auto& catagory : MealManager::allCatagories) {
        for (int difficulty = 0; difficulty <= 2; ++difficulty) {
            SCOPED_TRACE(catagory->name + " " + std::to_string(difficulty));
            EXPECT_TRUE(SaveManager::CatagoryBeaten(catagory->name, difficulty));
            EXPECT_FALSE(SaveManager::CatagoryBeaten(
                std::string(Catagory::PairsWithKey) + catagory->name, difficulty));
        }
    }
    const Score kept = Read("Sandwiches", 1);
    EXPECT_EQ(kept.tip, 20.0f);
    EXPECT_EQ(kept.mistakes, 2);
    // An unlocked level counts as won with tip 0, so the first real tip above 0 can still replace
    // it.
    EXPECT_EQ(Read("Deserts", 2).tip, 0.0f);

    // The scene change requested by UnlockAllLevels takes effect during a step, so the name is
    // checked only afterwards.
    Step();
    EXPECT_EQ(engine.ActiveSceneName(), "GameModeSelection");
}

TEST_F(SaveManagerTest, DeleteSaveWipesProgressAndTheCachedMenu) {
    SaveManager::SetCatagoryScore("Drinks", 0, 4.0f, 1);
    engine.settings().SetString("JSON_MENU", "{\"catagories\":[]}");
    // Moves to another scene first, so that the final check can only pass if DeleteSave itself
    // requested GameModeSelection.
    engine.LoadScene("MainMenu");
    Step();

    SaveManager::DeleteSave();
    EXPECT_FALSE(SaveManager::CatagoryBeaten("Drinks", 0));
    EXPECT_FALSE(engine.settings().HasKey("JSON_MENU"));
    Step();
    EXPECT_EQ(engine.ActiveSceneName(), "GameModeSelection");
}

// Runs SQL on the store's file beside the game's own connection, as another program would.
void RunSql(const std::string& file, const char* sql) {
    // ASSERT macros return from the enclosing function without a value, so this helper has to be
    // void and reports its failures itself.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    // SQLite owns the message and may free it on close, so it is copied first. The result is
    // asserted after closing, so a failed statement does not leave the connection open.
    const std::string error = sqlite3_errmsg(db);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << error;
}

TEST_F(SaveManagerTest, ANewBestTipWhoseMistakesCannotBeStoredIsNotStoredEither) {
    engine::LogCapture log;
    SaveManager::SetCatagoryScore("Drinks", 1, 10.0f, 2);
    const std::string file = engine.settings().FilePath();
    // The trigger aborts inserts of mistakes keys and lets tip keys through, so the second score
    // fails halfway. Without a rollback of the tip, the store would hold tip 20 beside the 2
    // mistakes of the older win.
    RunSql(file,
           "CREATE TRIGGER refuse BEFORE INSERT ON settings WHEN NEW.key LIKE 'CatagoryMistakes:%' "
           "BEGIN SELECT RAISE(ABORT, 'refused'); END");

    SaveManager::SetCatagoryScore("Drinks", 1, 20.0f, 5);
    RunSql(file, "DROP TRIGGER refuse");

    const Score kept = Read("Drinks", 1);
    EXPECT_TRUE(kept.found);
    EXPECT_EQ(kept.tip, 10.0f) << "the new tip went in without its mistakes";
    EXPECT_EQ(kept.mistakes, 2);
    EXPECT_TRUE(log.ContainsError("CatagoryMistakes: Drinks-> 1"));
}

TEST(SaveManagerPersistence, ScoresSurviveARestart) {
    // Declared before both engines and therefore destroyed after them, so the directory outlives
    // the store inside it.
    testsupport::TempDir dir;
    {
        // The inner scope ends the first engine before the second one opens the same directory, so
        // the values must come from disk. 15.25 is exact in binary, which allows the exact
        // comparison below.
        engine::Engine first{engine::EngineConfig{dir.str(), 1u}};
        SaveManager::SetCatagoryScore("Drinks", 2, 15.25f, 3);
    }
    engine::Engine second{engine::EngineConfig{dir.str(), 1u}};
    float tip = 0.0f;
    std::int32_t mistakes = 0;
    ASSERT_TRUE(SaveManager::GetCatagoryScore("Drinks", 2, tip, mistakes));
    EXPECT_EQ(tip, 15.25f);
    EXPECT_EQ(mistakes, 3);
}

}  // namespace

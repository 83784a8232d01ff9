/*
 * Launches levels from categories and checks what comes out: the settings left in
 * LevelController::toLoadLevelSettings, the analytics event and the scene opened behind the
 * transition. The table test takes each row through Launch, TakeEvents, ExpectSettings and
 * FinishTransition; the other tests set up what a row can't express, such as a replaced catalogue
 * or overlapping requests. The settings appear as soon as the launch returns, while the scene
 * opens only once the transition has run, so the two are checked apart. Both live in static state,
 * so a launch is carried through to FinishTransition before the next unless overlap is the point.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CatalogueTestSupport.h"
#include "LevelLaunchFixture.h"
#include "engine/util/Log.h"
#include "game/catalogue/LevelSettings.h"
#include "game/catalogue/MealManager.h"
#include "game/service/RecordingBridge.h"
#include "game/shift/LevelController.h"

namespace {

using cataloguetest::Catalogued;
using cataloguetest::LevelLaunchTest;
using cataloguetest::MakeCatagory;
using cataloguetest::NamedMeal;

// One expected entry of the settings' category list. The flag matters because a weight written to
// the catalogue's own object would stay there after the level, while a copy takes its weight away
// with it.
struct LevelCatagory {
    std::string name;
    float weight;
    bool catalogueObject;  // the catalogue's own category rather than a copy
};

// One launch and its whole expected outcome. The first three fields are the input; the order of
// the expected categories counts, since they are compared index by index.
struct LaunchCase {
    const char* catagory;
    int difficulty;
    bool pairing;
    GameMode mode;
    std::string levelName;
    float length;
    int customers;
    std::vector<LevelCatagory> catagories;
    const char* scene;
};

// The assertion returns from this helper only, not from the calling test. The caller therefore
// still has to check toLoadLevelSettings for null before using it.
void Launch(const LaunchCase& c) {
    auto catagory = Catalogued(c.catagory);
    ASSERT_NE(catagory, nullptr);
    if (c.pairing) {
        catagory->LoadAsPairLevel(c.difficulty);
    } else {
        catagory->LoadAsLevel(c.difficulty);
    }
}

// Compares settings with a row. Lengths and weights are compared exactly because the expected
// values are whole numbers, which a float holds without rounding.
void ExpectSettings(const LaunchCase& c, const LevelSettings& settings) {
    EXPECT_EQ(settings.gameMode, c.mode);
    EXPECT_EQ(settings.levelName, c.levelName);
    EXPECT_EQ(settings.difficulty, c.difficulty);
    EXPECT_EQ(settings.levelLength, c.length);
    EXPECT_EQ(settings.numberOfCustomers, c.customers);
    // A fatal check, since the loop below indexes the actual list by the expected size.
    ASSERT_EQ(settings.catagories.size(), c.catagories.size());
    for (std::size_t i = 0; i < c.catagories.size(); ++i) {
        SCOPED_TRACE(c.catagories[i].name);
        const auto& got = settings.catagories[i];
        const auto catalogued = Catalogued(c.catagories[i].name);
        EXPECT_EQ(got->name, c.catagories[i].name);
        EXPECT_EQ(got->apperanceFrequency, c.catagories[i].weight);
        // Compares pointers, not contents: equal means the level uses the catalogue's own object,
        // unequal means it got a copy of the same name.
        EXPECT_EQ(got == catalogued, c.catagories[i].catalogueObject);
        // Holds for copies too: a copied category must still offer the same menu as the one in the
        // catalogue.
        EXPECT_EQ(got->menuItems, catalogued->menuItems);
    }
}

// Outside the tutorial the rows follow 200 + 65 * difficulty for the length and 3 + 2 * difficulty
// for the customers, so difficulty 2 gives 330 and 7. At difficulty 0 the list is just the
// requested category. Above that, a learn-menu level also brings in the earlier categories at
// weight 1 and gives the requested one weight 2; a pairing level does the same with only those
// that have pairs.
const std::vector<LaunchCase>& BuiltInLevels() {
    // clang-format off
    static const std::vector<LaunchCase> cases = {
        {"Drinks", 0, false, GameMode::learnMenu, "Drinks", 300.0f, 1,
         {{"Drinks", 0.0f, true}}, "Tutorial"},
        {"Drinks", 1, false, GameMode::learnMenu, "Drinks", 265.0f, 5,
         {{"Drinks", 2.0f, false}}, "GameScene"},
        {"Sandwiches", 0, false, GameMode::learnMenu, "Sandwiches", 200.0f, 3,
         {{"Sandwiches", 0.0f, true}}, "GameScene"},
        {"Sandwiches", 1, false, GameMode::learnMenu, "Sandwiches", 265.0f, 5,
         {{"Drinks", 1.0f, false}, {"Sandwiches", 2.0f, false}}, "GameScene"},
        {"Breakfasts", 2, false, GameMode::learnMenu, "Breakfasts", 330.0f, 7,
         {{"Drinks", 1.0f, false}, {"Sandwiches", 1.0f, false}, {"Breakfasts", 2.0f, false}},
         "GameScene"},
        {"Breakfasts", 1, true, GameMode::pairWith, "PairsWith: Breakfasts", 265.0f, 5,
         {{"Sandwiches", 1.0f, false}, {"Breakfasts", 2.0f, false}}, "PairedWith"},
        // Deserts has no pairs: the last category with pairs gets the double weight.
        {"Deserts", 2, true, GameMode::pairWith, "PairsWith: Deserts", 330.0f, 7,
         {{"Sandwiches", 1.0f, false}, {"Breakfasts", 2.0f, false}}, "PairedWith"},
        {"Drinks", 0, true, GameMode::pairWith, "PairsWith: Drinks", 200.0f, 3,
         {{"Drinks", 0.0f, true}}, "PairedWith"},
        {"Sandwiches", 0, true, GameMode::pairWith, "PairsWith: Sandwiches", 200.0f, 3,
         {{"Sandwiches", 0.0f, true}}, "PairedWith"},
    };
    // clang-format on
    return cases;
}

// The analytics events the host was asked to send since the last call.
std::vector<std::vector<std::string>> TakeEvents(testsupport::RecordingHost& host) {
    std::vector<std::vector<std::string>> events;
    for (const auto& call : host->calls) {
        if (call.method == "triggerGoogleAnalyticsEvent") {
            events.push_back(call.arguments);
        }
    }
    // Drops the calls to other methods as well, so the next launch starts from an empty record and
    // its events can't be confused with earlier ones.
    host->calls.clear();
    return events;
}

// Runs the rows against one host and one catalogue, so each pass must leave both as it found them
// for the next row to mean anything.
TEST_F(LevelLaunchTest, BuiltInLevelsGetTheirNumbersCategoriesAndScene) {
    testsupport::RecordingHost host;
    for (const LaunchCase& c : BuiltInLevels()) {
        SCOPED_TRACE(std::string(c.pairing ? "pairing " : "") + c.catagory + " at " +
                     std::to_string(c.difficulty));
        Launch(c);
        // Taken after pairing launches too; otherwise an event sent by one of them would show up
        // in a later row.
        const auto events = TakeEvents(host);
        if (c.pairing) {
            EXPECT_TRUE(events.empty()) << "pairing levels send no event";
        } else {
            // The label is the number of categories, a dash and the difficulty: Breakfasts at
            // difficulty 2 mixes three categories and gives "3-2".
            const std::string label =
                std::to_string(c.catagories.size()) + "-" + std::to_string(c.difficulty);
            EXPECT_EQ(events, (std::vector<std::vector<std::string>>{
                                  {"Level entered", "Click", "Open the level", label}}));
        }
        // Held in a local so that the check after the transition can tell whether the static still
        // points to this very object.
        const auto settings = LevelController::toLoadLevelSettings;
        ASSERT_NE(settings, nullptr);
        ExpectSettings(c, *settings);
        EXPECT_TRUE(TransitionManager::transitioning) << "the scene opens behind a transition";
        // Runs the transition to its end and gives the name of the scene that opened. The settings
        // have to be in place before this, as the scene is loaded for them.
        EXPECT_EQ(FinishTransition(), c.scene);
        EXPECT_EQ(LevelController::toLoadLevelSettings, settings) << "kept across the load";

        // Every weight in the built-in catalogue is 0, so a 1 or 2 found here would mean that a
        // level had written to the catalogue instead of to a copy.
        for (const auto& catagory : MealManager::allCatagories) {
            EXPECT_EQ(catagory->apperanceFrequency, 0.0f)
                << catagory->name << ": a level's copies leave the catalogue's weights alone";
        }
        // Without the reset, a row that launched nothing would find the previous row's settings
        // and get past the null check.
        LevelController::toLoadLevelSettings = nullptr;
    }
}

// Drinks has no pairs and nothing stands before it, so no category qualifies for the mix and the
// list falls back to the requested object itself. The weight 2 then lands in the catalogue.
// Compare Deserts at difficulty 2 in the table, where earlier categories with pairs exist and
// copies of them are used.
TEST_F(LevelLaunchTest, PairingWithoutAnEarlierCategoryWithPairsWeighsTheCatalogueObject) {
    auto drinks = Catalogued("Drinks");
    drinks->LoadAsPairLevel(1);
    const auto settings = LevelController::toLoadLevelSettings;
    ASSERT_NE(settings, nullptr);
    ASSERT_EQ(settings->catagories.size(), 1u);
    EXPECT_EQ(settings->catagories[0], drinks);
    EXPECT_EQ(drinks->apperanceFrequency, 2.0f) << "the catalogue's own category is weighted";
    EXPECT_EQ(settings->levelName, "PairsWith: Drinks");
    EXPECT_EQ(settings->levelLength, 265.0f);
    EXPECT_EQ(settings->numberOfCustomers, 5);
    EXPECT_EQ(FinishTransition(), "PairedWith");
}

TEST_F(LevelLaunchTest, TheTutorialIsTheFirstCataloguePositionWhateverItsName) {
    auto sandwiches = Catalogued("Sandwiches");
    // After the swap Sandwiches is at position 0 and Drinks at 1. The tutorial's length of 300
    // goes with the position, so Sandwiches gets it and Drinks drops to the ordinary 200.
    std::swap(MealManager::allCatagories[0], MealManager::allCatagories[1]);
    sandwiches->LoadAsLevel(0);
    ASSERT_NE(LevelController::toLoadLevelSettings, nullptr);
    EXPECT_EQ(LevelController::toLoadLevelSettings->levelLength, 300.0f);
    // Finished before Drinks is launched, because a request made during a running transition opens
    // no scene of its own.
    EXPECT_EQ(FinishTransition(), "Tutorial");

    auto drinks = Catalogued("Drinks");
    drinks->LoadAsLevel(0);
    ASSERT_NE(LevelController::toLoadLevelSettings, nullptr);
    EXPECT_EQ(LevelController::toLoadLevelSettings->levelLength, 200.0f);
    EXPECT_EQ(FinishTransition(), "GameScene");
}

// Settings and scene can come from different requests: the second launch overwrites the settings
// at once, but the running transition keeps the scene it was started with. Drinks at difficulty 0
// would open the Tutorial by itself, so GameScene shows that the Sandwiches request decided.
TEST_F(LevelLaunchTest, TheLatestRequestHoldsTheSettingsWhileTheFirstTransitionRuns) {
    Catalogued("Sandwiches")->LoadAsLevel(0);
    // Moves the first transition on, so that the second request arrives while it is under way.
    Step();
    Catalogued("Drinks")->LoadAsLevel(0);
    ASSERT_NE(LevelController::toLoadLevelSettings, nullptr);
    EXPECT_EQ(LevelController::toLoadLevelSettings->levelName, "Drinks");
    EXPECT_EQ(FinishTransition(), "GameScene") << "the dropped request opens no scene";
    // The build counts also rule out a second scene opening later in the same transition.
    EXPECT_EQ(builds["Tutorial"], 0);
    EXPECT_EQ(builds["GameScene"], 1);
}

TEST_F(LevelLaunchTest, LaterChangesToACopyLeaveTheCatalogueAlone) {
    Catalogued("Breakfasts")->LoadAsLevel(2);
    const auto settings = LevelController::toLoadLevelSettings;
    ASSERT_NE(settings, nullptr);
    // Breakfasts at difficulty 2 holds copies of three categories, so writing 5 to each gives a
    // total of 3 * 5 = 15 after ReIntialize, while the catalogue stays at 0.
    for (const auto& copy : settings->catagories) {
        copy->apperanceFrequency = 5.0f;
    }
    settings->ReIntialize();
    EXPECT_FLOAT_EQ(settings->totalCatagoryApperanceFrequency, 15.0f);
    for (const auto& catagory : MealManager::allCatagories) {
        EXPECT_EQ(catagory->apperanceFrequency, 0.0f) << catagory->name;
    }
    FinishTransition();
}

// Uses non-zero catalogue weights to tell two rules apart. At difficulty 0 the level holds the
// category itself and so shows its weight of 3. At difficulty 1 it holds copies whose weights are
// set to 1 and 2, whatever the catalogue says.
TEST_F(LevelLaunchTest, LoadedCatalogueWeightsAreCopiedAtDifficultyZeroOnly) {
    MealManager::allCatagories = {MakeCatagory("Soups", {NamedMeal("Borscht")}, 4.0f),
                                  MakeCatagory("Mains", {NamedMeal("Steak")}, 3.0f)};
    auto mains = MealManager::allCatagories[1];
    mains->LoadAsLevel(0);
    ASSERT_NE(LevelController::toLoadLevelSettings, nullptr);
    EXPECT_EQ(LevelController::toLoadLevelSettings->catagories[0], mains);
    EXPECT_EQ(LevelController::toLoadLevelSettings->catagories[0]->apperanceFrequency, 3.0f)
        << "the category's own weight";
    FinishTransition();

    mains->LoadAsLevel(1);
    // Refers into the settings object, so it may be used only until another launch replaces the
    // settings.
    const auto& mixed = LevelController::toLoadLevelSettings->catagories;
    ASSERT_EQ(mixed.size(), 2u);
    EXPECT_EQ(mixed[0]->apperanceFrequency, 1.0f);
    EXPECT_EQ(mixed[1]->apperanceFrequency, 2.0f);
    // The originals still have 4 and 3, so the mix weights went to the copies alone.
    EXPECT_EQ(MealManager::allCatagories[0]->apperanceFrequency, 4.0f);
    EXPECT_EQ(mains->apperanceFrequency, 3.0f);
    FinishTransition();
}

// A category with no catalogue position has no earlier ones to mix in. The level therefore holds a
// single copy of it at weight 2, and the problem is reported in the log rather than by refusing
// the launch.
TEST_F(LevelLaunchTest, ACategoryOutsideTheCatalogueStillLaunchesAWorkingLevel) {
    engine::LogCapture log;
    auto stray = MakeCatagory("Stray", {NamedMeal("Crumb")});
    stray->LoadAsLevel(1);
    ASSERT_NE(LevelController::toLoadLevelSettings, nullptr);
    const auto& catagories = LevelController::toLoadLevelSettings->catagories;
    ASSERT_EQ(catagories.size(), 1u);
    EXPECT_NE(catagories[0], stray);
    EXPECT_EQ(catagories[0]->name, "Stray");
    EXPECT_EQ(catagories[0]->apperanceFrequency, 2.0f);
    EXPECT_TRUE(log.ContainsError("\"Stray\" is not in the catalogue"));
    EXPECT_EQ(FinishTransition(), "GameScene");
}

TEST_F(LevelLaunchTest, ACategoryNotHeldBySharedPointerLaunchesNothing) {
    engine::LogCapture log;
    // An automatic object has no owning shared pointer, so the launch has nothing it could put in
    // the settings' list of shared pointers. Both kinds of launch must log this and leave the
    // settings and the transition untouched.
    Catagory onStack("Loose", nullptr, {NamedMeal("Pebble")});
    onStack.LoadAsLevel(0);
    onStack.LoadAsPairLevel(0);
    EXPECT_EQ(LevelController::toLoadLevelSettings, nullptr);
    EXPECT_FALSE(TransitionManager::transitioning);
    EXPECT_TRUE(log.ContainsError("\"Loose\" is not held by a std::shared_ptr"));
}

}  // namespace

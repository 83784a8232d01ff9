/*
 * Runs levels against the real HUD template and checks what the player would read and which
 * screens and controls are active. Most tests set the start through StartLevel, act through
 * LevelController or by pressing a button found by its path, and step the engine so that the
 * labels catch up. The HUD, the end screen and the level state are reached through static members,
 * so a level has to be started before the helpers are used. Two tests at the end do without the
 * fixture: one drives a single label, the other calls the HUD operations with no HUD present.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/Content.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/util/Log.h"
#include "game/common/ScaleOverTime.h"
#include "game/localisation/LocalizationManager.h"
#include "game/menus/LevelLoader.h"
#include "game/menus/PauseManager.h"
#include "game/menus/TransitionManager.h"
#include "game/shift/EndGameInfo.h"
#include "game/shift/LevelController.h"
#include "game/shift/ShiftCounts.h"
#include "game/shift/hud/EndScreenManager.h"
#include "game/shift/hud/GUIController.h"
#include "game/shift/hud/ScoreLabels.h"
#include "game/shift/hud/TextToCustomersServed.h"
#include "support/EngineFixture.h"

namespace {

// The shipped content with a shift controller made by hand: it brings the real HUD template.
class GameUITest : public testsupport::EngineTest {
protected:
    // The empty MainMenu scene gives the menu control somewhere to go without building the real
    // menu. English is fixed here because the tests compare tip texts such as \"12$\" and the sign
    // depends on the language.
    void SetUp() override {
        engine.Service<engine::AudioService>().SetOutput(engine::AudioOutput::Silent);
        content::RegisterContent(engine);
        engine.RegisterScene("MainMenu", [](engine::Engine&) {});
        LocalizationManager::SetLanguage("en");
    }

    // The settings have to be in toLoadLevelSettings before the controller is added, since the
    // controller takes its level from there. The step afterwards lets it start and bring up the
    // HUD. The level is Drinks at difficulty 1 with 200 seconds on the clock.
    void StartLevel(int customers = 5) {
        LevelController::toLoadLevelSettings = std::make_shared<LevelSettings>(
            GameMode::learnMenu, "Drinks", 1, std::vector<std::shared_ptr<Catagory>>{}, 200.0f,
            customers);
        engine.CreateObject("LevelController").AddComponent<LevelController>();
        Step();
    }

    static GUIController& Hud() { return *GUIController::instance; }
    static engine::Object& EndScreen() { return EndScreenManager::instance->object(); }

    // Walks down from the HUD object one name at a time, taking the first direct child that
    // matches. For \"A/B\" the cuts are at 1 and then at the end of the string, 3, after which
    // from is 4 and the loop stops. A missing name records a failure and returns the deepest
    // object reached, so the reference stays valid and the test runs on.
    engine::Object& Find(const std::string& path) {
        engine::Object* at = &Hud().object();
        std::size_t from = 0;
        while (from <= path.size()) {
            const std::size_t slash = std::min(path.find('/', from), path.size());
            const std::string name = path.substr(from, slash - from);
            engine::Object* child = nullptr;
            for (std::size_t i = 0; i < at->childCount() && child == nullptr; ++i) {
                child = at->GetChild(i)->name == name ? at->GetChild(i) : nullptr;
            }
            EXPECT_NE(child, nullptr) << name << " in " << path;
            if (child == nullptr) {
                return *at;
            }
            at = child;
            from = slash + 1;
        }
        return *at;
    }

    // Presses the button directly, without a pointer or a hit test. A failed ASSERT leaves this
    // helper alone, so the calling test continues and may report further failures that follow from
    // it.
    void Click(const std::string& path) {
        engine::Button* button = Find(path).GetComponent<engine::Button>();
        ASSERT_NE(button, nullptr) << path;
        button->Press();
    }

    // Counts the marks by their own active flag, whatever the state of their parents.
    int MarksShown() const {
        int shown = 0;
        for (const auto& mark : GUIController::instance->mistakeXs) {
            shown += mark->object().activeSelf() ? 1 : 0;
        }
        return shown;
    }

    engine::LogCapture log;
};

TEST_F(GameUITest, TheHudShowsTheClockTheWholeTipAndTheMistakes) {
    StartLevel();
    ASSERT_TRUE(GUIController::instance);
    ASSERT_EQ(Hud().mistakeXs.size(), 3u);
    Step(30);  // half a second in, whichever of clock and HUD runs first
    // The level starts at 200 seconds, which is 03:20. After about half a second 199.5 are left,
    // and the clock shows the whole seconds, 03:19.
    EXPECT_NE(Hud().timeLeftText->text.find("03:19"), std::string::npos);
    EXPECT_NE(Hud().timeLeftText->text.find("<mspace="), std::string::npos);

    LevelController::GiveTip(12.5f);
    LevelController::MistakeMade();
    Step();
    EXPECT_EQ(Hud().tipAmountText->text, "12$");  // halves go to the even neighbour
    EXPECT_EQ(MarksShown(), 1);
    EXPECT_FALSE(EndScreen().activeSelf());
    EXPECT_FALSE(log.ContainsError(""));
}

TEST_F(GameUITest, SurrenderLosesWithThreeMistakesOnTheHudAndTheEndScreen) {
    StartLevel();
    LevelController::GiveTip(3.0f);
    Click("SafeArea/HUD/PauseButton");
    // Surrendering goes through the pause screen, so the game is already paused when the level
    // ends. The checks below need the pause to outlast the end.
    Click("SafeArea/PauseScreen/Card/SurrenderButton");
    Step();

    EXPECT_FALSE(LevelController::inGame);
    EXPECT_TRUE(EndScreen().activeSelf());
    EXPECT_TRUE(PauseManager::paused());
    EXPECT_TRUE(Find("SafeArea/EndScreen/Card/LostTitle").activeSelf());
    EXPECT_FALSE(Find("SafeArea/EndScreen/Card/WonTitle").activeSelf());
    // No mistake was made in this level: the surrender itself has to bring the count to three.
    EXPECT_EQ(MarksShown(), 3);
    for (const auto& mark : Find("SafeArea/EndScreen/Card/MistakeMarks")
                                .GetComponent<MistakesVisualizer>()
                                ->mistakeXs) {
        EXPECT_EQ(mark->colour.a, 1.0f);
    }
    EXPECT_EQ(Find("SafeArea/EndScreen/Card/Tip/Amount").GetComponent<engine::Text>()->text, "3$");
    // The end pauses the game, but the pause screen is for running levels only.
    EXPECT_FALSE(Find("SafeArea/PauseScreen").activeSelf());
    EXPECT_TRUE(log.Contains("Lose the level - restart 0-1"));
}

TEST_F(GameUITest, AWonLevelShowsTheVictoryTitleAndTheMadeMistakesInFull) {
    StartLevel();
    LevelController::MistakeMade();
    LevelController::EndGame(EndGameReason::customersServed);
    Step();
    EXPECT_TRUE(Find("SafeArea/EndScreen/Card/WonTitle").activeSelf());
    EXPECT_FALSE(Find("SafeArea/EndScreen/Card/LostTitle").activeSelf());
    const auto& marks =
        Find("SafeArea/EndScreen/Card/MistakeMarks").GetComponent<MistakesVisualizer>()->mistakeXs;
    ASSERT_EQ(marks.size(), 3u);
    // The made mistake is a full mark; the places of the others are faint empty rings.
    const float opacities[] = {1.0f, 0.5f, 0.5f};
    for (std::size_t i = 0; i < marks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(marks[i]->colour.a, opacities[i]);
        // Guards the GetChild(0) below, which needs the child to exist. That child is what
        // separates a full mark from an empty ring.
        ASSERT_EQ(marks[i]->object().childCount(), 1u);
        EXPECT_EQ(marks[i]->object().GetChild(0)->activeInHierarchy(), i == 0);
    }
}

// Progression needs the win: only the won card leads on to the next level.
struct EndCard {
    // Handed to LevelController::EndGame as the cause, while won is the outcome the card has to
    // show for it.
    EndGameReason reason;
    bool won;
};

class EndCardTest : public GameUITest, public ::testing::WithParamInterface<EndCard> {};

TEST_P(EndCardTest, OnlyTheWonCardOffersTheNextLevel) {
    StartLevel();
    LevelController::EndGame(GetParam().reason);
    Step();
    ASSERT_TRUE(EndScreen().activeSelf());
    const bool won = GetParam().won;
    // activeInHierarchy also takes in the parents, so a control inside a hidden group counts as
    // not offered even if its own flag is set.
    EXPECT_EQ(Find("SafeArea/EndScreen/Card/NextLevelButton").activeInHierarchy(), won);
    EXPECT_EQ(Find("SafeArea/EndScreen/Card/LostHint").activeInHierarchy(), !won);
    EXPECT_TRUE(Find("SafeArea/EndScreen/Card/RestartButton").activeInHierarchy());
    EXPECT_TRUE(Find("SafeArea/EndScreen/Card/MainMenuButton").activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Outcomes, EndCardTest,
                         ::testing::Values(EndCard{EndGameReason::customersServed, true},
                                           EndCard{EndGameReason::timeOver, false},
                                           EndCard{EndGameReason::tooManyMistakes, false}));

TEST_F(GameUITest, ThePauseControlsShowAndHideThePauseScreen) {
    StartLevel();
    engine::Object& pauseScreen = Find("SafeArea/PauseScreen");
    EXPECT_FALSE(pauseScreen.activeSelf());
    Click("SafeArea/HUD/PauseButton");
    EXPECT_TRUE(PauseManager::paused());
    EXPECT_TRUE(pauseScreen.activeSelf());
    // The clock is compared exactly: ten frames pass while paused, and even one frame's worth of
    // time taken off would make the values differ.
    const float clock = LevelController::timeLeft();
    Step(10);
    EXPECT_EQ(LevelController::timeLeft(), clock);
    Click("SafeArea/PauseScreen/Card/ResumeButton");
    EXPECT_FALSE(PauseManager::paused());
    EXPECT_FALSE(pauseScreen.activeSelf());
}

TEST_F(GameUITest, TheMainMenuControlLeavesTheLevelWithoutEndingIt) {
    StartLevel();
    Click("SafeArea/HUD/PauseButton");
    Click("SafeArea/PauseScreen/Card/MainMenuButton");
    // Checked before the step because the press itself has to take the level out of play. The
    // scene change is looked for after the next frame.
    EXPECT_FALSE(LevelController::inGame);
    EXPECT_FALSE(LevelLoader::endRunningLevel);
    Step();
    EXPECT_EQ(engine.ActiveSceneName(), "MainMenu");
    // An ended level would leave this entry in the log, so its absence, together with won staying
    // false, shows that the end-of-game path was not taken.
    EXPECT_FALSE(log.Contains("analytics: Level menu pop-up"));
    EXPECT_FALSE(EndGameInfo::won);
}

TEST_F(GameUITest, TheEndScreensNextLevelLaunchesTheLevelAfterThisOne) {
    StartLevel();  // the built-in catalogue's Drinks at difficulty 1
    LevelController::EndGame(EndGameReason::customersServed);
    Click("SafeArea/EndScreen/Card/NextLevelButton");
    // The two are compared as pointers: the button has to put a new settings object in place, not
    // change the one of the running level. Its difficulty is then one higher, 2 after 1.
    ASSERT_NE(LevelController::toLoadLevelSettings, LevelController::currentLevelSettings);
    EXPECT_EQ(LevelController::toLoadLevelSettings->levelName, "Drinks");
    EXPECT_EQ(LevelController::toLoadLevelSettings->difficulty, 2);
    EXPECT_TRUE(TransitionManager::transitioning);
}

// Whichever of the customer manager and the HUD starts first, the HUD shows the level's total.
TEST_F(GameUITest, TheServedCounterShowsTheLevelsCustomersWhicheverStartsFirst) {
    // Both orders run in one test, so each pass has to clean up after itself: it destroys its
    // controller and HUD and takes its hooks out again.
    for (const bool managerFirst : {true, false}) {
        SCOPED_TRACE(managerFirst);
        int total = 0;
        int left = 0;
        // Stands in for the customer manager by filling the three ShiftCounts hooks. They capture
        // total and left by reference, so the hooks must not outlive this pass of the loop.
        auto manager = [&] {
            ShiftCounts::totalNumberOfCustomers = [&] { return total; };
            ShiftCounts::numberOfCustomersLeftToServe = [&] { return left; };
            // As the customer manager: its total is also the customers still to come.
            ShiftCounts::setTotalNumberOfCustomers = [&](int value) { total = left = value; };
        };
        if (managerFirst) {
            manager();
            // A wrong total is planted before the level starts: the counter must show the level's
            // 4 and not this 10.
            total = left = 10;  // the manager's own default, written into no counter
        }
        StartLevel(4);
        if (!managerFirst) {
            // Here the hooks arrive after the HUD has started and report 0 at first. The level's 4
            // must still be what the counter gives.
            manager();
        }
        EXPECT_EQ(TextToCustomersServed::totalNumberOfCustomers(), 4);
        EXPECT_EQ(Find("SafeArea/HUD/Served/Count").GetComponent<engine::Text>()->text,
                  "<size=50>0</size>/4");
        // No step follows, so the label has to be rewritten by this call and not by the next
        // frame.
        TextToCustomersServed::SetCurrentNumberOfCustomers(3);
        EXPECT_EQ(Find("SafeArea/HUD/Served/Count").GetComponent<engine::Text>()->text,
                  "<size=50>3</size>/4");
        // The next pass starts a level of its own, so the old controller and HUD have to be gone
        // by then. The step gives the engine a frame to finish with them.
        engine.Destroy(&LevelController::instance->object());
        engine.Destroy(&Hud().object());
        Step();
        // The hooks refer to total and left, which end with this pass. They are emptied first so
        // that nothing can call into variables that no longer exist.
        ShiftCounts::totalNumberOfCustomers = nullptr;
        ShiftCounts::numberOfCustomersLeftToServe = nullptr;
        ShiftCounts::setTotalNumberOfCustomers = nullptr;
    }
}

TEST_F(GameUITest, TheKitchenCounterPopsOnlyWhenOrdersGrow) {
    int orders = 0;
    ShiftCounts::numberOfOrders = [&] { return orders; };
    StartLevel();
    engine::Object& counter = Find("SafeArea/HUD/KitchenOrders/Count");
    ScaleOverTime& pop = *Find("SafeArea/HUD/KitchenOrders").GetComponent<ScaleOverTime>();
    struct Case {
        int orders;
        bool pops;
    };
    // The first frame always writes and pops: the count starts below any number of orders.
    const Case cases[] = {{0, true}, {2, true}, {1, false}, {1, false}, {3, true}};
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orders);
        // The first case is judged on the frame that StartLevel already ran. Another step would
        // move the pop on before it is measured.
        if (!first) {
            Step(30);  // the last pop has played out
            orders = c.orders;
            Step();
        }
        first = false;
        EXPECT_EQ(counter.GetComponent<engine::Text>()->text, std::to_string(c.orders));
        // A time near 0 means the pop has just been restarted, while after 30 quiet frames it has
        // run well past 0.05. So going from 2 to 1 rewrites the text without a pop, staying at 1
        // does nothing, and going from 1 to 3 pops again.
        EXPECT_EQ(pop.normalizedTime() < 0.05f, c.pops) << pop.normalizedTime();
    }
}

// The label starts with a text of its own so that the case without mistakes proves it was cleared.
// The data directory is declared before the engine and so outlives it, as locals are destroyed in
// reverse order.
TEST(ScoreLabelsTest, TheMistakeCountIsOneXAMistakeAndEmptyWithout) {
    testsupport::TempDir data;
    engine::Engine engine{engine::EngineConfig{data.str(), 1u}};
    engine::Object& holder = engine.CreateObject("Mistakes");
    auto* label = holder.AddComponent<engine::Text>();
    label->text = "template";
    holder.AddComponent<TextToMistakeCount>();
    for (const auto& [mistakes, shown] :
         {std::pair{0, ""}, std::pair{2, "xx"}, std::pair{3, "xxx"}}) {
        // The count is set directly, since no level controller exists here. One frame is enough
        // for the label to follow it.
        LevelController::mistakes = mistakes;
        engine.Frame(1.0f / 60.0f);
        EXPECT_EQ(label->text, shown);
    }
}

// These static operations may be called while no HUD exists. They have to return quietly and leave
// no trace: the counts set to 4 and 2 still read 0, and the request to pause does not pause the
// game.
TEST(ShiftWithoutHudTest, HudOperationsDoNothingWithoutAHud) {
    testsupport::TempDir data;
    engine::Engine engine{engine::EngineConfig{data.str(), 1u}};
    GUIController::SetPause(true);
    EndScreenManager::EnableEndScreen();
    TextToCustomersServed::SetTotalNumberOfCustomers(4);
    TextToCustomersServed::SetCurrentNumberOfCustomers(2);
    EXPECT_EQ(TextToCustomersServed::totalNumberOfCustomers(), 0);
    EXPECT_EQ(TextToCustomersServed::currentNumberOfCustomers(), 0);
    EXPECT_FALSE(PauseManager::paused());
}

}  // namespace

// The shipped tutorial scene: its statements, their texts in every language, and the triggers
// that move it on as the player serves its one guest.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/core/Object.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/camera/PlayerSliding.h"
#include "game/catalogue/MealManager.h"
#include "game/localisation/LocalizationManager.h"
#include "game/shift/LevelController.h"
#include "game/shift/autoplay/ShiftSight.h"
#include "game/shift/customers/Customer.h"
#include "game/shift/customers/CustomerManager.h"
#include "game/shift/dialogue/CustomerQuestionPopup.h"
#include "game/shift/kitchen/FoodTray.h"
#include "game/shift/kitchen/KitchenTV.h"
#include "game/shift/tablet/OrdersComputer.h"
#include "game/shift/tutorial/TutorialStatements.h"
#include "support/EngineFixture.h"

namespace {

// The constructor registers the content before any scene loads, so a test begins with the scene
// loaded and the welcome statement on show. The tutorial pointer is raw and belongs to the scene
// loaded last. A further Load() replaces it, so no copy of it may be kept across one.
class TutorialSceneTest : public testsupport::EngineTest {
protected:
    TutorialSceneTest() {
        content::RegisterContent(engine);
        Load();
    }

    // Opens the tutorial as the first category's first level.
    void Load() {
        // The level's settings travel through a static member and not as arguments of LoadScene,
        // so they have to be in place before the scene is loaded.
        LevelController::toLoadLevelSettings = std::make_shared<LevelSettings>(
            GameMode::learnMenu, MealManager::allCatagories.at(0)->name, 0,
            std::vector<std::shared_ptr<Catagory>>{MealManager::allCatagories.at(0)}, 300.0f, 1);
        engine.LoadScene("Tutorial");
        Step(2);
        tutorial = TutorialStatements::instance.Get();
    }

    // Despite its name, previousStatement holds the statement now on show. It is null once the
    // last one has ended, which gives an empty string here, as does a scene without a tutorial.
    std::string Shown() const {
        const Statement* shown = tutorial != nullptr ? tutorial->previousStatement.Get() : nullptr;
        return shown != nullptr ? shown->statement : std::string();
    }
    // A failed ASSERT here leaves only this helper, not the test that called it. It keeps the null
    // bubble from being used and prints the key on show, and the checks that follow in the test
    // still run.
    void PressOk() {
        ASSERT_NE(tutorial->ShownBubble(), nullptr) << Shown();
        tutorial->ShownBubble()->OkClicked();
        Step();
    }
    static bool GuestAsked() { return ShiftSight::ClosedOrderBubble() != nullptr; }

    TutorialStatements* tutorial = nullptr;
};

TEST_F(TutorialSceneTest, EveryStatementHasItsTextInEveryLanguageAndTheTextFitsItsBubble) {
    ASSERT_NE(tutorial, nullptr);
    ASSERT_EQ(Shown(), "tutorialWelcome");
    // The statement on show is added by hand and the waiting ones follow from the tutorial's own
    // list. This has to happen before any OK is pressed, while the welcome is still up.
    std::vector<const Statement*> all{tutorial->previousStatement.Get()};
    for (const engine::Ref<Statement>& s : tutorial->statements) {
        all.push_back(s.Get());
    }
    // A range and not an exact count, so a statement can come or go without an edit here. The walk
    // further down passes through ten different keys.
    EXPECT_GE(all.size(), 8u);
    EXPECT_LE(all.size(), 12u);

    // Each text is measured against the label and box of the welcome's bubble, not of its own. The
    // references point into that open bubble, so no step may run before the loops are done.
    const engine::Text& label = *tutorial->ShownBubble()->popupText;
    const engine::Rect box = engine::RectTransform::Of(label.object()).rect();
    engine::TextStyle style;
    style.fontSize = label.fontSize;
    style.lineSpacing = label.lineSpacing;
    for (const auto& package : LocalizationManager::availableLanguages.value()) {
        for (const Statement* s : all) {
            SCOPED_TRACE(package->languageName + ": " + s->statement);
            const auto words = package->words.find(s->statement);
            // The iterator is used right below, so a missing key ends the whole test here. The
            // trace above then names the language and the key.
            ASSERT_NE(words, package->words.end());
            for (const std::string& text : words->second) {
                // The text is laid out at the box's own width, so a sentence too long for one line
                // shows as extra height. Both measures then have to stay inside the box.
                const glm::vec2 size =
                    engine::LayoutText(style, text, box.width, 0.0f).preferredSize();
                EXPECT_LE(size.x, box.width) << text;
                EXPECT_LE(size.y, box.height) << text;
            }
        }
    }
}

TEST_F(TutorialSceneTest, TheGuestOrdersOnlyWhenTheTutorialAsksIt) {
    // Far longer than a guest's own wait before ordering.
    Step(20 * 60);
    // After 1200 steps with the welcome still unanswered there is no order bubble, so waiting
    // alone does not bring the order.
    EXPECT_FALSE(GuestAsked());
    // The first OK leads from the welcome to the sliding statement, the second to the one about
    // the bubble, which is the guest's cue.
    PressOk();
    PressOk();
    EXPECT_EQ(Shown(), "tutorialTapBubble");
    Step(2);
    EXPECT_TRUE(GuestAsked());
    ASSERT_EQ(CustomerManager::currentCustomerList.size(), 1u);
}

// The whole walk: each step the player takes, and the statement it brings up.
TEST_F(TutorialSceneTest, EachStepOfTheServiceBringsUpItsStatement) {
    // The trailing underscore keeps the name apart from the fixture's Step(), which the loop below
    // calls. A local type called Step would hide it.
    struct Step_ {
        const char* done;
        std::function<void()> act;
        const char* shown;
    };
    // The rows depend on each other: each starts from the statement the row before it left on
    // show, so they cannot be reordered or run alone. Where an action is not an OK, it calls the
    // game's static entry point directly.
    const std::vector<Step_> walk = {
        {"welcome read", [&] { PressOk(); }, "tutorialSlide"},
        {"slide read", [&] { PressOk(); }, "tutorialTapBubble"},
        {"order read", [] { OrdersComputer::AddFoodItemOrder("Tea"); }, "tutorialTablet"},
        {"order sent", [] { KitchenTV::NewOrder("Tea", 30.0f, nullptr); }, "tutorialKitchen"},
        {"display read", [&] { PressOk(); }, "tutorialTips"},
        {"tips read", [&] { PressOk(); }, "tutorialMistakes"},
        {"mistakes read", [&] { PressOk(); }, "tutorialPass"},
        {"plate picked up", [] { FoodTray::onFoodPickup.Invoke(); }, "tutorialServe"},
        // One-shot: a second pickup does not move it on again.
        {"another plate picked up", [] { FoodTray::onFoodPickup.Invoke(); }, "tutorialServe"},
        {"serving read", [&] { PressOk(); }, "tutorialDone"},
        {"back in the room", [] { PlayerSliding::instance->TakeOverControl(); }, "tutorialDone"},
    };
    for (const Step_& step : walk) {
        SCOPED_TRACE(step.done);
        step.act();
        Step(2);
        EXPECT_EQ(Shown(), step.shown);
        EXPECT_NE(tutorial->ShownBubble(), nullptr);
    }
    // The last statement stayed up through the return to the room, so it takes its own OK to end
    // it. After that there is neither a statement nor a bubble.
    PressOk();
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(tutorial->ShownBubble(), nullptr);
}

// A player ahead of the statements skips those about what is done, and the guest still orders;
// triggers of steps left behind change nothing.
TEST_F(TutorialSceneTest, AnEarlyActionSkipsAheadAndLateTriggersDoNotMoveItBack) {
    const auto moved = [] { PlayerSliding::instance->TakeOverControl(); };
    const auto read = [] { OrdersComputer::AddFoodItemOrder("Tea"); };
    const auto sent = [] { KitchenTV::NewOrder("Tea", 30.0f, nullptr); };
    const auto picked = [] { FoodTray::onFoodPickup.Invoke(); };
    // early runs while the welcome is on show. The late ones run after the jump and must leave
    // shown as it is.
    struct Case {
        const char* name;
        std::function<void()> early;
        const char* shown;
        std::vector<std::function<void()>> late;
    };
    // A plate picked up at the welcome jumps to tutorialServe over the seven statements between
    // them. The first case replays only the move, because reading or sending an order is still
    // ahead of tutorialTapBubble and would rightly move it on.
    const std::vector<Case> cases = {
        {"the view moved", moved, "tutorialTapBubble", {moved}},
        {"a meal sent to the kitchen before the guest asked",
         sent,
         "tutorialKitchen",
         {moved, read, sent}},
        {"a plate picked up at once", picked, "tutorialServe", {moved, read, sent, picked}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Progress lives in the scene, so each case needs a fresh one. Without this the second
        // case would start where the first stopped.
        Load();
        ASSERT_EQ(Shown(), "tutorialWelcome");
        c.early();
        Step(2);
        EXPECT_EQ(Shown(), c.shown);
        // The statement that cues the guest was shown or passed over: the guest orders.
        Step(2);
        EXPECT_TRUE(GuestAsked());
        for (const auto& trigger : c.late) {
            trigger();
            Step(2);
        }
        // One check after all the late triggers is enough, because the tutorial does not go back:
        // a wrong move by one of them would still show here.
        EXPECT_EQ(Shown(), c.shown);
    }
}

}  // namespace

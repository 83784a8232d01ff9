/*
 * Builds small tutorials from plain key lists and drives them by hand, logging each statement's
 * start and click events as text. Tests call the tutorial's own moves or press OK in its bubble,
 * then compare the log, the statement on show and the list of open bubbles. A statement's click
 * event is logged when it is left, before the start of the next one. Bubbles are looked at after a
 * step, while the log can be read at once.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../dialogue/BubbleScene.h"
#include "engine/ui/Text.h"
#include "game/localisation/LocalizationManager.h"
#include "game/shift/tutorial/TutorialStatements.h"

namespace {

// A tutorial with its sentences as children, as the tutorial scene's document gives them.
class TutorialTest : public bubbletest::BubbleScene {
protected:
    // The key serves three times: as the child object's name, as the statement's text key and as
    // the label in the log.
    struct Line {
        const char* key;
        bool autoContinue;
    };

    // Builds the root with one child per line, in the order given, which is also the order in
    // which the statements come up. Nothing is shown until a test asks for the first one.
    TutorialStatements& Tutorial(const std::vector<Line>& lines) {
        engine::Object& root = engine.CreateObject("Tutorial");
        for (const Line& line : lines) {
            Statement* s = engine.CreateChild(root, line.key).AddComponent<Statement>();
            s->statement = line.key;
            s->autoContinue = line.autoContinue;
            // The listeners outlive this call, while lines is often a temporary of the caller, so
            // each one keeps its own copy of the key.
            const std::string key = line.key;
            s->onStart.AddListener([this, key] { log.push_back("start " + key); });
            s->onClick.AddListener([this, key] { log.push_back("click " + key); });
        }
        // Added once all children exist. Its statements list can be indexed right after this
        // function returns, without a step, and a test below relies on that.
        auto* tutorial = root.AddComponent<TutorialStatements>();
        // The place where bubbles hang for statements that have no point of their own.
        tutorial->questionPoint = anchor->ref();
        return *tutorial;
    }
    // Takes the newest bubble. The list must not be empty, so call it only while a statement is on
    // show.
    static CustomerQuestionPopup& Shown(const TutorialStatements& t) {
        return *t.qaHandlers.back()->questionPopup;
    }
};

TEST_F(TutorialTest, NothingLeftEndsTheLastStatementOnce) {
    TutorialStatements& tutorial = Tutorial({{"welcome", false}});
    tutorial.NextStatment();
    Step();
    EXPECT_TRUE(Shown(tutorial).isOpen());
    EXPECT_EQ(Shown(tutorial).popupText->text, LocalizationManager::GetLocalizedString("welcome"));
    // This call ends the welcome and logs its click. The two calls after it find nothing on show
    // and nothing waiting, so a second "click welcome" in the log would mean the end was fired
    // twice.
    tutorial.NextStatment();
    tutorial.NextStatment();
    tutorial.IfFoodOrderedNext();
    EXPECT_EQ(log, (std::vector<std::string>{"start welcome", "click welcome"}));
    EXPECT_TRUE(tutorial.qaHandlers.empty());
}

TEST_F(TutorialTest, AnAutoContinuingStatementMovesOnAtItsOkAndOthersWait) {
    TutorialStatements& tutorial = Tutorial({{"first", true}, {"second", false}, {"third", false}});
    tutorial.NextStatment();
    Step();
    // The OK logs the click and starts the second statement within the same call, which is why the
    // log is compared before the next step.
    Shown(tutorial).OkClicked();
    EXPECT_EQ(log, (std::vector<std::string>{"start first", "click first", "start second"}));
    Step();
    Shown(tutorial).OkClicked();
    // The second statement does not continue by itself: its OK fires no click event, and sixty
    // more steps change nothing, so its start stays the last entry. Only the food order below
    // moves it on.
    Step(60);
    EXPECT_EQ(log.back(), "start second");
    tutorial.IfFoodOrderedNext();
    EXPECT_EQ(log.back(), "start third");
}

TEST_F(TutorialTest, ClearingHidesTheBubblesWithoutDestroyingThem) {
    TutorialStatements& tutorial = Tutorial({{"first", false}, {"second", false}});
    tutorial.NextStatment();
    Step();
    // A Ref turns false when its object is destroyed, so it can tell a hidden bubble from a
    // destroyed one. It is taken while the first bubble is still the newest.
    engine::Ref<engine::Object> first = Shown(tutorial).object().ref();
    tutorial.NextStatment();
    Step();
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->activeSelf());
    tutorial.ClearBubbles();
    Step();
    EXPECT_TRUE(tutorial.qaHandlers.empty());
    EXPECT_EQ(engine.FindObject("OrderBubble"), nullptr);  // inactive ones are not found
    EXPECT_TRUE(first);
}

// ShowFrom moves on to a statement still to come, firing the events of those passed over, and
// does nothing for one shown already, behind or unknown.
TEST_F(TutorialTest, ShowFromMovesOnlyForwardToAStatementStillToCome) {
    // The calls of a case run one after another with no step between them, so a case also shows
    // that moving on does not depend on a frame passing.
    struct Case {
        const char* name;
        std::vector<std::string> calls;  // "next" or a key for ShowFrom
        std::vector<std::string> log;
        const char* shown;  // the key on show afterwards; "" for none
    };
    // A passed-over statement fires both its events, so what is hooked to it still happens.
    // ShowFrom("c") with nothing on show yet gives five entries: start and click for a and b, then
    // the start of c, whose click waits until it is left.
    const std::vector<Case> cases = {
        {"from the start, passing over two",
         {"c"},
         {"start a", "click a", "start b", "click b", "start c"},
         "c"},
        {"to the next one", {"next", "b"}, {"start a", "click a", "start b"}, "b"},
        {"to the one on show", {"next", "next", "b"}, {"start a", "click a", "start b"}, "b"},
        {"to one behind",
         {"next", "next", "next", "a"},
         {"start a", "click a", "start b", "click b", "start c"},
         "c"},
        {"twice", {"b", "b"}, {"start a", "click a", "start b"}, "b"},
        {"to an unknown key", {"next", "nowhere"}, {"start a"}, "a"},
        {"to the last, then on",
         {"d", "next"},
         {"start a", "click a", "start b", "click b", "start c", "click c", "start d", "click d"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log belongs to the fixture and is shared by the cases, so it would otherwise begin
        // with the entries of the case before.
        log.clear();
        TutorialStatements& tutorial =
            Tutorial({{"a", false}, {"b", false}, {"c", false}, {"d", false}});
        for (const std::string& call : c.calls) {
            if (call == "next") {
                tutorial.NextStatment();
            } else {
                tutorial.ShowFrom(call);
            }
        }
        Step();
        EXPECT_EQ(log, c.log);
        const Statement* shown = tutorial.previousStatement.Get();
        // After the last statement has ended the pointer is null, which is compared as the empty
        // string of the last case.
        EXPECT_EQ(shown != nullptr ? shown->statement : std::string(), c.shown);
        // Only the statement on show has a bubble up.
        EXPECT_EQ(tutorial.qaHandlers.size(), shown != nullptr ? 1u : 0u);
        EXPECT_EQ(tutorial.ShownBubble() != nullptr, shown != nullptr);
        // Each case builds its own tutorial, so the old one is removed and given a step to go
        // before the next is made.
        engine.Destroy(&tutorial.object());
        Step();
    }
}

TEST_F(TutorialTest, AStatementWithItsOwnPointHangsItsBubbleThere) {
    TutorialStatements& tutorial = Tutorial({{"here", true}, {"there", true}});
    engine::Object& elsewhere = engine.CreateObject("Elsewhere");
    // Index 1 is the second line, "there". Its own point takes precedence over the tutorial's,
    // while "here" has none and falls back to the anchor.
    tutorial.statements[1]->questionPoint = elsewhere.ref();
    tutorial.NextStatment();
    Step();
    EXPECT_EQ(Shown(tutorial).object().parent(), anchor);
    // Both lines continue by themselves, so this OK alone brings up the second bubble.
    Shown(tutorial).OkClicked();
    Step();
    EXPECT_EQ(Shown(tutorial).object().parent(), &elsewhere);
}

TEST_F(TutorialTest, ADestroyedTutorialDoesNothing) {
    TutorialStatements& tutorial = Tutorial({{"first", false}});
    engine.Destroy(&tutorial.object());
    // Both ways of moving on are tried after Destroy and before another step. An empty log shows
    // that not even the first statement's start was fired.
    tutorial.NextStatment();
    tutorial.ShowFrom("first");
    EXPECT_TRUE(log.empty());
}

}  // namespace

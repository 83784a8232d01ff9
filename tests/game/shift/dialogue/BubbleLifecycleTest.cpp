/*
 * Takes the shipped customer bubbles through their life: hung at an anchor by QuestionManager,
 * opened, counted down, answered, then destroyed or lost with their scene. The tests build a
 * handler with Create, reach its popup, sheet and timer through the fixture's accessors, and move
 * time on with Step, counting sixty steps as one second. Listeners that count calls or write to
 * the log show which events ran and in what order. A test that wants a card open from the start
 * clears notificationRequired before the first Step.
 */
#include <ostream>

#include <gtest/gtest.h>

#include "BubbleScene.h"
#include "engine/core/ProcessState.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/camera/PlayerSliding.h"
#include "game/shift/customers/WillingToWaitTimer.h"

namespace {

using bubbletest::BubbleScene;

// ---- The countdown ----

struct WaitCase {
    // Seconds given to AddTimer.
    float wait;
    // Seconds of play that follow, turned into steps at sixty a second.
    float played;
    // Whether the bubble should have answered and hidden itself by then.
    bool ends;
};

void PrintTo(const WaitCase& c, std::ostream* out) {
    *out << c.wait << " s after " << c.played << " s";
}

class BubbleWaitTest : public BubbleScene, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(BubbleWaitTest, OnlyAWaitOverTwoPointOneSecondsEndsByItself) {
    const WaitCase c = GetParam();
    auto qa = Create<OkQAHandler>("Soup?", false);
    int answered = 0;
    Sheet(*qa).onClick.AddListener([&] { ++answered; });
    qa->AddTimer(c.wait);
    // The 5 second wait needs about 300 steps: 4.9 s gives 294, just short of the end, and 5.2 s
    // gives 312, just past it.
    Step(static_cast<int>(c.played * 60.0f));
    EXPECT_EQ(answered, c.ends ? 1 : 0);
    EXPECT_EQ(Shown(*qa), !c.ends);
}

// A wait of exactly 2.1 still counts as no countdown: both 2.0 and 2.1 leave the bubble standing
// after 30 seconds, far longer than the wait itself.
INSTANTIATE_TEST_SUITE_P(Waits, BubbleWaitTest,
                         ::testing::Values(WaitCase{2.0f, 30.0f, false},
                                           WaitCase{2.1f, 30.0f, false},
                                           WaitCase{5.0f, 4.9f, false},
                                           WaitCase{5.0f, 5.2f, true}));

TEST_F(BubbleScene, TheEndRunsOnEndThenClosedThenHidesThenAnswersWithTheFirstAnswer) {
    auto qa = Create<OkQAHandler>("Soup?", false);
    // The timer is set before the onEnd listener is added, because AddTimer drops the end actions
    // added earlier.
    qa->AddTimer(10.0f);
    Step();
    Timer(*qa).onEnd.AddListener([&] { log.push_back("onEnd"); });
    Popup(*qa).onBubbleClosed.AddListener([&] { log.push_back("closed"); });
    // Starts at 1 so that the 0 in the log can only come from the end itself choosing the first
    // answer.
    Sheet(*qa).buttonClickedIndex = 1;
    Sheet(*qa).onClick.AddListener([&] {
        // Index and visibility are read inside the callback, so the log holds their state at that
        // moment: the bubble must already be hidden when the answer arrives.
        log.push_back(std::string("onClick ") + std::to_string(Sheet(*qa).buttonClickedIndex) +
                      (Shown(*qa) ? " shown" : " hidden"));
    });
    Popup(*qa).OkClicked();
    EXPECT_EQ(log, (std::vector<std::string>{"onEnd", "closed", "onClick 0 hidden"}));
    // onEnd's code-added listeners went with the end.
    Timer(*qa).onEnd.Invoke();
    // Invoking onEnd again adds no fourth entry, so its listener ran once and was removed.
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(BubbleScene, CodeAddedOpeningActionsRunOnceAndClosingOnesOnlyAtTheEnd) {
    auto qa = Create<OkQAHandler>("Soup?", false);
    Step();
    int opened = 0;
    int closed = 0;
    Popup(*qa).onBubbleOpened.AddListener([&] { ++opened; });
    Popup(*qa).onBubbleClosed.AddListener([&] { ++closed; });
    Popup(*qa).OpenBubble();
    Popup(*qa).OpenBubble();
    // Two openings but one count: a listener added after the bubble started in its closed form is
    // dropped once it has run.
    EXPECT_EQ(opened, 1);

    Popup(*qa).CloseBubble();
    EXPECT_EQ(closed, 0);
    // A second closing listener joins the one added before CloseBubble. The final count is 1, not
    // 2, so CloseBubble dropped the earlier one without running it.
    Popup(*qa).onBubbleClosed.AddListener([&] { ++closed; });
    Timer(*qa).TimeReached();
    EXPECT_EQ(closed, 1);
}

// The listener is in place before the first Step, so the opening done at start-up runs it. Unlike
// one used up by a later OpenBubble, it stays and runs again, giving 2.
TEST_F(BubbleScene, ABubbleThatStartsOpenRunsItsOpeningActionsAndKeepsThem) {
    auto qa = Create<OkQAHandler>("Soup?", false);
    Popup(*qa).notificationRequired = false;
    int opened = 0;
    Popup(*qa).onBubbleOpened.AddListener([&] { ++opened; });
    Step();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(Popup(*qa).questionBubble->activeSelf());
    EXPECT_FALSE(Popup(*qa).notificationBubble->activeSelf());
    Popup(*qa).OpenBubble();
    EXPECT_EQ(opened, 2);
}

TEST_F(BubbleScene, ClosedFormUntilTappedThenTheCardAndShrinkBack) {
    auto qa = Create<OkQAHandler>("Soup?", true);
    Step();
    CustomerQuestionPopup& popup = Popup(*qa);
    EXPECT_FALSE(popup.questionBubble->activeSelf());
    EXPECT_TRUE(popup.notificationBubble->activeSelf());
    // With canClick off a tap is ignored and the popup stays closed; the same call opens it once
    // the flag is back on.
    popup.canClick = false;
    popup.Clicked();
    EXPECT_FALSE(popup.isOpen());
    popup.canClick = true;
    popup.Clicked();
    EXPECT_TRUE(popup.questionBubble->activeSelf());
    EXPECT_FALSE(popup.notificationBubble->activeSelf());
    popup.ReShrinkPopup();
    EXPECT_FALSE(popup.questionBubble->activeSelf());
}

TEST_F(BubbleScene, AddTimerReusesTheBubblesTimerAndDropsItsEarlierEndActions) {
    auto qa = Create<OkQAHandler>("Soup?", false);
    qa->AddTimer(7.0f);
    CustomerQuestionTimer* first = qa->timer.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, Popup(*qa).questionTimer.Get());
    int ended = 0;
    // This listener belongs to the first wait. It must not fire when the reused timer reaches its
    // second end, or an old wait's action would run for a new one.
    first->onEnd.AddListener([&] { ++ended; });
    Step(60);
    qa->AddTimer(5.0f);
    EXPECT_EQ(qa->timer.Get(), first);
    EXPECT_EQ(Popup(*qa).object().GetComponents<CustomerQuestionTimer>().size(), 1u);
    // The new wait replaces what was left instead of adding to it: about 6 of the 7 seconds
    // remained, and the timer now reads 5.
    EXPECT_FLOAT_EQ(first->timeLeft, 5.0f);
    first->TimeReached();
    EXPECT_EQ(ended, 0);
}

TEST_F(BubbleScene, AddTimerGivesABubbleWithoutATimerOne) {
    auto qa = Create<OkQAHandler>("Soup?", false);
    engine.Destroy(qa->questionPopup->questionTimer.Get());
    // The popup's reference is cleared as well as the component destroyed, so AddTimer finds no
    // timer to reuse and has to supply one.
    Popup(*qa).questionTimer = {};
    Step();
    qa->AddTimer(3.0f);
    ASSERT_TRUE(qa->timer);
    EXPECT_FLOAT_EQ(qa->timer->timeToWait(), 3.0f);
    // The handler must hold a live timer, not one already marked for destruction.
    EXPECT_FALSE(qa->timer->destroyRequested());
}

// An order left closed must not run out before the player has seen it: a template's own wait
// starts with the reading, while a wait its owner set runs in the closed form too.
TEST_F(BubbleScene, ATemplateWaitWaitsForTheReadingAnOwnersWaitDoesNot) {
    auto order = Create<OkQAHandler>("Soup?", true);
    // Set straight on the timer, this stands for a template's own wait; the reminder's goes
    // through AddTimer and so counts as its owner's.
    Timer(*order).SetTimeToWait(5.0f);
    auto reminder = Create<ReminderQHandler>();
    reminder->AddTimer(7.0f);
    // Twenty seconds outlast both waits, 5 and 7, yet only the reminder has gone.
    Step(60 * 20);
    EXPECT_TRUE(Shown(*order));
    EXPECT_FALSE(Shown(*reminder));

    Popup(*order).OpenBubble();
    // Counted from the opening, 6 seconds are enough to pass the 5 second wait.
    Step(60 * 6);
    EXPECT_FALSE(Shown(*order));
}

TEST_F(BubbleScene, AReminderAcceptedOpensAndStartsItsWaitAgain) {
    auto reminder = Create<ReminderQHandler>();
    Popup(*reminder).canClick = false;
    reminder->AddTimer(7.0f);
    // Five of the 7 seconds pass, leaving about 2. Accepting puts 7 back, so after 6 more seconds
    // about 1 is left; without the restart the reminder would have ended 4 seconds earlier.
    Step(60 * 5);
    Popup(*reminder).ReminderMistakeAccepted();
    EXPECT_TRUE(Popup(*reminder).isOpen());
    EXPECT_FLOAT_EQ(Timer(*reminder).timeLeft, 7.0f);
    Step(60 * 6);
    EXPECT_TRUE(Shown(*reminder));
}

TEST_F(BubbleScene, AZeroWaitReadsFullAndTheGaugeStaysFinite) {
    auto qa = Create<OkQAHandler>("Soup?", false);
    Popup(*qa).notificationRequired = false;  // the gauge starts with the card
    Step(3);
    CustomerQuestionTimer& timer = Timer(*qa);
    EXPECT_EQ(timer.timeToWait(), 0.0f);
    // With a wait of zero, left over total would be 0 / 0; the timer has to report a full 1 so the
    // gauge never receives a value that is not a number.
    EXPECT_EQ(timer.NormalizedTime(), 1.0f);

    qa->AddTimer(4.0f);
    Step(60);
    // One second of four is gone, so 3 / 4 = 0.75 remains. The tolerance of 0.01 is 0.04 s here, a
    // little over two steps.
    EXPECT_NEAR(timer.NormalizedTime(), 0.75f, 0.01f);
    ASSERT_TRUE(timer.timer);
    EXPECT_EQ(timer.timer->timeable(), &timer);
    ASSERT_TRUE(timer.timer->image);
    EXPECT_NEAR(timer.timer->image->fillAmount, 0.75f, 0.01f);
}

// A ring promises a countdown: a card that cannot run out shows none.
TEST_F(BubbleScene, TheRingShowsOnlyForAWaitThatEndsTheBubble) {
    // The 2.0 case has a wait but no ring, since a wait of 2.1 or less does not end the bubble.
    const struct {
        float wait;
        bool ring;
    } cases[] = {{0.0f, false}, {2.0f, false}, {2.5f, true}, {10.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wait);
        auto qa = Create<OkQAHandler>("Soup?", false);
        Popup(*qa).notificationRequired = false;
        Step(2);
        engine::Object* ring = Timer(*qa).gauge.Get();
        ASSERT_NE(ring, nullptr);
        EXPECT_FALSE(ring->activeInHierarchy()) << "before any wait";
        qa->AddTimer(c.wait);
        Step();
        EXPECT_EQ(ring->activeInHierarchy(), c.ring);
        // Each pass removes its bubble before the next hangs another at the same anchor, so the
        // ring pointer is good only within its own pass.
        qa->DestroyPopups();
        Step();
    }
}

// ---- Handlers and the manager ----

TEST_F(BubbleScene, TheManagerIsMadeOnDemandOnceAndHangsBubblesAtTheirOrigin) {
    anchor->transform.SetPosition({1.0f, 2.0f, 3.0f});
    // The anchor is turned a quarter so that the forward check below means something: a bubble
    // that took on its parent's rotation would not face along +z.
    anchor->transform.SetEulerAngles({0.0f, 90.0f, 0.0f});
    auto first = Create<OkQAHandler>("Soup?", false);
    auto second = Create<MistakeOkQAHandler>("Did I order this?");
    engine::Object* manager = engine.FindObject("QuestionManager");
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetComponent<QuestionManager>(), QuestionManager::instance.Get());
    EXPECT_EQ(engine.FindObjectOfType<QuestionManager>(), QuestionManager::instance.Get());
    // The list keeps handlers in the order they were created.
    EXPECT_EQ(QuestionManager::instance->qAHandlers,
              (std::vector<std::shared_ptr<QAHandler>>{first, second}));
    EXPECT_EQ(first->questionManager.Get(), QuestionManager::instance.Get());

    engine::Object& bubble = Popup(*first).object();
    EXPECT_EQ(bubble.parent(), anchor);
    EXPECT_EQ(bubble.transform.localPosition(), glm::vec3(0.0f));
    EXPECT_NEAR(glm::length(bubble.transform.forward() - glm::vec3(0, 0, 1)), 0.0f, 1e-5f);
    EXPECT_EQ(Popup(*first).popupText->text, "Soup?");
    EXPECT_EQ(Popup(*second).popupText->text, "Did I order this?");
    EXPECT_TRUE(Sheet(*first).hide());
}

TEST_F(BubbleScene, EachHandlerMakesItsOwnTemplates) {
    // For OkQAHandler the second argument picks the template: true gives the order bubble, false
    // the plain question. YesNoQAHandler uses the plain one even with true.
    auto order = Create<OkQAHandler>("a", true);
    auto plain = Create<OkQAHandler>("b", false);
    auto yesNo = Create<YesNoQAHandler>("c", true);
    auto reminder = Create<ReminderQHandler>();
    auto mistake = Create<MistakeOkQAHandler>("d");
    EXPECT_EQ(Popup(*order).object().name, "OrderBubble");
    EXPECT_EQ(Popup(*plain).object().name, "CustomerQuestionBubble");
    EXPECT_EQ(Popup(*yesNo).object().name, "CustomerQuestionBubble");
    EXPECT_EQ(Popup(*reminder).object().name, "ReminderBubble");
    EXPECT_EQ(Popup(*mistake).object().name, "PointingOutMistakeBubble");
    EXPECT_NE(dynamic_cast<YesNoAnswerSheet*>(yesNo->answerSheet.Get()), nullptr);
    EXPECT_EQ(Sheet(*order).object().name, "AnswerHolder");
    // Popup and sheet refer back through weak pointers, so they do not keep their handler alive.
    EXPECT_EQ(Popup(*order).qaHandler.lock(), order);
    EXPECT_EQ(Sheet(*yesNo).qaHandler.lock(), yesNo);
}

TEST_F(BubbleScene, DestroyPopupsRemovesBothObjectsAndTheHandlerAndToleratesARepeat) {
    auto qa = Create<OkQAHandler>("Soup?", false);
    engine::Ref<engine::Object> bubble = Popup(*qa).object().ref();
    engine::Ref<engine::Object> sheet = Sheet(*qa).object().ref();
    qa->DestroyPopups();
    // Both references are empty straight after the call, with no Step in between.
    EXPECT_FALSE(bubble);
    EXPECT_FALSE(sheet);
    EXPECT_TRUE(QuestionManager::instance->qAHandlers.empty());
    qa->DestroyPopups();
    // With popup and sheet gone, every further call must do nothing. AddTimer is the one that
    // might build something, so the search after two steps checks that no bubble has come back.
    qa->UpdateQuestionText("gone");
    qa->Hide();
    qa->Show();
    qa->AddTimer(3.0f);
    Step(2);
    EXPECT_EQ(engine.FindObject("CustomerQuestionBubble"), nullptr);
}

TEST_F(BubbleScene, AHandlerWhoseLastOwnerLetsGoInsideItsEndIsNotUsedAfterFree) {
    auto qa = Create<OkQAHandler>("Soup?", false);
    std::weak_ptr<QAHandler> watch = qa;
    QAHandler* raw = qa.get();
    // Captures a raw pointer: a shared one would make the listener an owner and the handler would
    // outlive its removal. DestroyPopups here drops the manager's last reference while the
    // handler's own end is still running.
    Sheet(*qa).onClick.AddListener([raw] { raw->DestroyPopups(); });
    qa.reset();  // the manager's list is the only owner now
    // The pointer from lock lives only for this statement, so the manager is again the sole owner
    // when the wait ends.
    watch.lock()->AddTimer(3.0f);
    Step(60 * 4);
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(QuestionManager::instance->qAHandlers.empty());
}

TEST_F(BubbleScene, ASceneLoadLeavesNoHandlersOrListenersBehind) {
    engine.RegisterScene("Next", [](engine::Engine&) {});
    auto qa = Create<OkQAHandler>("Soup?", false);
    std::weak_ptr<QAHandler> watch = qa;
    // Lets go of the test's own reference, so the handler expires only if the manager's list goes
    // with the old scene.
    qa.reset();
    engine.LoadScene("Next");
    Step();
    EXPECT_FALSE(QuestionManager::instance);
    EXPECT_TRUE(watch.expired());
    auto next = std::make_shared<OkQAHandler>("Tea?", false);
    // A null anchor is accepted, and a fresh manager is made that holds this handler alone.
    QuestionManager::CreateQuestion(nullptr, next);
    EXPECT_EQ(QuestionManager::instance->qAHandlers.size(), 1u);
}

}  // namespace

namespace {

using bubbletest::BubbleScene;

TEST_F(BubbleScene, TheOverviewTakingTheCameraHidesTheAnswerSheetShown) {
    auto* sliding = engine.CreateObject("Camera").AddComponent<PlayerSliding>();
    auto asked = Create<OkQAHandler>("Hello?", false);
    asked->requiresResponse = true;
    // Selecting a handler that requires a response brings up its answer sheet, the state the
    // overview must then undo.
    QuestionManager::instance->SelectQAHandler(asked);
    ASSERT_FALSE(Sheet(*asked).hide());

    sliding->TakeOverControl();
    EXPECT_TRUE(Sheet(*asked).hide());
}

}  // namespace

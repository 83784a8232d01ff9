/*
 * Slides answer sheets in and out, reads their answers and checks which sheet stays up when
 * bubbles are selected. Each bubble's handler owns a sheet that starts hidden, and QuestionManager
 * shows at most the sheet of its current handler. When the selected bubble needs no answer, the
 * food tray can take that place. The manager, the tray and the camera's zoom spot are shared
 * state, so the tray has to be set up before bubbles are selected.
 */
#include <gtest/gtest.h>

#include "BubbleScene.h"
#include "game/camera/CameraTableZoom.h"
#include "game/camera/ZoomSpot.h"
#include "game/common/GameResources.h"

namespace {

using bubbletest::BubbleScene;

TEST_F(BubbleScene, HideFiresOnlyOnAChange) {
    auto qa = Create<OkQAHandler>("Soup?", false);
    AnswerSheet& sheet = Sheet(*qa);
    sheet.onHide.AddListener([&] { log.push_back("hide"); });
    sheet.onUnHide.AddListener([&] { log.push_back("unhide"); });
    // The sheet is hidden from the start, so this call changes nothing and must stay silent. The
    // next call fires unhide, its repetition nothing, and the last one hide.
    sheet.SetHide(true);
    sheet.SetHide(false);
    sheet.SetHide(false);
    sheet.SetHide(true);
    EXPECT_EQ(log, (std::vector<std::string>{"unhide", "hide"}));
}

TEST_F(BubbleScene, TheSheetSlidesAtTwoUnitsASecondToItsHeight) {
    auto qa = Create<OkQAHandler>("Soup?", false);
    Step();
    AnswerSheet& sheet = Sheet(*qa);
    engine::Object& panel = *sheet.bubbleItself;
    const float height = sheet.popupHeight;
    // Hidden means one popup height below zero and shown means one above, so the full way is twice
    // the height.
    EXPECT_NEAR(panel.transform.localPosition().y, -height, 1e-5f);
    sheet.SetHide(false);
    Step(6);
    // Six frames of 1/60 second are 0.1 seconds, which at two units a second lifts the panel by
    // 0.2.
    EXPECT_NEAR(panel.transform.localPosition().y, -height + 2.0f * 6.0f / 60.0f, 1e-4f);
    Step(60);
    // The panel must stop exactly at its height, although the frames stepped would allow it to
    // travel further.
    EXPECT_NEAR(panel.transform.localPosition().y, height, 1e-5f);
    sheet.SetHide(true);
    Step(60);
    EXPECT_NEAR(panel.transform.localPosition().y, -height, 1e-5f);
}

TEST_F(BubbleScene, AnswersSetTheIndexThenAnswer) {
    auto qa = Create<YesNoQAHandler>("Tea?", true);
    auto& sheet = static_cast<YesNoAnswerSheet&>(Sheet(*qa));
    // The listener reads the index while the click is being reported, so an index set only
    // afterwards would log the previous answer.
    sheet.onClick.AddListener([&] { log.push_back(std::to_string(sheet.buttonClickedIndex)); });
    sheet.NoClicked();
    sheet.YesClicked();
    sheet.ButtonClicked(1);
    // This reports an answer without choosing one, so the index 1 from the call before is logged
    // again.
    sheet.QuestionHandled();
    EXPECT_EQ(log, (std::vector<std::string>{"1", "0", "1", "1"}));
}

// ---- Which sheet is up ----

class SelectionTest : public BubbleScene {
protected:
    void WithTray() {
        // The template must be registered before the tray is created from it. This minimal one
        // carries just the sheet the manager looks for.
        engine.RegisterTemplate(std::string(GameResources::foodTrayPath),
                                [](engine::Object& root) { root.AddComponent<AnswerSheet>(); });
        QuestionManager::Intialise();
        QuestionManager::instance->CreateFoodTray();
        tray = QuestionManager::instance->foodTraySheet();
        ASSERT_NE(tray, nullptr);
    }
    void ZoomedIn() {
        // Setting the zoom spot by hand is enough to count as zoomed in; no camera movement is
        // needed.
        CameraTableZoom::currentZoomSpot =
            engine::Ref<ZoomSpot>(engine.CreateObject("Spot").AddComponent<ZoomSpot>());
    }
    std::shared_ptr<OkQAHandler> Answering() {
        auto qa = Create<OkQAHandler>("Soup?", false);
        // Marks the bubble as one that waits for an answer, which is what makes selecting it bring
        // up its own sheet.
        qa->requiresResponse = true;
        return qa;
    }

    AnswerSheet* tray = nullptr;
};

TEST_F(SelectionTest, OneSheetIsUpAtATime) {
    auto first = Answering();
    auto second = Answering();
    QuestionManager& manager = *QuestionManager::instance;
    manager.SelectQAHandler(first);
    EXPECT_FALSE(Sheet(*first).hide());
    EXPECT_EQ(manager.currentQAHandler, first);
    manager.SelectQAHandler(second);
    EXPECT_TRUE(Sheet(*first).hide());
    EXPECT_FALSE(Sheet(*second).hide());
    // Unselecting a bubble that is not the current one must leave the current one alone.
    manager.UnSelectQAHandler(*first);
    EXPECT_EQ(manager.currentQAHandler, second);
    // Removing the current bubble hides its sheet and clears the selection, while the first
    // handler stays registered.
    manager.RemoveQAHandler(*second);
    EXPECT_TRUE(Sheet(*second).hide());
    EXPECT_EQ(manager.currentQAHandler, nullptr);
    EXPECT_EQ(manager.qAHandlers.size(), 1u);
}

struct TrayCase {
    const char* name;
    bool zoomedIn;
    bool trayShown;
};

class TrayTest : public SelectionTest, public ::testing::WithParamInterface<TrayCase> {};

TEST_P(TrayTest, ABubbleWithoutAnAnswerBringsUpTheTrayOnlyWhenZoomedIn) {
    WithTray();
    if (GetParam().zoomedIn) {
        ZoomedIn();
    }
    // An answering bubble is selected first, so its sheet has to go down when the order bubble
    // follows. The order's own sheet stays hidden in both views, and only the tray differs.
    auto answering = Answering();
    auto order = Create<OkQAHandler>("Soup?", true);
    QuestionManager::instance->SelectQAHandler(answering);
    QuestionManager::instance->SelectQAHandler(order);
    EXPECT_TRUE(Sheet(*answering).hide());
    EXPECT_TRUE(Sheet(*order).hide());
    EXPECT_EQ(tray->hide(), !GetParam().trayShown);
    QuestionManager::HideAnswerHandlers();
    EXPECT_TRUE(tray->hide());
}

// The lambda turns each row's name into part of the test name, so names may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Views, TrayTest,
                         ::testing::Values(TrayCase{"Overview", false, false},
                                           TrayCase{"ZoomedIn", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectionTest, LettingTheAnsweredBubbleGoBringsTheTrayBack) {
    WithTray();
    auto qa = Answering();
    QuestionManager::instance->SelectQAHandler(qa);
    EXPECT_TRUE(tray->hide());
    // Hiding the selected bubble also lets go of it, and the tray returns. No zoom is set here, so
    // this path does not depend on the view.
    qa->Hide();
    EXPECT_FALSE(tray->hide());
}

TEST_F(SelectionTest, WithoutASheetOnTheTrayTemplateNoTrayIsMadeAndNothingFails) {
    // The template has no AnswerSheet, so the manager ends up with a null tray. Showing it and
    // selecting an order while zoomed in must both cope with that.
    engine.RegisterTemplate(std::string(GameResources::foodTrayPath), [](engine::Object&) {});
    QuestionManager::Intialise();
    QuestionManager::instance->CreateFoodTray();
    EXPECT_EQ(QuestionManager::instance->foodTraySheet(), nullptr);
    ZoomedIn();
    QuestionManager::ShowFoodTray();
    auto order = Create<OkQAHandler>("Soup?", true);
    QuestionManager::instance->SelectQAHandler(order);
    EXPECT_TRUE(Sheet(*order).hide());
}

}  // namespace

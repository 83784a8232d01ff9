/*
 * Checks how a QuestionsAsker picks its question and when it asks. The choice is tested as a plain
 * function of two draws, without a scene. The timing test puts an asker on the fixture's anchor
 * and follows one full round: waiting, asking, staying silent while the question stands, then
 * asking anew.
 */
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "BubbleScene.h"
#include "engine/ui/Text.h"
#include "game/camera/FaceCamera.h"
#include "game/shift/dialogue/QuestionsAsker.h"

namespace {

struct DrawCase {
    float first;
    float second;
    const char* question;
};

void PrintTo(const DrawCase& c, std::ostream* out) {
    *out << c.first << ", " << c.second;
}

class QuestionChoiceTest : public ::testing::TestWithParam<DrawCase> {};

TEST_P(QuestionChoiceTest, TwoDrawsPickTheQuestion) {
    EXPECT_STREQ(QuestionsAsker::ChooseQuestion(GetParam().first, GetParam().second),
                 GetParam().question);
}

// Pairs sit just either side of a third. A first draw of 0.3334 gives the burger whatever the
// second; at 0.3333 the second decides, with 0.3334 giving the hotdog and 0.3333 the ice cream.
INSTANTIATE_TEST_SUITE_P(Draws, QuestionChoiceTest,
                         ::testing::Values(DrawCase{1.0f, 0.0f, "Can I have a burger please?"},
                                           DrawCase{0.3334f, 0.0f, "Can I have a burger please?"},
                                           DrawCase{0.3333f, 0.9f, "Can I have a hotdog please?"},
                                           DrawCase{0.0f, 0.3334f, "Can I have a hotdog please?"},
                                           DrawCase{0.2f, 0.3333f,
                                                    "Can I have an IceCream please?"},
                                           DrawCase{0.0f, 0.0f, "Can I have an IceCream please?"}));

using bubbletest::BubbleScene;

TEST_F(BubbleScene, AnAskerAsksWithinFifteenSecondsAndNotAgainWhileAsking) {
    auto* asker = anchor->AddComponent<QuestionsAsker>();
    Step();
    const auto* turning = anchor->GetComponent<FaceCamera>();
    ASSERT_NE(turning, nullptr);
    EXPECT_FALSE(turning->enabled());
    // Fifteen seconds is the longest wait, and two more steps leave room for the asking itself.
    Step(60 * 15 + 2);
    ASSERT_TRUE(asker->askingQuestion());
    EXPECT_TRUE(turning->enabled());
    ASSERT_NE(QuestionManager::instance, nullptr);
    ASSERT_EQ(QuestionManager::instance->qAHandlers.size(), 1u);
    const auto asked = QuestionManager::instance->qAHandlers.front();
    EXPECT_EQ(asked->questionPopup->object().parent(), anchor);
    const std::string text = asked->questionPopup->popupText->text;
    EXPECT_NE(text.find("please?"), std::string::npos) << text;

    // Twice the longest wait passes with the question still up, and no second one joins it.
    Step(60 * 30);
    EXPECT_EQ(QuestionManager::instance->qAHandlers.size(), 1u);
    asked->DestroyPopups();
    Step();
    EXPECT_FALSE(asker->askingQuestion());
    // One more step is needed before the turning towards the camera is seen switched off.
    Step();
    EXPECT_FALSE(turning->enabled());
    Step(60 * 15 + 2);
    EXPECT_EQ(QuestionManager::instance->qAHandlers.size(), 1u);
    // The test still holds the first handler, so its address cannot be reused and a different
    // pointer really means a new question.
    EXPECT_NE(QuestionManager::instance->qAHandlers.front(), asked);
}

}  // namespace

#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/ui/RectTransform.h"
#include "game/input/TouchScene.h"
#include "game/shift/dialogue/AnswerSheet.h"
#include "game/shift/dialogue/CustomerQuestionPopup.h"
#include "game/shift/dialogue/QAHandler.h"
#include "game/shift/dialogue/QuestionManager.h"

namespace {

// A bubble two units in front of the main camera, tapped through the engine's input, the
// pointer controller's ray and the bubble's colliders.
class BubbleTapTest : public touchtest::TouchScene {
protected:
    BubbleTapTest() {
        content::RegisterContent(engine);
        anchor = &engine.CreateObject("Anchor");
        anchor->transform.SetPosition({0.0f, -0.2f, 2.0f});
        qa = std::make_shared<OkQAHandler>("Soup?", true);
        QuestionManager::CreateQuestion(anchor, qa);
        Step(30);  // popped in
    }

    void Tap(glm::vec2 at) {
        Down(0, at);
        Step();
        Up(0, at);
        Step();
    }

    engine::Object* anchor = nullptr;
    std::shared_ptr<OkQAHandler> qa;
};

TEST_F(BubbleTapTest, ATapOnTheBadgeOpensTheBubbleAndItsOkEndsIt) {
    CustomerQuestionPopup& popup = *qa->questionPopup;
    int answered = 0;
    qa->answerSheet->onClick.AddListener([&] { ++answered; });
    // The badge's middle: its box sits on the bubble's root, a little above the anchor.
    const glm::vec3 badge = popup.object().transform.position() + glm::vec3(0.0f, 0.07f, 0.0f);
    const glm::vec3 onScreen = camera->WorldToScreenPoint(badge);
    Tap({onScreen.x, onScreen.y});
    ASSERT_TRUE(popup.isOpen());
    EXPECT_TRUE(popup.questionBubble->activeSelf());
    EXPECT_EQ(answered, 0);

    engine::Object* ok = nullptr;
    engine::Object& card = *popup.questionBubble;
    for (std::size_t i = 0; i < card.childCount(); ++i) {
        ok = card.GetChild(i)->name == "OkControl" ? card.GetChild(i) : ok;
    }
    ASSERT_NE(ok, nullptr);
    // The control's rectangle runs left and up from its pivot, its bottom-right corner.
    const auto corners = engine::RectTransform::Of(*ok).GetWorldCorners();
    const glm::vec3 middle = (corners[0] + corners[2]) * 0.5f;
    const glm::vec3 okOnScreen = camera->WorldToScreenPoint(middle);
    Tap({okOnScreen.x, okOnScreen.y});
    EXPECT_EQ(answered, 1);
    EXPECT_FALSE(popup.object().activeSelf());
}

}  // namespace

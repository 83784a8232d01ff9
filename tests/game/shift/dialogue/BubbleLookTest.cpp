// The bubbles as the player sees them, closed and open, in each shipped language. With
// MENU_TRAINER_LOOK_DIR set, the shots are also written there as bubbles-LANGUAGE.png.
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/core/Object.h"
#include "engine/files/Files.h"
#include "engine/pictures/PictureCodec.h"
#include "engine/render/RenderFixture.h"
#include "engine/ui/RectTransform.h"
#include "game/localisation/LocalizationManager.h"
#include "game/shift/dialogue/BubbleFraming.h"
#include "game/shift/dialogue/CustomerQuestionPopup.h"
#include "game/shift/dialogue/QAHandler.h"
#include "game/shift/dialogue/QuestionManager.h"

namespace {

using rendertest::At;
using rendertest::Bytes;

// Bytes takes channels from 0 to 1, so the byte values are divided by 255. These are the fills
// expected on the OK control and on the reminder's control.
const rendertest::Rgba primary = Bytes(glm::vec4(0x2F, 0x6F, 0x5E, 0xFF) / 255.0f);
const rendertest::Rgba danger = Bytes(glm::vec4(0xC8, 0x46, 0x3D, 0xFF) / 255.0f);

class BubbleLookTest : public rendertest::GlTest,
                       public ::testing::WithParamInterface<const char*> {
protected:
    // Builds a handler of type H from the remaining arguments and hangs it at its own anchor. Only
    // the height y differs between bubbles, so they stack in one column.
    template <class H, class... Args>
    std::shared_ptr<H> Hang(float y, Args&&... args) {
        engine::Object& anchor = Place("Anchor", {0.0f, y, 2.2f});
        auto qa = std::make_shared<H>(std::forward<Args>(args)...);
        QuestionManager::CreateQuestion(&anchor, qa);
        // Smaller than in play and free to hang high, so the five fit one shot apart.
        auto* framing = qa->questionPopup->object().template GetComponent<BubbleFraming>();
        // A missing framing component fails the test but the handler is still returned, so the
        // caller can go on using it.
        EXPECT_NE(framing, nullptr);
        if (framing != nullptr) {
            framing->referenceDepth = 4.25f;
            framing->highestAnchor = 0.95f;
        }
        return qa;
    }
    // Where the middle of a part of a bubble is drawn, from the top-left corner.
    glm::ivec2 OnShot(engine::Object& part) const {
        // Corners 0 and 2 lie diagonally opposite, so their average is the middle wherever the
        // part's pivot sits.
        const auto corners = engine::RectTransform::Of(part).GetWorldCorners();
        const glm::vec3 p = camera->WorldToScreenPoint((corners[0] + corners[2]) * 0.5f);
        // Screen points count y from the bottom while the picture's rows count from the top: y = 0
        // becomes the last row, designHeight - 1.
        return {static_cast<int>(p.x), engine::Screen::designHeight - 1 - static_cast<int>(p.y)};
    }
    // Looks at direct children only. When none matches it records a failure and returns the
    // parent, so the caller still gets a valid reference.
    static engine::Object& Child(engine::Object& parent, const std::string& name) {
        for (std::size_t i = 0; i < parent.childCount(); ++i) {
            if (parent.GetChild(i)->name == name) {
                return *parent.GetChild(i);
            }
        }
        ADD_FAILURE() << "no " << name << " under " << parent.name;
        return parent;
    }

    // Null until the test adds its camera; OnShot must not be called before that.
    engine::Camera* camera = nullptr;
};

TEST_P(BubbleLookTest, ClosedBadgesOpenCardsAndTheirControls) {
    content::RegisterContent(engine);
    // The language is set before the bubbles are made, since their texts are looked up while
    // building them.
    LocalizationManager::SetLanguage(GetParam());
    camera = &AddCamera();

    const std::string meals = LocalizationManager::GetLocalizedString("canIPleaseHave") +
                              " <color=#009900FF>Tomato soup</color> " +
                              LocalizationManager::GetLocalizedString("and") +
                              " <color=#FF0000FF>Lemonade</color> ";
    // Stays in its closed form and sits at 0.95, exactly the raised highestAnchor; the others go
    // down from there to -1.1.
    auto closed = Hang<OkQAHandler>(0.95f, meals, true);
    auto open = Hang<OkQAHandler>(0.5f, meals, true);
    auto reminder = Hang<ReminderQHandler>(-0.15f);
    auto mistake = Hang<MistakeOkQAHandler>(
        -0.6f, LocalizationManager::GetLocalizedString("iDidntOrderThis") + "?");
    auto question = Hang<OkQAHandler>(-1.1f, "Can I have a burger please?", false);
    reminder->questionPopup->canClick = false;
    reminder->AddTimer(30.0f);
    for (QAHandler* qa :
         {static_cast<QAHandler*>(open.get()), static_cast<QAHandler*>(mistake.get()),
          static_cast<QAHandler*>(question.get())}) {
        // Cleared before the first Step so these three start as open cards; the first order and
        // the reminder stay closed.
        qa->questionPopup->notificationRequired = false;
    }
    question->AddTimer(10.0f);
    // 150 steps are 2.5 seconds, well inside the 10 and 30 second waits, so both countdowns are
    // still running in the shot.
    Step(150);
    const engine::Picture shot = Shot();
    ASSERT_TRUE(shot.Valid());
    // The file is written before the colour checks, so a shot that fails them can still be looked
    // at.
    if (const char* folder = std::getenv("MENU_TRAINER_LOOK_DIR")) {
        const auto png = engine::EncodePng(shot);
        ASSERT_TRUE(png.has_value());
        engine::Files::WriteBytes(std::string(folder) + "/bubbles-" + GetParam() + ".png", *png);
    }

    engine::Object& badge = *closed->questionPopup->notificationBubble;
    glm::ivec2 p = OnShot(badge);
    // Rows grow downwards, so this samples 40 pixels below the badge's middle. Each channel may
    // differ by a small tolerance.
    EXPECT_TRUE(rendertest::Near(At(shot, p.x, p.y + 40), rendertest::white, 8))
        << "the closed bubble's white badge";
    // The control is looked up on the open card, and the sample lies 26 pixels above its middle.
    p = OnShot(Child(*open->questionPopup->questionBubble, "OkControl"));
    EXPECT_TRUE(rendertest::Near(At(shot, p.x, p.y - 26), primary, 8)) << "the green OK";
    // The reminder is still closed, so its control is found on the notification bubble instead of
    // the card.
    p = OnShot(Child(*reminder->questionPopup->notificationBubble, "AcceptControl"));
    EXPECT_TRUE(rendertest::Near(At(shot, p.x, p.y - 26), danger, 8)) << "the tomato reminder";
}

// The parameter is both the language set and part of the picture's file name, so the two runs do
// not overwrite each other.
INSTANTIATE_TEST_SUITE_P(Languages, BubbleLookTest, ::testing::Values("en", "uk"));

}  // namespace

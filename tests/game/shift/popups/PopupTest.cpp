/*
 * Checks the short texts that pop up in front of the player: their wording, colour and position,
 * and how they fade. The static calls of PopupCreator hang a text mesh under the main camera,
 * where the tests pick it up and step time over its DisappearOverTimeText. Fade settings are
 * changed right after creation, before the first frame runs. A weak reference to the pop-up's
 * object tells whether it has been destroyed, since the label pointer must not be used after that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "game/localisation/LocalizationManager.h"
#include "game/shift/popups/DisappearOverTimeText.h"
#include "game/shift/popups/PopupCreator.h"
#include "support/EngineFixture.h"

namespace {

// The shipped pop-up template in front of a main camera that stands off the origin.
class PopupTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        content::RegisterContent(engine);
        LocalizationManager::SetLanguage("en");
        camera = &engine.CreateObject("Main Camera");
        // Away from the origin a world position differs from one relative to the camera, so mixing
        // up the two would show in the position checks.
        camera->transform.SetPosition({2.0f, 1.0f, -5.0f});
        camera->AddComponent<engine::Camera>()->isMainCamera = true;
    }

    // Takes a text mesh found under the camera, or null. It identifies a pop-up reliably only
    // while there is a single one, so tests call it before making a second.
    engine::TextMesh* OnlyPopUp() const {
        return camera->GetComponentInChildren<engine::TextMesh>();
    }

    engine::Object* camera = nullptr;
};

TEST_F(PopupTest, TheThankYouHasTwoLinesInDeepGreenHalfAUnitTowardsItsPoint) {
    // From the camera at (2, 1, -5) to this point the offset is (0, 0, 10); shortened to half a
    // unit it gives the local position (0, 0, 0.5) checked below.
    PopupCreator::CreateTipThank({2.0f, 1.0f, 5.0f}, 4.5f);
    ASSERT_TRUE(PopupCreator::instance);
    // SetUp adds no PopupCreator, so the first static call must have made its own.
    EXPECT_EQ(PopupCreator::instance->object().name, "PopupCreator");
    engine::TextMesh* label = OnlyPopUp();
    ASSERT_NE(label, nullptr);

    const std::string& text = label->text;
    const std::size_t newline = text.find('\n');
    ASSERT_NE(newline, std::string::npos);
    EXPECT_EQ(text.find('\n', newline + 1), std::string::npos);  // exactly two lines
    const std::string thanks = text.substr(0, newline);
    // The greeting may be any of three phrases, so the test accepts each of them.
    EXPECT_TRUE(thanks == "Thank you!" || thanks == "Lovely, thanks!" ||
                thanks == "Delicious, thank you!")
        << thanks;
    EXPECT_EQ(text.substr(newline + 1), "Tip: 4$");
    EXPECT_EQ(label->colour, PopupCreator::thankColour);

    const glm::vec3 local = label->object().transform.localPosition();
    EXPECT_NEAR(glm::length(local), 0.5f, 1e-5f);
    EXPECT_NEAR(local.z, 0.5f, 1e-5f);  // straight ahead of the camera, where the point is

    // A second pop-up must reuse the existing creator and not make another.
    PopupCreator::CreateFeeWarning({2.0f, 1.0f, -5.0f}, "Nobody ordered this!");
    EXPECT_EQ(engine.FindObjectOfType<PopupCreator>(), PopupCreator::instance.Get());
}

TEST_F(PopupTest, TheWarningIsTomatoAndAPointAtTheCameraGoesStraightAhead) {
    // The point is the camera's own position, so the direction has zero length and normalising it
    // would give NaN. The pop-up is expected half a unit straight ahead instead.
    PopupCreator::CreateFeeWarning(camera->transform.position(), "Nobody ordered this!");
    engine::TextMesh* label = OnlyPopUp();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "Nobody ordered this!");
    EXPECT_EQ(label->colour, PopupCreator::warningColour);
    const glm::vec3 local = label->object().transform.localPosition();
    EXPECT_FALSE(std::isnan(local.x));
    EXPECT_NEAR(local.z, 0.5f, 1e-5f);
}

TEST_F(PopupTest, AFadeOfOneSecondIsClearAfterItAndGoneTheFrameAfter) {
    PopupCreator::CreateTipThank({0.0f, 0.0f, 0.0f}, 1.0f);
    engine::TextMesh* label = OnlyPopUp();
    ASSERT_NE(label, nullptr);
    auto& fade = *label->object().GetComponent<DisappearOverTimeText>();
    ASSERT_TRUE(fade.destroyOnEnd);
    fade.timeToDissapear = 1.0f;
    const engine::Ref<engine::Object> popup = label->object().ref();

    // Quarter-second steps add up exactly: one second is exactly the end of the fade.
    constexpr float step = 0.25f;
    // Two quarters of a one-second fade leave an alpha of 0.5, while red, green and blue stay as
    // they were.
    Step(2, step);
    EXPECT_FLOAT_EQ(label->colour.a, 0.5f);
    EXPECT_EQ(glm::vec3(label->colour), glm::vec3(PopupCreator::thankColour));
    engine::Time::SetTimeScale(0.0f);  // paused: the fade stands still
    Step(2, step);
    EXPECT_FLOAT_EQ(label->colour.a, 0.5f);
    engine::Time::SetTimeScale(1.0f);

    Step(2, step);
    ASSERT_TRUE(popup);
    EXPECT_EQ(label->colour.a, 0.0f);
    // At exactly one second the text is fully clear but still exists; the next frame removes it.
    // Only the reference may be checked from here on.
    Step(1, step);
    EXPECT_FALSE(popup);
}

TEST_F(PopupTest, AFadeOfNoTimeEndsAtOnceWithoutDividingByZero) {
    // Covers running and paused time, each with the pop-up kept or destroyed. Paused is the
    // nastier case: zero elapsed time over zero duration would be NaN, not infinity.
    for (const float timeScale : {1.0f, 0.0f}) {
        for (const bool destroyOnEnd : {false, true}) {
            SCOPED_TRACE(std::to_string(timeScale) + (destroyOnEnd ? " destroyed" : " kept"));
            engine::Time::SetTimeScale(timeScale);
            PopupCreator::CreateFeeWarning({0.0f, 0.0f, 1.0f}, "!");
            engine::TextMesh* label = OnlyPopUp();
            ASSERT_NE(label, nullptr);
            auto& fade = *label->object().GetComponent<DisappearOverTimeText>();
            fade.timeToDissapear = 0.0f;
            fade.destroyOnEnd = destroyOnEnd;
            const engine::Ref<engine::Object> popup = label->object().ref();
            Step();
            EXPECT_EQ(bool(popup), !destroyOnEnd);
            if (popup) {
                EXPECT_EQ(label->colour.a, 0.0f);  // not NaN
                // A kept pop-up is removed by hand, with a frame to take effect, so that OnlyPopUp
                // finds the new label in the next round.
                engine.Destroy(popup.Get());
                Step();
            }
        }
    }
}

}  // namespace

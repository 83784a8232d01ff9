/*
 * Clicks a MuteButton and checks that three things stay in step: the manager's muted state, the
 * listener's volume and the picture on the button's Image. The mute state belongs to AudioManager
 * and not to the button, so a button made later picks up whatever was set before it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "AudioManagerScene.h"
#include "engine/audio/AudioListener.h"
#include "engine/pictures/Picture.h"
#include "engine/ui/Image.h"
#include "game/audio/MuteButton.h"

namespace {

class MuteButtonTest : public gameaudiotest::AudioManagerScene {
protected:
    // Configured before it wakes, as a scene build does.
    MuteButton& MakeButton(bool withImage = true) {
        engine::Object& object = engine.CreateObject("Mute");
        object.SetActive(false);
        if (withImage) {
            object.AddComponent<engine::Image>();
        }
        auto* button = object.AddComponent<MuteButton>();
        button->muted = mutedPicture;
        button->unmuted = unmutedPicture;
        // Waking comes last, so the button finds its Image and both pictures already in place and
        // can show the right one without a click.
        object.SetActive(true);
        return *button;
    }

    // Two empty pictures are enough, since the tests compare the pointers and never the contents.
    std::shared_ptr<const engine::Picture> mutedPicture = std::make_shared<engine::Picture>();
    std::shared_ptr<const engine::Picture> unmutedPicture = std::make_shared<engine::Picture>();
};

TEST_F(MuteButtonTest, ClicksToggleMutingAndThePictureFollows) {
    AudioManager::SetMuted(true);  // a button made while muted shows it at once
    MuteButton& button = MakeButton();
    ASSERT_TRUE(button.image);
    EXPECT_EQ(button.image->picture, mutedPicture);

    button.MuteButtonClicked();
    EXPECT_FALSE(AudioManager::muted());
    EXPECT_EQ(engine::AudioListener::volume, 1.0f);
    EXPECT_EQ(button.image->picture, unmutedPicture);

    button.MuteButtonClicked();
    EXPECT_TRUE(AudioManager::muted());
    EXPECT_EQ(engine::AudioListener::volume, 0.0f);
    EXPECT_EQ(button.image->picture, mutedPicture);
}

TEST_F(MuteButtonTest, WithoutAnImageItStillMutesAndSaysWhatIsMissing) {
    MuteButton& button = MakeButton(false);
    EXPECT_TRUE(log.ContainsError("has no Image"));
    button.MuteButtonClicked();
    EXPECT_TRUE(AudioManager::muted());
}

}  // namespace

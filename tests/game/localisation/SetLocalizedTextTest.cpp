/*
 * Checks which label SetLocalizedText writes to and when. The component looks up its key in the
 * current language when it starts, in the first Step, and again on each OverrideKey; the text
 * before and after the key is wrapped around the result. Changing the language alone does not
 * refresh a label.
 */
#include "game/localisation/SetLocalizedText.h"

#include <gtest/gtest.h>

#include <string>

#include "LocalisationFixture.h"
#include "engine/core/Object.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Text.h"
#include "game/localisation/LocalizationManager.h"

namespace {

class SetLocalizedTextTest : public localisationtest::LocalisationTest {
protected:
    SetLocalizedTextTest() {
        WritePackage("English", "greeting: Hello\nfarewell: Bye\n");
        WritePackage("Ukrainian", "greeting: Вітаю\nfarewell: До побачення\n");
    }

    // The fields are filled in after AddComponent, which works because they are first used when
    // the component starts. Call it before Step.
    SetLocalizedText* AddLocalizedText(engine::Object& object, std::string key) {
        auto* localized = object.AddComponent<SetLocalizedText>();
        localized->key = std::move(key);
        localized->textBeforeKey = "<b>";
        localized->textAfterKey = "</b>!";
        return localized;
    }
};

TEST_F(SetLocalizedTextTest, TheScreenLabelGetsTheTextWhenTheComponentStarts) {
    engine::Object& label = engine.CreateObject("Label");
    auto* text = label.AddComponent<engine::Text>();
    text->text = "placeholder";
    AddLocalizedText(label, "greeting");
    EXPECT_EQ(text->text, "placeholder");
    Step();
    EXPECT_EQ(text->text, "<b>Hello</b>!");
}

TEST_F(SetLocalizedTextTest, The3DLabelIsPreferredOverTheScreenLabel) {
    engine::Object& label = engine.CreateObject("Label");
    auto* text = label.AddComponent<engine::Text>();
    text->text = "placeholder";
    AddLocalizedText(label, "greeting");
    // Added after SetLocalizedText, yet still preferred, because the label is looked for at the
    // start and not when the component is added.
    auto* mesh = label.AddComponent<engine::TextMesh>();
    Step();
    EXPECT_EQ(mesh->text, "<b>Hello</b>!");
    EXPECT_EQ(text->text, "placeholder");
}

TEST_F(SetLocalizedTextTest, AnObjectWithoutLabelIsLeftAlone) {
    engine::Object& plain = engine.CreateObject("Plain");
    auto* localized = AddLocalizedText(plain, "greeting");
    // A label elsewhere in the hierarchy is not the object's own.
    auto* childText = engine.CreateChild(plain, "Child").AddComponent<engine::Text>();
    Step();
    // With no label to write to, the call must still store the new key and leave the child's text
    // empty.
    localized->OverrideKey("farewell");
    EXPECT_EQ(localized->key, "farewell");
    EXPECT_EQ(childText->text, "");
}

TEST_F(SetLocalizedTextTest, OverrideKeyShowsTheNewKeyInTheCurrentLanguage) {
    engine::Object& label = engine.CreateObject("Label");
    auto* mesh = label.AddComponent<engine::TextMesh>();
    auto* localized = AddLocalizedText(label, "greeting");
    Step();

    // A text already shown stays in the language it was set in.
    LocalizationManager::SetLanguage("uk");
    Step();
    EXPECT_EQ(mesh->text, "<b>Hello</b>!");

    // No Step follows: OverrideKey writes the label itself, and in the language that is current
    // now.
    localized->OverrideKey("farewell");
    EXPECT_EQ(localized->key, "farewell");
    EXPECT_EQ(mesh->text, "<b>До побачення</b>!");
    localized->OverrideKey("noSuchKey");
    // The answer for a missing key is wrapped like any other text, so the gap is visible on the
    // label.
    EXPECT_EQ(mesh->text, "<b>NoLocalizationFoundFor: noSuchKey</b>!");
}

}  // namespace

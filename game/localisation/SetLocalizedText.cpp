/*
 * Fills the label on its own object with a key's text between a fixed prefix and suffix, looked up
 * anew by ShowText at Start and after each OverrideKey.
 */
#include "game/localisation/SetLocalizedText.h"

#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Text.h"
#include "game/localisation/LocalizationManager.h"

void SetLocalizedText::OverrideKey(std::string newKey) {
    key = std::move(newKey);
    ShowText();
}

void SetLocalizedText::Start() {
    ShowText();
}

void SetLocalizedText::ShowText() {
    std::string* label = nullptr;
    if (auto* textMesh = object().GetComponent<engine::TextMesh>()) {
        label = &textMesh->text;
    } else if (auto* text = object().GetComponent<engine::Text>()) {
        label = &text->text;
    }
    // With neither kind of label nothing is written. The whole text is replaced, so repeated calls
    // do not pile up prefixes and suffixes.
    if (label != nullptr) {
        *label = textBeforeKey + LocalizationManager::GetLocalizedString(key) + textAfterKey;
    }
}

void SetLocalizedText::Describe(engine::ComponentType<SetLocalizedText>& type) {
    type.Field("key", &SetLocalizedText::key)
        .Field("textBeforeKey", &SetLocalizedText::textBeforeKey)
        .Field("textAfterKey", &SetLocalizedText::textAfterKey);
    type.Method("OverrideKey", &SetLocalizedText::OverrideKey);
}

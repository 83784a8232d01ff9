/*
 * Builds the language list when the screen starts and wires each entry to its language. Start
 * loads the packages, hides the prototype and passes the packages on one at a time; each becomes a
 * visible copy placed by the running count of entries. A click stores the choice first and then
 * loads the menu loader.
 */
#include "game/localisation/LanguageChoiceManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/menus/LevelLoader.h"

namespace {

// Searches direct children only and stops at the first with the flag name. If that child has no
// Image the result is null, not the Image of the choice itself.
engine::Image* FlagImage(engine::Object& choice) {
    for (std::size_t i = 0; i < choice.childCount(); ++i) {
        engine::Object* child = choice.GetChild(i);
        if (child->name == LanguageChoiceManager::flagObjectName) {
            return child->GetComponent<engine::Image>();
        }
    }
    return choice.GetComponent<engine::Image>();
}

}  // namespace

void LanguageChoiceManager::Start() {
    numberOfLanguagesAdded = 0;
    LocalizationManager::Intialize();
    engine::Object* prototype = languageChoicePrototype.Get();
    if (prototype == nullptr) {
        return;
    }
    prototype->SetActive(false);
    for (const auto& package : LocalizationManager::availableLanguages.value_or(
             std::vector<std::shared_ptr<const LocalizationManager::LanguagePackage>>{})) {
        AddLanguageChoice(package);
    }
}

void LanguageChoiceManager::AddLanguageChoice(
    std::shared_ptr<const LocalizationManager::LanguagePackage> package) {
    engine::Object* prototype = languageChoicePrototype.Get();
    if (prototype == nullptr || package == nullptr) {
        return;
    }
    engine::Object& choice = engine::Engine::Current().Instantiate(*prototype, prototype->parent());
    // Start has hidden the prototype, so the copy is switched on explicitly.
    choice.SetActive(true);
    const glm::vec2 origin = engine::RectTransform::Of(*prototype).anchoredPosition();
    // With the prototype at y = 200, the entries land at 200, -300 and -800.
    engine::RectTransform::Of(choice).SetAnchoredPosition(
        origin - glm::vec2(0.0f, buttonSpacing * static_cast<float>(numberOfLanguagesAdded)));
    if (auto* label = choice.GetComponentInChildren<engine::Text>(true)) {
        label->text = package->displayName;
    }
    if (auto* picture = FlagImage(choice)) {
        picture->picture = package->flag;
    }
    if (auto* button = choice.GetComponent<engine::Button>()) {
        // The listener holds its own shared pointer, so the package lives as long as the button
        // can be clicked.
        button->onClick.AddListener([package] {
            LocalizationManager::ChooseLanguage(package);
            LevelLoader::LoadMenuLoader();
        });
    }
    // Counted only once an entry exists, so a null package leaves no gap in the column.
    ++numberOfLanguagesAdded;
}

void LanguageChoiceManager::Describe(engine::ComponentType<LanguageChoiceManager>& type) {
    type.Field("languageChoicePrototype", &LanguageChoiceManager::languageChoicePrototype);
}

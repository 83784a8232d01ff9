#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/localisation/LocalizationManager.h"

namespace engine {
template <class T>
class ComponentType;
}  // namespace engine

namespace engine {
class Object;
}

// The language-choice screen: one copy of the prototype button per language package, each
// further one lower, showing the language's own name for itself and its flag; a choice is kept
// for the next starts and opens the loading scene.
class LanguageChoiceManager : public engine::Component {
public:
    // What documents may set on it and call.
    static void Describe(engine::ComponentType<LanguageChoiceManager>& type);

    // Local units of the prototype's parent between two language buttons.
    static constexpr float buttonSpacing = 500.0f;

    // A button with a picture, and a text label inside it. The flag goes to the Image of its
    // child named flagObjectName when it has one (a flag on a card), else to its own Image.
    engine::Ref<engine::Object> languageChoicePrototype;
    static constexpr const char* flagObjectName = "Flag";
    int numberOfLanguagesAdded = 0;

    void AddLanguageChoice(std::shared_ptr<const LocalizationManager::LanguagePackage> package);

protected:
    void Start() override;
};
